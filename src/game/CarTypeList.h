#pragma once

#include "game/car_interface/carConfigCarType.h"

// The race engine's car type of each car id 0-8 (row 0 serves an entry without a car): the front
// and rear left wheel as half track, radius and axle position in display units, and the spork.
extern SConfigCarType const car_type_list[9];

constexpr int CAR_TYPE_ROWS = 9;
// The row of a car id; an id outside 0-8 takes row 0. The car data generator builds the cars'
// wheel placement from the same rows.
SConfigCarType const& CarTypeRow(int car);
