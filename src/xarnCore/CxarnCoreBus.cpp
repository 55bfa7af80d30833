/*
 * Sets and clears the effect slots of a bus while the mixer may be reading them, using the order
 * of two atomic stores instead of a lock.
 */
#include "xarnCore/CxarnCoreBus.h"

#include "xarnCore/fx/xarnCoreFx.h"

void CxarnCoreBus::SetFx(XARN_BUS_PARAM* bus, int32_t slot, uint32_t fxID, void* param) {
    if (slot < 0 || slot >= XARN_NUM_FX_SLOTS) {
        return;
    }
    if (fxID == 0) {
        bus->nFxID[slot].store(0, std::memory_order_release);
        bus->pFxParam[slot].store(nullptr, std::memory_order_relaxed);
        return;
    }
    if (!xarnCoreFxIsRegistered(fxID)) {
        return;
    }
    // The mixer reads the code first: empty the slot while the instance changes.
    bus->nFxID[slot].store(0, std::memory_order_release);
    bus->pFxParam[slot].store(param, std::memory_order_relaxed);
    // Stored last with release order, so a thread that loads this code with acquire order also
    // sees the parameter stored before it.
    bus->nFxID[slot].store(fxID, std::memory_order_release);
}

void CxarnCoreBus::ClearFx(XARN_BUS_PARAM* bus) {
    for (int32_t slot = 0; slot < XARN_NUM_FX_SLOTS; ++slot) {
        SetFx(bus, slot, 0, nullptr);
    }
}
