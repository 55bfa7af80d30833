#include "effects/clCarLightDrawManager.h"

namespace {

// Hold numbers run on across the races' car-light managers, so that a handle kept from an earlier
// race never matches a later hold (main thread only).
unsigned sm_lastSerial = 0;

}  // namespace

clOtherCarLightDrawHandle clCarLightDrawManager::CreateOtherCarLight() {
    for (int slot = 0; slot < OTHER_CAR_SLOTS; ++slot) {
        std::unique_ptr<clOtherCarLightDraw>& light = m_otherCars[static_cast<std::size_t>(slot)];
        if (light == nullptr) {
            light = std::make_unique<clOtherCarLightDraw>();
            sm_lastSerial = sm_lastSerial == ~0u ? 1u : sm_lastSerial + 1u;
            m_serials[static_cast<std::size_t>(slot)] = sm_lastSerial;
            return clOtherCarLightDrawHandle(light.get(), slot, sm_lastSerial);
        }
    }
    return clOtherCarLightDrawHandle();
}

void clCarLightDrawManager::ReleaseOtherCarLight(clOtherCarLightDrawHandle* handle) {
    // A stale handle must not free the light of the slot's next owner.
    if (handle != nullptr && IsLive(*handle)) {
        m_otherCars[static_cast<std::size_t>(handle->getSlot())].reset();
    }
}

bool clCarLightDrawManager::IsLive(clOtherCarLightDrawHandle const& handle) const {
    int const slot = handle.getSlot();
    return slot >= 0 && slot < OTHER_CAR_SLOTS && handle.getObject() != nullptr &&
           m_otherCars[static_cast<std::size_t>(slot)].get() == handle.getObject() &&
           m_serials[static_cast<std::size_t>(slot)] == handle.getSerial();
}

clOtherCarLightDraw const* clCarLightDrawManager::GetOtherCarLight(int slot) const {
    return slot >= 0 && slot < OTHER_CAR_SLOTS ? m_otherCars[static_cast<std::size_t>(slot)].get()
                                               : nullptr;
}

void clCarLightDrawManager::DrawSecond() const {}
