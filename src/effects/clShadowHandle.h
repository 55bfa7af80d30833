#pragma once

#include "common/clMatrix44f.h"

class clShadow;

// A holder's grip on one shadow of the shadow manager: the shadow, its slot and the number the
// manager gave this hold on the slot. The setters act only while the handle is live (the shadow
// manager exists and the slot is still held by this hold); an empty or stale handle does nothing.
class clShadowHandle {
public:
    clShadowHandle() = default;
    clShadowHandle(clShadow* object, int slot, unsigned generation = 0)
        : m_object(object), m_slot(slot), m_generation(generation) {}

    void SetMatrix(clMatrix44f const& matrix) const;
    void SetDrawFlag(bool draw) const;
    // True turns a stencil shadow back into a polygon shadow.
    void SetPolygonDraw(bool draw) const;
    // Only while a stencil shadow object exists and has (or gives) a volume for this shadow;
    // otherwise the shadow stays as it is.
    void SetStencilDraw(bool draw) const;
    void SetPolyScale(float x, float z) const;

    clShadow* getObject() const { return m_object; }
    int getSlot() const { return m_slot; }
    unsigned getGeneration() const { return m_generation; }

private:
    clShadow* live() const;

    clShadow* m_object = nullptr;
    int m_slot = -1;
    // Tells this hold from a later one on the same slot, whose shadow may sit at the same address.
    unsigned m_generation = 0;
};
