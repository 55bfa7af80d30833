#pragma once

#include "effects/clOtherCarLightDraw.h"
#include "effects/clOtherCarLightDrawHandle.h"

#include <array>
#include <memory>

// The race's car lights. The traffic cars' head lights are held in 30 slots; no light is drawn
// yet.
class clCarLightDrawManager {
public:
    static constexpr int OTHER_CAR_SLOTS = 30;

    // Takes the first free slot with a new light object (matrices identity, nodes off, drawn);
    // with every slot in use, the empty handle {null, -1}.
    clOtherCarLightDrawHandle CreateOtherCarLight();
    // Frees the handle's light object when the handle is live (its slot 0..29 still holds it).
    void ReleaseOtherCarLight(clOtherCarLightDrawHandle* handle);
    // Whether the handle's slot is 0..29 and still taken by this handle's hold on its object.
    bool IsLive(clOtherCarLightDrawHandle const& handle) const;
    // The light object of a slot, or null.
    clOtherCarLightDraw const* GetOtherCarLight(int slot) const;

    void DrawSecond() const;

private:
    std::array<std::unique_ptr<clOtherCarLightDraw>, OTHER_CAR_SLOTS> m_otherCars;
    std::array<unsigned, OTHER_CAR_SLOTS> m_serials{};  // of the hold each slot is taken by
};
