#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "effects/stEffectHandle.h"

class clBlackMark;

// A car's grip on one nitro-mark strip of the mark manager; its slot counts the nitro strips
// alone (0..31). Acts only while live, as the tyre-mark handle.
class clNitroBlackMarkHandle {
public:
    clNitroBlackMarkHandle() = default;
    explicit clNitroBlackMarkHandle(stEffectHandle<clBlackMark> const& handle) : m_handle(handle) {}

    void SetDrawFlag(bool draw) const;
    void AddData(float level, clVector3f const& point, clMatrix44f const& matrix) const;

    stEffectHandle<clBlackMark> const& Get() const { return m_handle; }
    bool IsEmpty() const { return m_handle.IsEmpty(); }

private:
    clBlackMark* Live() const;

    stEffectHandle<clBlackMark> m_handle;
};
