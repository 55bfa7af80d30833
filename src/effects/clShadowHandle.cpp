/*
 * Each setter resolves the handle through the shadow manager on every call and changes the shadow
 * only if that succeeds. Plain values go straight into the shadow; the stencil switch goes through
 * the manager, which hands out the volumes.
 */
#include "effects/clShadowHandle.h"

#include "effects/clShadow.h"
#include "effects/clShadowManager.h"

// Until the manager confirms the hold, m_object may point at a freed shadow.
clShadow* clShadowHandle::live() const {
    clShadowManager const* const shadows = clShadowManager::getInstance();
    return shadows != nullptr && shadows->IsLive(*this) ? m_object : nullptr;
}

void clShadowHandle::SetMatrix(clMatrix44f const& matrix) const {
    if (clShadow* const shadow = live()) shadow->matrix = matrix;
}

void clShadowHandle::SetDrawFlag(bool draw) const {
    if (clShadow* const shadow = live()) shadow->drawFlag = draw;
}

void clShadowHandle::SetPolygonDraw(bool draw) const {
    if (clShadow* const shadow = live()) {
        shadow->polygonDraw = draw;
        if (draw) shadow->stencilDraw = false;
    }
}

void clShadowHandle::SetStencilDraw(bool draw) const {
    if (live() != nullptr) clShadowManager::getInstance()->SetStencilDraw(m_slot, draw);
}

void clShadowHandle::SetPolyScale(float x, float z) const {
    if (clShadow* const shadow = live()) {
        shadow->polyScale[0] = x;
        shadow->polyScale[1] = z;
    }
}
