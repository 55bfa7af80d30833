#pragma once

#include "effects/clCarEffect.h"

class clCarEffectData;
class clDrawObject;
class clCarDispInterface;

// The car's tyre marks. It lays none yet.
class clCarBlackMark {
public:
    explicit clCarBlackMark(clCarEffectData const& /*data*/) {}
    ~clCarBlackMark() = default;
    clCarBlackMark(clCarBlackMark const&) = delete;
    clCarBlackMark& operator=(clCarBlackMark const&) = delete;

    void Update(clCarEffect::stUpdateParam const& /*param*/) {}
};
