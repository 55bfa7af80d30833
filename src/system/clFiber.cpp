#include "system/clFiber.h"

#include "system/clFiberManager.h"
#include "system/stFiberSlot.h"
#include "system/stFiberUnwind.h"

#include <cstdio>

void clFiber::Yield() {
    if (Current() != this) {
        std::fprintf(stderr, "[SEQ] Yield called outside the fiber's own turn\n");
        return;
    }
    stFiberSlot& slot = *m_slot;
    if (slot.state == stFiberSlot::STATE_NEW) {
        slot.state = stFiberSlot::STATE_RUNNING;
    }
    clFiberManager::ReturnTurn(slot);
    if (!slot.isAlive() || slot.killFlag) {
        if (slot.state != stFiberSlot::STATE_DEAD) {
            slot.state = stFiberSlot::STATE_FINISHING;
        }
        throw stFiberUnwind{};
    }
}

void clFiber::Kill() {
    stFiberSlot& slot = *m_slot;
    bool const own = Current() == this;
    // Only running and suspended fibers are killed. A fiber still new, also one killing itself in
    // its first turn (it becomes running at its first Yield), is left as it is and goes on.
    if (slot.state != stFiberSlot::STATE_RUNNING && slot.state != stFiberSlot::STATE_SUSPENDED) {
        return;
    }
    slot.state = stFiberSlot::STATE_FINISHING;
    if (own) {
        clFiberManager::ReturnTurn(slot);
        throw stFiberUnwind{};
    }
    slot.killFlag = true;
}

bool clFiber::IsKilled() const {
    return !m_slot->isAlive();
}

bool clFiber::Suspend() {
    stFiberSlot& slot = *m_slot;
    if (slot.state == stFiberSlot::STATE_RUNNING || slot.state == stFiberSlot::STATE_NEW) {
        slot.state = stFiberSlot::STATE_SUSPENDED;
        return true;
    }
    return false;
}

bool clFiber::Resume() {
    stFiberSlot& slot = *m_slot;
    if (slot.state == stFiberSlot::STATE_SUSPENDED) {
        slot.state = stFiberSlot::STATE_RUNNING;
        return true;
    }
    return false;
}
