/*
 * Passes a car's head-light settings on to its light object. Each setter asks the car-light
 * manager again whether the hold is live before using the stored pointer, because the slot may
 * have been released since.
 */
#include "effects/clOtherCarLightDrawHandle.h"

#include "effects/clCarLightDrawManager.h"
#include "effects/clEffectManager.h"
#include "effects/clOtherCarLightDraw.h"

clOtherCarLightDraw* clOtherCarLightDrawHandle::live() const {
    clEffectManager* const effects = clEffectManager::getInstance();
    if (effects == nullptr || !effects->GetCarLightDrawManager().IsLive(*this)) {
        return nullptr;
    }
    return m_object;
}

void clOtherCarLightDrawHandle::SetHeadlightNodeFlag(int node, bool on) const {
    clOtherCarLightDraw* const light = live();
    // Other node numbers are ignored, as they would index outside the two-element arrays.
    if (light != nullptr && (node == 0 || node == 1)) {
        light->headlightOn[node] = on;
    }
}

void clOtherCarLightDrawHandle::SetHeadlightMatrix(int node, clMatrix44f const& matrix) const {
    clOtherCarLightDraw* const light = live();
    if (light != nullptr && (node == 0 || node == 1)) {
        light->headlightMatrix[node] = matrix;
    }
}

void clOtherCarLightDrawHandle::SetHeadlightDrawFlag(bool on) const {
    if (clOtherCarLightDraw* const light = live()) light->draw = on;
}
