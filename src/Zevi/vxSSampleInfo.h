#pragma once

#include "Geo/geoCEuler.h"

#include <cstddef>
#include <cstdint>

namespace vx {

// One sample of a trail: the car's course position, body pose, time rate and hit values of one
// recorded moment. The same 48-byte layout is used in memory and, byte plane by byte plane, in the
// trail file (written and read through the explicit serialiser below, never as a struct).
struct SSampleInfo091028 {
    static constexpr int32_t BYTES = 48;
    static constexpr int16_t NO_HIT_ID = 0x7fff;

    float Odo;             // course odometer, mm
    float fPX;             // lateral position, mm
    float H;               // body height above the road, mm
    float Speed;           // mm/s, as the car model reports it for recording
    geo::CEuler rot;       // body angles, order 4; rot.a[1] is the heading
    int32_t nAreaId;       // index into pAreaAry
    float Boost;           // the car's time rate: time multiplier x band rate
    float Wall;            // wall impact speed, mm/s
    float Hit;             // car-to-car impact speed, mm/s
    int16_t Id;            // smallest hit id of the cars hit (below 8 a race car), 0x7fff none
    uint16_t nFlag;        // effect flags of the car

    // A fresh sample array element: angles 0, order 4, flags 0; everything else cleared too.
    SSampleInfo091028();

    void Reset();
    // The sample at fraction t from this one towards `next`: values linear, angles the short way
    // round, order, Id and flags from this one, the area from `next`.
    SSampleInfo091028 Bridge(SSampleInfo091028 const& next, float t) const;
    void HitInfoOverWrite(SSampleInfo091028 const& other);
    void HitInfoMerge(SSampleInfo091028 const& other);
    // Distance to `other` in the odometer/lateral plane (mm).
    float GetPathLength(SSampleInfo091028 const& other) const;
    void Print() const;

    // Little-endian image of the record; the two padding bytes are written as 0.
    void Serialize(uint8_t out[BYTES]) const;
    // Reads the record from its image; the padding is ignored.
    static SSampleInfo091028 Deserialize(uint8_t const in[BYTES]);
};

static_assert(sizeof(geo::CEuler) == 12, "an Euler record is three angles, padding and the order");
static_assert(sizeof(SSampleInfo091028) == SSampleInfo091028::BYTES, "a trail sample is 48 bytes");
static_assert(offsetof(SSampleInfo091028, rot) == 16 && offsetof(SSampleInfo091028, nAreaId) == 28 &&
                  offsetof(SSampleInfo091028, Id) == 44 && offsetof(SSampleInfo091028, nFlag) == 46,
              "trail sample field offsets");

}  // namespace vx
