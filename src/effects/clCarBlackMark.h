#pragma once

#include "effects/clBlackMarkHandle.h"
#include "effects/clCarEffect.h"
#include "effects/clNitroBlackMarkHandle.h"

class clCarEffectData;

// The car's tyre marks: one tyre-mark strip and one nitro-mark strip per wheel in the race's mark
// manager, which draws them. Each frame every wheel's mark level and contact point go to its
// strip. The strips go with the car while the effect manager exists; after it they ended with it.
class clCarBlackMark {
public:
    static constexpr int STRIP_CAPACITY = 100;

    explicit clCarBlackMark(clCarEffectData const& data);
    ~clCarBlackMark();
    clCarBlackMark(clCarBlackMark const&) = delete;
    clCarBlackMark& operator=(clCarBlackMark const&) = delete;

    void Update(clCarEffect::stUpdateParam const& param);

    clBlackMarkHandle const& GetMarkHandle(int wheel) const { return m_markHandle[wheel & 3]; }
    clNitroBlackMarkHandle const& GetNitroMarkHandle(int wheel) const { return m_nitroMarkHandle[wheel & 3]; }

private:
    clBlackMarkHandle m_markHandle[4];
    // Reserved with the car; nothing lays nitro marks.
    clNitroBlackMarkHandle m_nitroMarkHandle[4];
};
