#pragma once

#include "Geo/geoCAngle.h"

#include <cstdint>

namespace vx {

struct SEngineData {
    static constexpr int MAX_POINT = 33;
    float fTorque[MAX_POINT];  // full-load torque factor at rpm = k x maxRpm / count
    int32_t nCount;            // segments used
    float fTorqueScale;
    float fMaxRpm;
    float fFriction;           // friction torque constant
    float fFrictionPerRad;     // friction torque per rad/s
    float fInertia;
};

struct SWheelData {
    float fRadius;   // mm, driven wheel
    float fInertia;
};

struct SGearData {
    static constexpr int MAX_GEAR = 6;
    float fRatio[MAX_GEAR];  // first gear first
    int32_t nCount;          // 1..6
    float fFinal;
    float fClutchTorque;
    float fUpRate;           // upshift at this fraction of the maximum rpm
    float fDownRate;         // downshift at this fraction of the maximum rpm
};

constexpr float RAD_PER_SEC_TO_RPM = 9.549296f;

class CEngine {
public:
    SEngineData const* pData = nullptr;
    bool bLimiter = false;
    float fSpeed = 0.0f;  // rad/s

    // Torque at the current speed for a throttle 0..1; updates the rev limiter.
    float GetTorque(float throttle);
    float GetRevRate() const;
};

class CWheel {
public:
    SWheelData const* pData = nullptr;
    float fdT = 0.0f;   // s
    float fMul = 1.0f;
    geo::CAngle aAngle;
    float fSpeed = 0.0f;      // rad/s
    float fSpeedPrev = 0.0f;  // rad/s, previous step

    void Drive(float inertia, float driveTorque, float brakeForce, float groundForce);
};

// The drivetrain: engine, clutch, gearbox and driven wheel, stepped together.
class CTransmission {
public:
    enum EState : int32_t { STATE_OFF = 0, STATE_OPEN = 1, STATE_SLIP = 2, STATE_ENGAGED = 4 };

    CEngine engine;
    float fEngineSpeedPrev = 0.0f;  // rad/s
    CWheel wheel;
    SGearData const* pGear = nullptr;
    float fdT = 0.0f;    // s, engine step
    float fMul = 1.0f;   // engine time multiplier
    bool bAutomatic = true;
    int32_t nState = STATE_ENGAGED;
    int32_t nGear = 1;      // -1 reverse, 0 neutral, 1..count
    int32_t nGearPrev = 1;
    float fUpSpeed[SGearData::MAX_GEAR + 1] = {};    // mm/s, index 1..6
    float fDownSpeed[SGearData::MAX_GEAR + 1] = {};  // mm/s, index 1..6
    bool bForceAuto = false;

    static float const fShiftDownSpeedMarginAry[10];

    // Binds the data, both step times and multipliers, and the automatic flag, then computes the
    // automatic shift speeds.
    void Init(SEngineData const& engineData, SWheelData const& wheelData, SGearData const& gearData,
              bool automatic, float dT);
    void InitATSpeed(SEngineData const& engineData, SWheelData const& wheelData, SGearData const& gearData);
    void SetFirst(float speed);
    void Drive(float groundForce, float brakeForce, float throttle, int manualGear, float speed, bool reverse);

    void MTShift(int gear);
    void ATShift(float speed, bool reverse);
    void SetState();
    int SearchGearPos(float speed) const;
    float GetGearRatio() const;
    bool CheckClutchMeet() const;
    float GetClutchTorque() const;
    void ClutchMeet();
    void TransOn();
    void TransOff();
    float GetTopSpeed() const;
    // Sets both time multipliers (the car's time scale).
    void SetMul(float mul);

private:
    float ShiftSpeed(float fraction, int gear) const;
    void WheelLaw(float inertia, float driveTorque, float brakeForce, float groundForce);
};

}  // namespace vx
