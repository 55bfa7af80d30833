#pragma once

#include "Zevi/vxCFollower.h"

#include <cstdint>

namespace vx {

// The start aid: revving on the grid spins the wheels, rocks the body and gives the rev sound.
class CStart {
public:
    int16_t nFrontSpin = 0;     // CAngle units, front wheel spin offset
    int16_t nRearSpin = 0;      // CAngle units, rear wheel spin offset (accumulates)
    float fFreeRev = 0.0f;      // free-rev level 0..1
    float fRevVolume = 0.0f;
    float fRevPitch = 0.0f;
    float fBurnPitch = 0.0f;    // degrees
    float fBurnYaw = 0.0f;      // degrees
    float fStartPitch = 0.0f;   // body pitch pulse, degrees
    float fBurnShift = 0.0f;    // mm, <= 0
    float fTime = 0.0f;         // s
    float fPhase1 = 0.0f;
    float fPhase2 = 0.0f;
    CFollower rev;
    CFollower drive;

    // Draws its two phases from the engine's shared random state.
    void SetFirst();
    void Drive(float revRate, int gear, bool driveOn, float pedal, float speedRatio);
};

// The start revving of a trail-driven target car.
class CStartAuto : public CStart {
public:
    bool bRevving = false;
    float fNoisePhase = 0.0f;
    float fRevAngle = 0.0f;      // rad
    float fRevStep = 0.0f;       // rad per step
    float fThreshold = 0.0f;
    CFollower pulse;

    void Init(bool revving);
    void AutoDrive(bool countingDown);
};

// The same revving pattern as a bare throttle pulse.
class CAutoAccelForStart {
public:
    float fNoisePhase = 0.0f;
    float fRevAngle = 0.0f;
    float fRevStep = 0.0f;
    float fThreshold = 0.0f;

    void Init(bool revving);
    float DriveAndGet();
};

}  // namespace vx
