#pragma once

#include "game/CarParts.h"

// The seven dress-up part ids of one car, as the play state, the menus, the dress-up screens and
// the car display hand them around.
struct stCarParts {
    enCarPartsBodyColorId m_color = enCarPartsBodyColorId_None;
    enCarPartsVinylId m_vinyl = enCarPartsVinylId_None;
    enCarPartsAeroId m_aero = enCarPartsAeroId_None;
    enCarPartsFinId m_fin = enCarPartsFinId_None;
    enCarPartsWingId m_wing = enCarPartsWingId_None;
    enCarPartsBonnetId m_bonnet = enCarPartsBonnetId_None;
    enCarPartsWheelId m_wheel = enCarPartsWheelId_None;
};
static_assert(sizeof(stCarParts) == 7 * 4, "seven 32-bit ids");
