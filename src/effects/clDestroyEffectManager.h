#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

// Debris of broken roadside objects and the hydrant sprays. It starts nothing and draws nothing
// yet; only the sprays' draw switch and the number of requests of each debris type are kept.
class clDestroyEffectManager {
public:
    static constexpr int DEBRIS_TYPE_COUNT = 3;  // leaves, paper, rubbish

    void SetEffect(int type, clVector3f, clVector3f, clMatrix44f const&, int) {
        if (type >= 0 && type < DEBRIS_TYPE_COUNT) ++m_requests[type];
    }
    int GetRequestCount(int type) const { return type >= 0 && type < DEBRIS_TYPE_COUNT ? m_requests[type] : 0; }
    void Update(int, clVector3f const&) {}
    void Draw() {}
    void DrawReductionBuffer() {}
    void SetSprayDrawEnable(bool on) { m_sprayDraw = on; }
    bool IsSprayDrawEnable() const { return m_sprayDraw; }

private:
    bool m_sprayDraw = false;
    int m_requests[DEBRIS_TYPE_COUNT] = {};
};
