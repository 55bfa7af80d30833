#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "effects/stEffectHandle.h"

class clVapor;

// A car's grip on one vapour ribbon of the vapour manager. Its calls act only while the effect
// manager exists and the ribbon is still the one the handle was made for; the empty handle does
// nothing.
class clVaporHandle {
public:
    clVaporHandle() = default;
    explicit clVaporHandle(stEffectHandle<clVapor> const& handle) : m_handle(handle) {}

    void SetDrawFlag(bool draw) const;
    void AddData(float alpha, clMatrix44f const& frame, clMatrix44f const& secondFrame, int node,
                 clVector3f const& position, float sign, float angle, float baseAlpha) const;

    stEffectHandle<clVapor> const& Get() const { return m_handle; }
    bool IsEmpty() const { return m_handle.IsEmpty(); }

private:
    clVapor* Live() const;

    stEffectHandle<clVapor> m_handle;
};
