#pragma once

#include <cstdint>

namespace vx {

class CMachine;

// The auto-pilot of the player car: holds a lateral position and a speed during the count-down and
// after the race.
class CMcPilot {
public:
    float fTargetPX = 0.0f;        // mm
    float fTargetSpeed = 0.0f;     // mm/s; 0 or less asks for the forced brake
    float fPXHistory[3] = {};      // mm: now, one step ago, two steps ago
    float fSteer = 0.0f;           // -1..1
    float fAccel = 0.0f;           // 0..1
    float fBrake = 0.0f;           // 0..1
    int32_t nGear = 0;

    void SetFirst(CMachine const& car);
    void Drive(CMachine const& car);
};

}  // namespace vx
