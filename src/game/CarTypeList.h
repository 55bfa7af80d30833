#pragma once

#include "game/car_interface/carConfigCarType.h"

#include <array>

// The wheel geometry the race configuration gives each car id, row 0 for an entry without a car.
// The car data generator builds the cars' wheel placement from the same rows.
constexpr int CAR_TYPE_ROWS = 9;
extern std::array<SConfigCarType, CAR_TYPE_ROWS> const car_type_list;

// The row of a car id; an id outside 0-8 takes row 0.
SConfigCarType const& CarTypeRow(int car);
