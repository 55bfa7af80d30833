#pragma once

#include "Geo/geoCVector3.h"
#include "game/car_interface/carConfigCarType.h"

#include <cstdint>

namespace vx {

// A car's wheel geometry in mm, taken from its car-type record.
struct STireDimension {
    geo::CVector3 vFront;  // half track, hub height, axle distance (positive)
    geo::CVector3 vRear;   // half track, hub height, axle distance (negative)
    int32_t nSpork = 1;    // spoke count, 1..100

    STireDimension() = default;
    // Keeps the values even when they are invalid; the setting builders refuse such a dimension.
    explicit STireDimension(SConfigCarType const& car);

    bool IsInvalid() const;
};

}  // namespace vx
