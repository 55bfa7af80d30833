#pragma once

#include "common/clMatrix44f.h"

struct stShadowObject;

// A holder's grip on one shadow of the shadow manager: the shadow and its slot. The setters act
// only while the handle is live (the shadow manager exists and the slot holds this shadow); an
// empty handle does nothing.
class clShadowHandle {
public:
    clShadowHandle() = default;
    clShadowHandle(stShadowObject* object, int slot) : m_object(object), m_slot(slot) {}

    void SetMatrix(clMatrix44f const& matrix) const;
    void SetDrawFlag(bool draw) const;
    void SetPolygonDraw(bool draw) const;
    void SetPolyScale(float x, float z) const;

    stShadowObject* getObject() const { return m_object; }
    int getSlot() const { return m_slot; }

private:
    stShadowObject* live() const;

    stShadowObject* m_object = nullptr;
    int m_slot = -1;
};
