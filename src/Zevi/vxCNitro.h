#pragma once

#include <cstdint>

namespace vx {

// The nitro uses left in this race.
class CNitroSwitch {
public:
    int32_t nUses = 0;

    void Init(int uses);
    // True (and one use spent) only when ready, a use is left and the button is pressed.
    bool Drive(bool pressed, bool ready);
};

// The nitro boost: burns 5.3 s, may restart after 5.8 s, its curves end at 6.5 s.
class CNitro {
public:
    float fRunTime = 0.0f;   // s, advances every step
    bool bOn = false;
    float fTime = 0.0f;      // s since the trigger
    float fTimePrev = 0.0f;
    float fAccel = 0.0f;
    float fSpeed = 0.0f;     // mm/s
    float fLateral = 0.0f;   // lateral force over gravity
    bool bAirborne = false;
    float fAreaDistance = 0.0f;  // mm
    float fGoalDistance = 0.0f;  // mm
    float fShake = 0.0f;     // shake amplitude, 1 at the trigger

    int16_t nCamPitchShake = 0;   // CAngle units
    int16_t nCamYawShake = 0;
    int16_t nViewPitchShake = 0;  // second camera view
    int16_t nViewYawShake = 0;
    float fCamHeightKick = 0.0f;  // mm
    float fCamHeightVib = 0.0f;   // mm
    float fViewHeightKick = 0.0f;
    float fViewHeightVib = 0.0f;
    float fCamLookDrop = 0.0f;    // mm
    float fViewKick = 0.0f;       // mm
    float fCamPull = 0.0f;        // mm
    float fCamBlur = 0.0f;
    float fCamWobble = 0.0f;
    float fCamRunning = 0.0f;     // 1 while running
    bool bBackFire = false;
    float fFireMark = 0.0f;
    float fSmokeAdd = 0.0f;
    float fSoundLevel = 0.0f;
    int32_t nSoundPitch = 0;
    float fLampBlink = 0.0f;
    float fPitchAdd = 0.0f;       // engine pitch, times 1250 rpm
    float fBodyPitch = 0.0f;      // degrees
    float fBodyRoll = 0.0f;       // degrees
    float fSpeedFactor = 1.0f;
    float fForceFactor = 1.0f;

    void Reset();
    void PrepNitro();
    void Drive(bool trigger, float pedal, float speed, float lateral, bool airborne, float areaDistance,
               float goalDistance);

    bool IsOn() const { return bOn && fTime < 5.3f; }
    bool IsReady() const { return !bOn || fTime > 5.8f; }
    bool GetOnTrig() const { return fTimePrev <= 0.0f && 0.0f < fTime; }
    bool GetExpireTrig() const { return fTimePrev <= 5.3f && 5.3f < fTime; }

private:
    void ClearOutputs();
    void Curves();
};

}  // namespace vx
