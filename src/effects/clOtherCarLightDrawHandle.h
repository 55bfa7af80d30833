#pragma once

#include "common/clMatrix44f.h"

struct clOtherCarLightDraw;

// A traffic car's hold on its head lights: the light object and its slot in the car-light
// manager. The setters act only while the handle is live (the race's effect manager exists and
// the slot still holds this object); a released or empty handle does nothing.
class clOtherCarLightDrawHandle {
public:
    clOtherCarLightDrawHandle() = default;
    // serial: the number the car-light manager gave this hold on the slot (0 for none).
    clOtherCarLightDrawHandle(clOtherCarLightDraw* object, int slot, unsigned serial = 0)
        : m_object(object), m_slot(slot), m_serial(serial) {}

    // Node 0 or 1.
    void SetHeadlightNodeFlag(int node, bool on) const;
    void SetHeadlightMatrix(int node, clMatrix44f const& matrix) const;
    void SetHeadlightDrawFlag(bool on) const;

    clOtherCarLightDraw* getObject() const { return m_object; }
    int getSlot() const { return m_slot; }
    unsigned getSerial() const { return m_serial; }

private:
    clOtherCarLightDraw* live() const;

    clOtherCarLightDraw* m_object = nullptr;
    int m_slot = -1;
    // Tells this hold from a later one on the same slot, whose light may sit at the same address.
    unsigned m_serial = 0;
};
