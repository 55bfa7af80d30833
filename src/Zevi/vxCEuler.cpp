/*
 * Steps velocities, positions and angles from a force or torque. Each Drive reads the parameters
 * set beforehand, derives the new velocity, and moves by the mean of old and new. The limiters
 * work on the results Drive leaves behind, so they belong after it in the same step.
 */
#include "Zevi/vxCEuler.h"

#include <algorithm>

namespace vx {

using geo::CAngle;
using geo::CVector2;

void CEulerHelio1D::Drive(float force) {
    float const h = H();
    fAcc = force * fInvMass;
    // With velocity 10, acceleration 2, h = 0.5 and factor 1, v becomes 11 and the position moves
    // 10.5 x 0.5 = 5.25.
    float const v = fAcc * h + fVel;
    fPos += (v + fVel) * 0.5f * h * fFactor;
    fVel = v;
}

void CEulerHelio2D::Drive(CVector2 const& force) {
    float const h = H();
    vAcc = force * fInvMass;
    CVector2 const v = vAcc * h + vVel;
    vStep = (v + vVel) * (0.5f * h * fFactor);
    vPos = vPos + vStep;
    vVel = v;
    fSpeed = vVel.Length();
}

// Compares against the fSpeed left by Drive and scales the velocity, which keeps its direction.
// The step already taken stays as it is.
void CEulerHelio2D::LimitSpeed(float maxSpeed) {
    if (maxSpeed < fSpeed) {
        vVel = vVel * (maxSpeed / fSpeed);
        fSpeed = maxSpeed;
        vAcc = CVector2();
    }
}

void CEulerGeo1D::Drive(float velocity, float force) {
    float const h = H();
    fAcc = force * fInvMass;
    fVel = fAcc * h + velocity;
    fStep = (fVel + velocity) * 0.5f * h * fFactor;
}

void CEulerGeo2D::Drive(CVector2 const& velocity, CVector2 const& force) {
    float const h = H();
    vAcc = force * fInvMass;
    vVel = vAcc * h + velocity;
    vStep = (vVel + velocity) * (0.5f * h * fFactor);
    fSpeed = vVel.Length();
}

void CEulerGeo2D::LimitSpeed(float maxSpeed) {
    if (maxSpeed < fSpeed) {
        vVel = vVel * (maxSpeed / fSpeed);
        fSpeed = maxSpeed;
        vAcc = CVector2();
    }
}

void CEulerGeoAngle::Drive(float torque) {
    float const h = H();
    fAcc = torque * fInvMass;
    float const w = fAcc * h + fVel;
    fStep = (w + fVel) * 0.5f * h * fFactor;
    fVel = w;
}

// Rate and step are clamped separately because the step came from the mean of two rates, not from
// the final one.
void CEulerGeoAngle::RotLimiter(float maxRate) {
    float const limit = H() * fFactor * maxRate;
    fVel = std::clamp(fVel, -maxRate, maxRate);
    fStep = std::clamp(fStep, -limit, limit);
}

void CEulerHelioAngle::Drive(float torque) {
    float const h = H();
    fAcc = torque * fInvMass;
    float const w = fAcc * h + fVel;
    // The step is truncated to whole angle units, so a turn smaller than one unit in a step leaves
    // the angle unchanged.
    aStep = CAngle::Wrap(geo::TruncToInt32((w + fVel) * 0.5f * h * fFactor * CAngle::RAD2ANG));
    aAngle = aAngle + aStep;
    fVel = w;
}

CAngle CEulerHelioAngle::LimitdTh(float maxRate) {
    fVel = std::clamp(fVel, -maxRate, maxRate);
    float const limit = H() * fFactor * maxRate;
    float const step = aStep.Rad();
    if (step > limit) {
        aStep = CAngle::Wrap(geo::TruncToInt32(limit * CAngle::RAD2ANG));
    } else if (step < -limit) {
        aStep = CAngle::Wrap(geo::TruncToInt32(-limit * CAngle::RAD2ANG));
    }
    return aStep;
}

// max must not be negative: 1000 units keeps the angle within -1000..1000.
void CEulerHelioAngle::LimitTh(CAngle max) {
    if (aAngle.Units() > max.Units()) {
        aAngle = max;
    } else if (aAngle.Units() < -max.Units()) {
        aAngle = -max;
    }
}

void CEulerHelioAngle::LimitTh(CAngle low, CAngle high) {
    if (aAngle.Units() > high.Units()) {
        aAngle = high;
    } else if (aAngle.Units() < low.Units()) {
        aAngle = low;
    }
}

}  // namespace vx
