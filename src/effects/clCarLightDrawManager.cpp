#include "effects/clCarLightDrawManager.h"

clOtherCarLightDrawHandle clCarLightDrawManager::CreateOtherCarLight() {
    for (int slot = 0; slot < OTHER_CAR_SLOTS; ++slot) {
        std::unique_ptr<clOtherCarLightDraw>& light = m_otherCars[static_cast<std::size_t>(slot)];
        if (light == nullptr) {
            light = std::make_unique<clOtherCarLightDraw>();
            return clOtherCarLightDrawHandle(light.get(), slot);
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
           m_otherCars[static_cast<std::size_t>(slot)].get() == handle.getObject();
}

clOtherCarLightDraw const* clCarLightDrawManager::GetOtherCarLight(int slot) const {
    return slot >= 0 && slot < OTHER_CAR_SLOTS ? m_otherCars[static_cast<std::size_t>(slot)].get()
                                               : nullptr;
}

void clCarLightDrawManager::DrawSecond() const {}
