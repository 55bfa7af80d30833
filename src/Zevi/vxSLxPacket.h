#pragma once

#include "Geo/geoCAngle.h"
#include "Geo/geoCEuler.h"
#include "Geo/geoCVector3.h"
#include "Zevi/vxSEffectFlags.h"

#include <cstdint>

namespace vx {

// One car's record in the race packet that linked cabinets exchange every step (mm, mm/s, mm/s^2,
// binary angles). Filled by the car that drives it, read by the linked car that shows it. A fresh
// record is all zero with axis order 4.
struct SLxPacketRival {
    geo::CEuler Euler;            // body orientation, axis order 4
    geo::CAngle aSteer;           // front-wheel steering angle
    geo::CVector3 vPos;           // world position
    geo::CAngle aSpinF;           // front wheels' spin
    geo::CAngle aSpinR;           // rear wheels' spin
    float fStrokeAry[4] = {};     // suspension stroke of wheels 0 to 3
    float fOdo = 0.0f;            // course odometer
    float fOdoSpeed = 0.0f;       // odometer rate, mm/s
    float fOdoMax = 0.0f;         // highest odometer reached
    float fLat = 0.0f;            // lateral position
    float fSePitch = 0.0f;        // engine-sound value
    SEffectFlags Flags;
    SEffectFlags2 Flags2;         // burn-out level
    geo::CVector3 vVel;           // world velocity
    geo::CVector3 vAcc;           // world acceleration
    float fHeight = 0.0f;         // height above the course surface
    int32_t nAreaId = 0;          // course area the car is in
};

}  // namespace vx
