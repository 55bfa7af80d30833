#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

// Debris of broken roadside objects and the hydrant sprays. It starts nothing and draws nothing
// yet; only the sprays' draw switch is kept.
class clDestroyEffectManager {
public:
    void SetEffect(int, clVector3f, clVector3f, clMatrix44f const&, int) {}
    void Update(int, clVector3f const&) {}
    void Draw() {}
    void DrawReductionBuffer() {}
    void SetSprayDrawEnable(bool on) { m_sprayDraw = on; }
    bool IsSprayDrawEnable() const { return m_sprayDraw; }

private:
    bool m_sprayDraw = false;
};
