/*
 * Computes a yaw response from steering, slip angle and speed. GetN2 turns the drift, power and
 * braking inputs into counter-steer amounts, adds them to the steer, and converts the sum into a
 * target yaw rate. The distance to that target is then scaled by a gain that depends on the slip
 * angle.
 */
#include "Zevi/vxCHandling.h"

#include <algorithm>
#include <cmath>

namespace vx {

// Blends linearly: t = 0 gives this limit, t = 1 the other. t is not clamped, so values outside
// 0..1 extrapolate.
SYawLimit SYawLimit::Bridge(SYawLimit const& o, float t) const {
    return {fSpeedFloor + (o.fSpeedFloor - fSpeedFloor) * t, fGrip + (o.fGrip - fGrip) * t,
            fSpeedCoef + (o.fSpeedCoef - fSpeedCoef) * t, fSpeedOffset + (o.fSpeedOffset - fSpeedOffset) * t,
            fUnused + (o.fUnused - fUnused) * t};
}

// Only addresses are kept. The data must outlive this object, and GetN2 needs all five pointers
// set.
void CHandling::Init(SCounterDriftData const& drift, SCounterPowerData const& power,
                     SCounterBrakingData const& braking, SMomentData const& moment, SSteerData const& steer) {
    pCounterDrift = &drift;
    pCounterPower = &power;
    pCounterBraking = &braking;
    pMoment = &moment;
    pSteer = &steer;
}

float CHandling::FoldedAngle(geo::CAngle angle) {
    float const f = static_cast<float>(angle.Units()) / 16384.0f;
    // Past 90 degrees the value falls again: 135 degrees is 1.5 and folds to 0.5, -135 degrees to
    // -0.5.
    if (f > 1.0f) return 2.0f - f;
    if (f < -1.0f) return -2.0f - f;
    return f;
}

namespace {

// Looks up the magnitude and restores the sign, so left and right slip give mirrored results.
float SignedCut(STableData const& table, float j) {
    return j >= 0.0f ? CTable::GetCut(table, j) : -CTable::GetCut(table, -j);
}

}  // namespace

float CHandling::GetCounterDriftRate(SCounterDriftData const& data, float input, float speed) {
    float const v = std::fabs(speed);
    return input * Wedge(data.speedA, v) * Wedge(data.speedB, v);
}

float CHandling::GetCounterPowerRate(SCounterPowerData const& data, geo::CAngle angle, float input) {
    return input * data.fR * SignedCut(*data.pTable, FoldedAngle(angle));
}

float CHandling::GetCounterBrakingRate(SCounterBrakingData const& data, geo::CAngle angle, float input) {
    return input * data.fR * SignedCut(*data.pTable, FoldedAngle(angle));
}

float CHandling::GetMoment(SMomentData const& data, geo::CAngle angle) {
    return Wedge(data.wedge, std::fabs(FoldedAngle(angle)));
}

float CHandling::GetSteer(SSteerData const& data, float steer, float speed, float braking) {
    // Fades steering in from 150 to 6150 mm/s, with 0.5 at 3150. The signed speed is used here, so
    // reversing gives no steering.
    float const low = std::clamp((speed - 150.0f) / 6000.0f, 0.0f, 1.0f);
    return steer * data.fT * Wedge(data.speed, std::fabs(speed)) * (braking * data.fBrakingR + 1.0f) * low;
}

float CHandling::GetN2(float steer, float yawRate, geo::CAngle slipAngle, float speed, float driftInput,
                       float driftGain, float powerInput, float brakingInput, float braking) const {
    float const d = GetCounterDriftRate(*pCounterDrift, driftInput * driftGain, speed);
    float const p = GetCounterPowerRate(*pCounterPower, slipAngle, powerInput);
    float const b = GetCounterBrakingRate(*pCounterBraking, slipAngle, brakingInput);
    float const target = GetSteer(*pSteer, d + p + b + steer, speed, braking);
    return GetMoment(*pMoment, slipAngle) * (target - yawRate);
}

}  // namespace vx
