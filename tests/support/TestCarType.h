#pragma once

#include "game/car_interface/carConfigCarType.h"

namespace nsRaceTest {

// The car type the race tests configure: tyre dimensions in units of 100 mm (half track 800 mm,
// hub height 330 mm, front axle 1400 mm ahead and rear axle 1300 mm behind the centre).
inline SConfigCarType TestCarType(enGameCarId id, int spork = 5) {
    SConfigCarType car;
    car.eCarId = id;
    car.fFront[0] = 8.0f;
    car.fFront[1] = 3.3f;
    car.fFront[2] = 14.0f;
    car.fRear[0] = 7.9f;
    car.fRear[1] = 3.3f;
    car.fRear[2] = -13.0f;
    car.nSpork = spork;
    return car;
}

}  // namespace nsRaceTest
