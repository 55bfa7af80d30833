#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "effects/stEffectHandle.h"

class clBlackMark;

// A car's grip on one tyre-mark strip of the mark manager. Its calls act only while the effect
// manager exists and the strip is still the one the handle was made for; the empty handle does
// nothing.
class clBlackMarkHandle {
public:
    clBlackMarkHandle() = default;
    explicit clBlackMarkHandle(stEffectHandle<clBlackMark> const& handle) : m_handle(handle) {}

    void SetDrawFlag(bool draw) const;
    // A pair at the wheel's contact point across the car's sideways axis (the mark goes on while
    // the level stays above 0).
    void AddData(float level, clVector3f const& point, clMatrix44f const& matrix) const;

    stEffectHandle<clBlackMark> const& Get() const { return m_handle; }
    bool IsEmpty() const { return m_handle.IsEmpty(); }

private:
    clBlackMark* Live() const;

    stEffectHandle<clBlackMark> m_handle;
};
