#pragma once

#include "common/clMatrix44f.h"

struct clOtherCarLightDraw;

// A traffic car's hold on its head lights: the light object and its slot in the car-light
// manager. The setters act only while the handle is live (the race's effect manager exists and
// the slot still holds this object); a released or empty handle does nothing.
class clOtherCarLightDrawHandle {
public:
    clOtherCarLightDrawHandle() = default;
    clOtherCarLightDrawHandle(clOtherCarLightDraw* object, int slot) : m_object(object), m_slot(slot) {}

    // Node 0 or 1.
    void SetHeadlightNodeFlag(int node, bool on) const;
    void SetHeadlightMatrix(int node, clMatrix44f const& matrix) const;

    clOtherCarLightDraw* getObject() const { return m_object; }
    int getSlot() const { return m_slot; }

private:
    clOtherCarLightDraw* live() const;

    clOtherCarLightDraw* m_object = nullptr;
    int m_slot = -1;
};
