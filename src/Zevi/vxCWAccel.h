#pragma once

#include <cstdint>

namespace vx {

// Detects the double tap on the accelerator: release, a full press of 0.05..0.35 s, a release of
// 0.05..0.25 s, and a second press.
class CWAccelSwitch {
public:
    int32_t nState = 0;      // 0 wait for a release .. 4 boost running
    int32_t nStatePrev = 0;
    float fTime = 0.0f;      // s in the state

    void Reset();
    // True only on the step that enters state 4.
    bool Drive(float pedal, bool boostIdle);
};

// The double-accel boost's time curves: camera, back-fire, smoke and body pulses, 3.9 s long.
class CWAccel {
public:
    bool bActive = false;
    float fTime = 0.0f;      // s since the trigger
    float fTimePrev = 0.0f;
    float fAccel = 0.0f;
    float fLateral = 0.0f;   // the car's lateral force over gravity
    float fAirborne = 0.0f;  // 1 or 0
    float fAreaDistance = 0.0f;  // mm
    float fCamPitchKick = 0.0f;
    float fCamPull = 0.0f;   // mm
    bool bBackFire = false;
    float fRearSmokeAdd = 0.0f;
    float fFrontSmokeAdd = 0.0f;
    float fBodyPitch = 0.0f;  // degrees
    float fBodyRoll = 0.0f;   // degrees

    void Reset();
    void Drive(bool trigger, float pedal, float lateral, bool airborne, float areaDistance);
    bool GetOnTrig() const { return fTimePrev <= 0.0f && 0.0f < fTime; }

private:
    void ClearOutputs();
};

}  // namespace vx
