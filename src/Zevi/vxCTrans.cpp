/*
 * Steps a drivetrain forward in time: engine torque comes from a curve, passes through a clutch
 * and a gear ratio, and turns a wheel that the ground and the brake work against. Init must come
 * first, since it binds the data by pointer and fills the shift-speed tables; the data must
 * outlive the object. SetFirst then gives engine and wheel matching speeds for a road speed.
 * CTransmission::Drive runs once per step: it saves the old speeds, picks the gear, updates the
 * clutch state, asks the engine for torque and integrates in the way that state calls for.
 */
#include "Zevi/vxCTrans.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// In mm/s, about 1,000,000 km/h, so a comparison against it never triggers a shift.
constexpr float NEVER_SPEED = 277777760.0f;

}  // namespace

// In mm/s: 3055.555 is 11 km/h and 2222.222 is 8 km/h. Gear g reads entry g - 1.
float const CTransmission::fShiftDownSpeedMarginAry[10] = {3055.555f, 3055.555f, 2222.222f, 2222.222f, 2222.222f,
                                                          2222.222f, 2222.222f, 2222.222f, 2222.222f, 2222.222f};

float CEngine::GetTorque(float throttle) {
    SEngineData const& d = *pData;
    float rpm = RAD_PER_SEC_TO_RPM * fSpeed;
    float const maxRpm = d.fMaxRpm;
    // Two thresholds keep the limiter from flickering: with a maximum of 8000 rpm it cuts in above
    // 7920 and lets go only below 7720.
    if (!bLimiter) {
        bLimiter = rpm > 0.99f * maxRpm;
    } else {
        bLimiter = rpm >= 0.965f * maxRpm;
    }
    if (bLimiter) {
        throttle = 0.0f;
        rpm = maxRpm;
    }
    // At most 32 segments, so that the read of point i + 1 below stays inside the 33 points.
    int const count = std::clamp<int>(d.nCount, 1, SEngineData::MAX_POINT - 1);
    float const r = std::max(0.0f, rpm);
    float const step = maxRpm / static_cast<float>(count);
    // The limiter caps rpm at the maximum; a speed that is not a number is held to the first segment.
    int const i = std::clamp<int>(geo::TruncToInt32(r / step), 0, count - 1);
    // At maximum rpm i is count - 1 and f is 1, which gives exactly the last point.
    float const f = (r - static_cast<float>(i) * step) / step;
    float const full = ((1.0f - f) * d.fTorque[i] + f * d.fTorque[i + 1]) * d.fTorqueScale;
    float friction = std::fabs(fSpeed) * d.fFrictionPerRad + d.fFriction;
    if (fSpeed <= 0.0f) {
        friction = -friction;
    }
    // Blends linearly between -friction at closed throttle and the full-load torque at throttle 1;
    // the friction added inside the bracket cancels the one subtracted at full throttle.
    return (full + friction) * throttle - friction;
}

float CEngine::GetRevRate() const {
    return std::clamp(RAD_PER_SEC_TO_RPM * fSpeed / pData->fMaxRpm, 0.0f, 1.0f);
}

void CWheel::Drive(float inertia, float driveTorque, float brakeForce, float groundForce) {
    float const k = fdT * fMul;
    float const w0 = fSpeed;
    float const r = pData->fRadius;
    float const t = driveTorque - r * groundForce;
    float const b = brakeForce * r;
    float brake = 0.0f;
    if (w0 != 0.0f) {
        brake = w0 > 0.0f ? -b : b;
    } else {
        // A standing wheel stays put while the brake can hold the net torque; otherwise the brake
        // opposes the direction in which the wheel is about to turn.
        if (std::fabs(t) < b) {
            fSpeed = 0.0f;
            return;
        }
        brake = t > 0.0f ? -b : b;
    }
    float w = w0 + (t + brake) / inertia * k;
    // A brake can stop the wheel but not drive it backwards. With w0 = 1, no other torque and a
    // brake worth -1.5 in this step, w would be -0.5 and is set to 0.
    if (((w < 0.0f) != (w0 < 0.0f)) && std::fabs(brake) > std::fabs(t)) {
        w = 0.0f;
    }
    fSpeed = w;
    aAngle = aAngle + geo::CAngle::Wrap(geo::TruncToInt32(w * k * geo::CAngle::RAD2ANG));
}

void CTransmission::Init(SEngineData const& engineData, SWheelData const& wheelData, SGearData const& gearData,
                         bool automatic, float dT) {
    engine.pData = &engineData;
    engine.bLimiter = false;
    engine.fSpeed = 0.0f;
    fEngineSpeedPrev = 0.0f;
    wheel = CWheel();
    wheel.pData = &wheelData;
    wheel.fdT = dT;
    wheel.fMul = 1.0f;
    pGear = &gearData;
    fdT = dT;
    fMul = 1.0f;
    bAutomatic = automatic;
    nState = STATE_ENGAGED;
    nGear = 1;
    nGearPrev = 1;
    bForceAuto = false;
    InitATSpeed(engineData, wheelData, gearData);
}

// Road speed in mm/s at which the engine reaches this fraction of its maximum rpm in the gear. For
// 7200 rpm, a 300 mm radius and a total ratio of 10: 754 rad/s x 300 / 10 is about 22600 mm/s.
float CTransmission::ShiftSpeed(float fraction, int gear) const {
    float const twoPi = 6.28318530717959f;
    return fraction * engine.pData->fMaxRpm / 60.0f * twoPi * wheel.pData->fRadius /
           (pGear->fFinal * pGear->fRatio[gear - 1]);
}

void CTransmission::InitATSpeed(SEngineData const& engineData, SWheelData const& wheelData,
                                SGearData const& gearData) {
    engine.pData = &engineData;
    wheel.pData = &wheelData;
    pGear = &gearData;
    int const n = std::clamp<int>(gearData.nCount, 1, SGearData::MAX_GEAR);
    for (int g = 1; g < n; ++g) {
        fUpSpeed[g] = ShiftSpeed(gearData.fUpRate, g);
    }
    fUpSpeed[n] = NEVER_SPEED;
    fDownSpeed[1] = -NEVER_SPEED;
    for (int g = 2; g <= n; ++g) {
        // Keeps the downshift below the upshift that led into the gear, so the gearbox does not
        // hunt. If first gear shifts up at 15000 mm/s, second shifts down at 11944 or lower.
        fDownSpeed[g] = std::min(fUpSpeed[g - 1] - fShiftDownSpeedMarginAry[g - 1], ShiftSpeed(gearData.fDownRate, g));
    }
}

void CTransmission::SetMul(float mul) {
    fMul = mul;
    wheel.fMul = mul;
}

int CTransmission::SearchGearPos(float speed) const {
    int const n = std::clamp<int>(pGear->nCount, 1, SGearData::MAX_GEAR);
    for (int g = 1; g <= n; ++g) {
        if (speed < fUpSpeed[g]) {
            return g;
        }
    }
    // Reached only when no comparison holds, as with a speed that is not a number.
    return n;
}

float CTransmission::GetGearRatio() const {
    if (nGear == 0) {
        return 0.0f;
    }
    if (nGear < 0) {
        return -pGear->fRatio[0] * pGear->fFinal;
    }
    return pGear->fRatio[nGear - 1] * pGear->fFinal;
}

void CTransmission::MTShift(int gear) {
    nGearPrev = nGear;
    // Only the upper end is limited; any negative gear is treated as reverse by GetGearRatio.
    nGear = std::min(gear, static_cast<int>(pGear->nCount));
}

void CTransmission::ATShift(float speed, bool reverse) {
    nGearPrev = nGear;
    if (reverse) {
        nGear = -1;
    } else {
        nGear = std::max(nGear, 1);
    }
    // Moves by one gear per step at most: a speed that has just caused an upshift lies above the
    // new gear's downshift speed, so the second test cannot undo it.
    if (nGear >= 1 && nGear < pGear->nCount && speed > fUpSpeed[nGear]) {
        ++nGear;
    }
    if (nGear > 1 && speed < fDownSpeed[nGear]) {
        --nGear;
    }
}

void CTransmission::SetState() {
    // Relies on the shift call of the same step having stored nGearPrev. STATE_OFF survives gear
    // changes until TransOn.
    if (nState != STATE_OFF && nGear != nGearPrev) {
        nState = nGear == 0 ? STATE_OPEN : STATE_SLIP;
    }
}

float CTransmission::GetClutchTorque() const {
    float const c = pGear->fClutchTorque;
    // Constant in size; the sign pulls the engine towards the speed the wheel asks of it through
    // the gear.
    return GetGearRatio() * wheel.fSpeed > engine.fSpeed ? c : -c;
}

// Looks for a change of sign in the slip between the previous and the current speeds, because a
// finite step jumps over exact equality.
bool CTransmission::CheckClutchMeet() const {
    float const r = GetGearRatio();
    bool const before = (fEngineSpeedPrev - r * wheel.fSpeedPrev) < 0.0f;
    bool const now = (engine.fSpeed - r * wheel.fSpeed) < 0.0f;
    return before != now;
}

void CTransmission::ClutchMeet() {
    if (nState != STATE_OFF) {
        nState = STATE_ENGAGED;
    }
}

void CTransmission::TransOn() {
    if (nState == STATE_OFF) {
        // The engine ran free while off, so a forward gear resumes through slip to bring the
        // speeds together.
        nState = nGear <= 0 ? STATE_OPEN : STATE_SLIP;
    }
}

void CTransmission::TransOff() {
    nState = STATE_OFF;
}

float CTransmission::GetTopSpeed() const {
    // Computed afresh, since the table holds NEVER_SPEED for the last gear.
    return ShiftSpeed(pGear->fUpRate, std::clamp<int>(pGear->nCount, 1, SGearData::MAX_GEAR));
}

void CTransmission::SetFirst(float speed) {
    float const r = wheel.pData->fRadius;
    wheel.aAngle = geo::CAngle(0);
    wheel.fSpeed = speed / r;
    // Equal previous and current speeds leave no false slip for the first step.
    wheel.fSpeedPrev = wheel.fSpeed;
    nGear = SearchGearPos(speed);
    nGearPrev = nGear;
    nState = STATE_ENGAGED;
    engine.bLimiter = false;
    engine.fSpeed = speed / r * pGear->fFinal * pGear->fRatio[nGear - 1];
    fEngineSpeedPrev = engine.fSpeed;
}

void CTransmission::WheelLaw(float inertia, float driveTorque, float brakeForce, float groundForce) {
    wheel.Drive(inertia, driveTorque, brakeForce, groundForce);
}

void CTransmission::Drive(float groundForce, float brakeForce, float throttle, int manualGear, float speed,
                          bool reverse) {
    float const k = fdT * fMul;
    // Must be saved before the integration below, as CheckClutchMeet compares against them.
    fEngineSpeedPrev = engine.fSpeed;
    wheel.fSpeedPrev = wheel.fSpeed;

    if (!bAutomatic && !bForceAuto) {
        MTShift(manualGear);
    } else {
        ATShift(speed, reverse);
    }
    // The forced automatic shift lasts for one step and has to be requested again.
    bForceAuto = false;
    SetState();

    if (nState == STATE_SLIP) {
        throttle = 0.0f;
    }
    float const te = engine.GetTorque(throttle);
    float const r = GetGearRatio();
    float const ie = engine.pData->fInertia;
    float const iw = wheel.pData->fInertia;

    switch (nState) {
    case STATE_ENGAGED:
        // Locked together, the engine's inertia reaches the wheel multiplied by the ratio squared:
        // at a ratio of 10, an inertia of 0.2 adds 20. The engine speed is then derived from the
        // wheel, not integrated.
        WheelLaw(r * r * ie + iw, te * r, brakeForce, groundForce);
        engine.fSpeed = r * wheel.fSpeed;
        break;
    case STATE_OFF:
    case STATE_OPEN:
        engine.fSpeed += te / ie * k;
        WheelLaw(iw, 0.0f, brakeForce, groundForce);
        break;
    case STATE_SLIP: {
        float const c = GetClutchTorque();
        engine.fSpeed += (te + c) / ie * k;
        // The wheel receives the clutch torque with opposite sign, multiplied by the ratio.
        WheelLaw(iw, -r * c, brakeForce, groundForce);
        if (CheckClutchMeet()) {
            ClutchMeet();
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace vx
