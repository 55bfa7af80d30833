#pragma once

#include "Geo/geoCAngle.h"

#include <cstdint>

namespace vx {

// What a rival's AI hands its car every step.
struct SRivalIO {
    uint8_t bStop = 0;          // the car keeps its pose and does nothing
    float fTargetSpeed = 1.0f;  // mm/s, real speed; below 1 the car holds still
    float fSteer = 0.0f;        // -1..1, positive to the right
    float fSpeedRate = 1.0f;    // the AI's share of the car's time scale
    geo::CAngle aYaw;           // added to the body's yaw (staged spins)
    uint8_t bBlow = 0;          // a staged engine blow-up
};

}  // namespace vx
