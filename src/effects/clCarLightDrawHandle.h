#pragma once

#include "common/clMatrix44f.h"

class clCarLightDrawObject;

// A car's hold on its light draw object in the car light draw manager: the object, its slot and
// the number the manager gave this hold. The setters act only while the handle is live (the
// race's effect manager exists and the slot is still held by this hold) and the node index is in
// range; an empty or stale handle does nothing.
class clCarLightDrawHandle {
public:
    clCarLightDrawHandle() = default;
    clCarLightDrawHandle(clCarLightDrawObject* object, int slot, unsigned serial = 0)
        : m_object(object), m_slot(slot), m_serial(serial) {}

    void SetHeadlightMatrix(int node, clMatrix44f const& matrix) const;
    void SetHeadlightNodeFlag(int node, bool on) const;
    void SetHeadlightDrawFlag(bool on) const;
    void SetHeadlightFogDrawFlag(bool on) const;
    void SetTaillightMatrix(int node, clMatrix44f const& matrix) const;
    void SetTaillightNodeFlag(int node, bool on) const;
    // Switching from on to off empties every trail.
    void SetTaillightDrawFlag(bool on) const;

    clCarLightDrawObject* getObject() const { return m_object; }
    int getSlot() const { return m_slot; }
    unsigned getSerial() const { return m_serial; }

private:
    clCarLightDrawObject* live() const;

    clCarLightDrawObject* m_object = nullptr;
    int m_slot = -1;
    unsigned m_serial = 0;
};
