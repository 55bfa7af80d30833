#include "effects/clShadowHandle.h"

#include "effects/clShadowManager.h"

stShadowObject* clShadowHandle::live() const {
    clShadowManager const* const shadows = clShadowManager::getInstance();
    return shadows != nullptr && shadows->IsLive(*this) ? m_object : nullptr;
}

void clShadowHandle::SetMatrix(clMatrix44f const& matrix) const {
    if (stShadowObject* const shadow = live()) {
        shadow->matrix = matrix;
    }
}

void clShadowHandle::SetDrawFlag(bool draw) const {
    if (stShadowObject* const shadow = live()) {
        shadow->draw = draw;
    }
}

void clShadowHandle::SetPolygonDraw(bool draw) const {
    if (stShadowObject* const shadow = live()) {
        shadow->polygonDraw = draw;
    }
}

void clShadowHandle::SetPolyScale(float x, float z) const {
    if (stShadowObject* const shadow = live()) {
        shadow->polyScaleX = x;
        shadow->polyScaleZ = z;
    }
}
