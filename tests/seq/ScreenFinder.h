#pragma once

// Test support of the play screens' tests: the live screen of class T among the fiber slots of
// the application, so that a test's watcher can look at it while it runs.
#include "system/clApplication.h"

template <typename T>
T* FindLiveScreen() {
    clFiberManager& fibers = clApplication::getInstance()->m_fibers;
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        stFiberSlot const& slot = fibers.Slot(i);
        if (!slot.isAlive()) continue;
        if (T* const screen = dynamic_cast<T*>(slot.object)) return screen;
    }
    return nullptr;
}
