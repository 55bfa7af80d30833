#pragma once

#include <cstdint>

namespace vx {

// A car model's collision outline: points (longitudinal a, lateral b) in mm, a along the car
// matrix's z axis and b along its x axis, a convex polygon with the interior on the left of each edge.
struct SHitBoxData {
    static constexpr int MAX_VRT = 8;
    float aVrt[MAX_VRT][2];
    int32_t nVrt;
    float fRadius;  // mm, bounding circle
    float fMass;    // weight in the car-to-car reaction
};

extern SHitBoxData const HitBoxDefault;

// The outline of a car id; ids 0 and 9..12 take the default outline. nullptr outside 0..12.
SHitBoxData const* GetHitBox(int carId);

}  // namespace vx
