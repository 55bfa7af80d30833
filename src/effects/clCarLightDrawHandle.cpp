/*
 * Forwards a car's light settings to its draw object, but only after asking the draw manager
 * whether this hold still owns the slot. Each setter goes through live(), so a handle that
 * outlives its slot or its race turns into one that does nothing.
 */
#include "effects/clCarLightDrawHandle.h"

#include "effects/clCarLightDrawManager.h"
#include "effects/clCarLightDrawObject.h"
#include "effects/clEffectManager.h"

// The manager compares the stored pointer and serial without following the pointer, so the
// question can be asked even after the object is gone. Its answer holds for the current call only
// and is not kept.
clCarLightDrawObject* clCarLightDrawHandle::live() const {
    clEffectManager* const effects = clEffectManager::getInstance();
    return effects != nullptr && effects->GetCarLightDrawManager().IsLive(*this) ? m_object : nullptr;
}

void clCarLightDrawHandle::SetHeadlightMatrix(int node, clMatrix44f const& matrix) const {
    clCarLightDrawObject* const light = live();
    if (light != nullptr && node >= 0 && node < clCarLightDrawObject::HEAD_NODES) {
        light->headMatrix[static_cast<std::size_t>(node)] = matrix;
    }
}

void clCarLightDrawHandle::SetHeadlightNodeFlag(int node, bool on) const {
    clCarLightDrawObject* const light = live();
    if (light != nullptr && node >= 0 && node < clCarLightDrawObject::HEAD_NODES) {
        light->headNodeFlag[static_cast<std::size_t>(node)] = on;
    }
}

void clCarLightDrawHandle::SetHeadlightDrawFlag(bool on) const {
    if (clCarLightDrawObject* const light = live()) light->headDrawFlag = on;
}

void clCarLightDrawHandle::SetHeadlightFogDrawFlag(bool on) const {
    if (clCarLightDrawObject* const light = live()) light->fogDrawFlag = on;
}

void clCarLightDrawHandle::SetTaillightMatrix(int node, clMatrix44f const& matrix) const {
    clCarLightDrawObject* const light = live();
    if (light != nullptr && node >= 0 && node < clCarLightDrawObject::TAIL_POINTS) {
        light->tailMatrix[static_cast<std::size_t>(node)] = matrix;
    }
}

void clCarLightDrawHandle::SetTaillightNodeFlag(int node, bool on) const {
    clCarLightDrawObject* const light = live();
    if (light != nullptr && node >= 0 && node < clCarLightDrawObject::TAIL_POINTS) {
        light->tailNodeFlag[static_cast<std::size_t>(node)] = on;
    }
}

// Trails are emptied only on the change from on to off; repeating either value leaves them as they
// are. Without this, switching on again would join the new ribbon to samples from where the car
// was earlier.
void clCarLightDrawHandle::SetTaillightDrawFlag(bool on) const {
    clCarLightDrawObject* const light = live();
    if (light == nullptr) return;
    if (light->tailDrawFlag && !on) light->ResetTrails();
    light->tailDrawFlag = on;
}
