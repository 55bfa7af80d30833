/*
 * Works out the swing-arm wheel alignment and three layers of rocking laid over a body frame:
 * after hits, over road bumps and during the burn-out. Each layer leaves its rotation in mLayer,
 * which GetBodyMat multiplies onto the frame it is given, while GetBodyVec moves the position. For
 * hits and bumps a step runs PreDrive, then the requests, then PostDrive; PreDrive clears the lift
 * and bump requests, so they have to be repeated every step. The burn-out layer keeps no motion
 * and takes its angles directly.
 */
#include "Zevi/vxCBody_Sub.h"

#include "Zevi/vxCElapse.h"

#include <algorithm>
#include <iterator>
#include <cmath>

namespace vx {

using geo::CAngle;
using geo::CMatrix;
using geo::CVector3;

namespace {

constexpr float DEG_TO_UNITS = 182.04443f;
constexpr float UNITS_TO_DEG = 0.005493164f;

// The swing arm: 150 mm down and 360 mm across from its pivot to the hub.
float const fLenSwing = std::sqrt(150.0f * 150.0f + 360.0f * 360.0f);
// The arm's rest angle, about 22.6 degrees, at which shift and camber are both zero; the arm is
// 390 mm long.
CAngle const aAngBase = CAngle::Wrap(geo::TruncToInt32(std::atan2(150.0f, 360.0f) * CAngle::RAD2ANG));

CAngle Units(float value) {
    return CAngle::Wrap(geo::TruncToInt32(value));
}

// The hit and bump layers' clamps: roll within 18 degrees, pitch from -12 degrees up to 12 degrees
// past the roll's target.
void ClampRollAndPitch(CSway& roll, CSway& pitch, float rollTargetDeg) {
    roll.euler.LimitTh(CAngle(3276));
    pitch.euler.LimitTh(CAngle(-2184), Units((rollTargetDeg + 12.0f) * DEG_TO_UNITS));
}

}  // namespace

void Stroke2WheelAlignment(float* shift, CAngle* camber, float stroke) {
    // The arcsine needs a stroke from -240 to 540 mm. A stroke of 50 gives an arm angle of 14.9
    // degrees, a shift of -17 mm and a camber of (14.9 - 22.6) x -0.45 = 3.5 degrees.
    CAngle const a = Units(std::asin((150.0f - stroke) / fLenSwing) * CAngle::RAD2ANG);
    *shift = 360.0f - fLenSwing * std::cos(a.Rad());
    *camber = Units(static_cast<float>((a - aAngBase).Units()) * -0.45f);
}

void GetWheelAlignment(float* shift, float* camberDeg, float x) {
    CAngle camber;
    float s = 0.0f;
    Stroke2WheelAlignment(&s, &camber, -100.0f * x);
    *shift = s * 0.01f;
    *camberDeg = static_cast<float>(camber.Units()) * UNITS_TO_DEG;
}

void CBodyWrap::Init(SBodyData const& body, SSwayData const& rollData, SSwayData const& pitchData, float dT,
                     float rate, float factor) {
    pBody = &body;
    roll.Init(rollData, dT, rate, factor);
    pitch.Init(pitchData, dT, rate, factor);
    SetFirst();
}

void CBodyWrap::SetFirst() {
    mLayer = CMatrix();
    roll.Clear();
    pitch.Clear();
    vOffset = CVector3();
    fPitchLift = 0.0f;
    fRollLift = 0.0f;
}

void CBodyWrap::PreDrive() {
    fPitchLift = 0.0f;
    fRollLift = 0.0f;
}

void CBodyWrap::RequestPulse(float rollPulse, float pitchPulse) {
    // Pulses add to the speed and so pile up and outlast the step, unlike the lifts, which are
    // replaced.
    roll.euler.fVel += rollPulse;
    pitch.euler.fVel += pitchPulse;
}

void CBodyWrap::RequestLift(float rollLift, float pitchLift) {
    fRollLift = std::clamp(rollLift, -17.0f, 17.0f);
    fPitchLift = std::clamp(pitchLift, -13.0f, 13.0f);
}

void CBodyWrap::SetRate(float rate) {
    roll.euler.fRate = rate;
    pitch.euler.fRate = rate;
}

void CBodyWrap::PostDrive() {
    roll.DriveToTarget(Units(fRollLift * DEG_TO_UNITS));
    pitch.DriveToTarget(Units(fPitchLift * DEG_TO_UNITS));
    ClampRollAndPitch(roll, pitch, fRollLift);
    CAngle const pitchAngle = pitch.euler.aAngle;
    CAngle const rollAngle = roll.euler.aAngle;
    mLayer = EulerMatrix(pitchAngle, CAngle(0), rollAngle);

    SBodyData const& b = *pBody;
    bool const nose = pitchAngle.Units() > 0;
    float const halfTrack = (nose ? b.fTrackR : b.fTrackF) * 0.5f;
    CVector3 const pivot(rollAngle.Units() <= 0 ? halfTrack : -halfTrack, 0.0f, nose ? b.fAxleR : -b.fAxleF);
    // The pivot is one wheel's corner, chosen by the signs of pitch and roll. Taking away its
    // rotated place leaves that corner fixed while the rest of the body rocks about it.
    vOffset = pivot - RotateOnly(mLayer, pivot);
}

void CBump::Init(SSusData const& data, float gravity, float mass, float dT, float rate, float factor) {
    sus.Init(data);
    fGravity = gravity;
    fMass = mass;
    heave = CEulerHelio1D();
    heave.Set(dT, rate, factor, 1.0f / mass);
    SetFirst();
}

void CBump::SetFirst() {
    heave.fPos = 0.0f;
    heave.fVel = 0.0f;
    heave.fAcc = 0.0f;
    fInput = 0.0f;
    fInputPrev = 0.0f;
}

void CBump::Drive(float height, bool airborne) {
    // The inputs move on even in the air, so the first step back on the ground compares with the
    // latest height, not a stale one.
    fInputPrev = fInput;
    fInput = height;
    if (airborne) {
        return;
    }
    float const force = sus.GetForce(heave.fPos - height, (height - fInputPrev) * CElapse::fInvdT + heave.fVel);
    heave.Drive(force - fGravity * fMass);
    if (heave.fPos < sus.pSpring->fBottom) {
        heave.fPos = sus.pSpring->fBottom;
        heave.fVel = std::max(heave.fVel, -sus.pCompression->fRange);
    }
}

bool CBump::GetSEPulse() const {
    return std::fabs(fInput - fInputPrev) > 10.0f;
}

void CBodyBump::Init(SBodyData const& body, SSwayData const& rollData, SSwayData const& pitchData,
                     SSusData const& sus, float gravity, float mass, float dT, float rate, float factor) {
    pBody = &body;
    roll.Init(rollData, dT, rate, factor);
    pitch.Init(pitchData, dT, rate, factor);
    bump.Init(sus, gravity, mass, dT, rate, factor);
    SetFirst();
}

void CBodyBump::SetFirst() {
    mLayer = CMatrix();
    roll.Clear();
    pitch.Clear();
    bump.SetFirst();
    fPitchTarget = fPitchTargetPrev = fRollTarget = fRollTargetPrev = 0.0f;
    std::fill(std::begin(fBump), std::end(fBump), 0.0f);
}

void CBodyBump::PreDrive() {
    fPitchTarget = 0.0f;
    fRollTarget = 0.0f;
    std::fill(std::begin(fBump), std::end(fBump), 0.0f);
}

void CBodyBump::RequestBump(float const heights[4]) {
    for (int i = 0; i < 4; ++i) {
        fBump[i] = std::clamp(heights[i], -350.0f, 350.0f);
    }
}

void CBodyBump::SetRate(float rate) {
    roll.euler.fRate = rate;
    pitch.euler.fRate = rate;
    bump.SetMag(rate);
}

void CBodyBump::PostDrive() {
    SBodyData const& b = *pBody;
    float const w = (b.fTrackF + b.fTrackR) * 0.5f;
    float const l = b.fAxleF + b.fAxleR;
    // The vectors are the wheel rectangle's two diagonals, from wheel 2 to 1 and from 3 to 0, so
    // their cross product points up and takes in the road under all four wheels.
    CVector3 const a(w, fBump[1] - fBump[2], -l);
    CVector3 const c(-w, fBump[0] - fBump[3], -l);
    CVector3 const n = a.Cross(c).Normalized();
    CMatrix plane;
    // On a flat road this X is (-1, 0, 0) and Z is (0, 0, -1): the frame faces backward, and its
    // pitch and roll are subtracted below. The targets must be zero from PreDrive, or the angles
    // would pile up.
    CVector3 const x = CVector3(-n.y, n.x, 0.0f).Normalized();
    plane.SetRow(0, x);
    plane.SetRow(1, n);
    plane.SetRow(2, x.Cross(n));
    geo::CEuler e;
    e.Set(plane, geo::CEuler::ZXY);
    fPitchTarget -= static_cast<float>(e.a[0].Units()) * UNITS_TO_DEG;
    fRollTarget -= static_cast<float>(e.a[2].Units()) * UNITS_TO_DEG;

    bump.Drive((fBump[0] + fBump[1] + fBump[2] + fBump[3]) * 0.25f, false);

    // Part of the target's rate of change goes straight into the speed, before the springs run.
    // With fInvdT at 60, a roll target 3 degrees higher adds 60 x 0.33 x 0.01745 x 3 = 1.04 rad/s.
    roll.euler.fVel += CElapse::fInvdT * 0.33f * 0.017453292f * (fRollTarget - fRollTargetPrev);
    pitch.euler.fVel += CElapse::fInvdT * 0.5f * 0.017453292f * (fPitchTarget - fPitchTargetPrev);

    roll.DriveToTarget(Units(fRollTarget * DEG_TO_UNITS));
    pitch.DriveToTarget(Units(fPitchTarget * DEG_TO_UNITS));
    ClampRollAndPitch(roll, pitch, fRollTarget);
    mLayer = EulerMatrix(pitch.euler.aAngle, CAngle(0), roll.euler.aAngle);
    fPitchTargetPrev = fPitchTarget;
    fRollTargetPrev = fRollTarget;
}

void CBodyBurnOut::Init(SBodyData const& body) {
    pBody = &body;
    SetFirst();
}

void CBodyBurnOut::SetFirst() {
    mLayer = CMatrix();
    vOffset = CVector3();
}

void CBodyBurnOut::Drive(float pitchDeg, float yawDeg, float shift) {
    mLayer = EulerMatrix(Units(pitchDeg * DEG_TO_UNITS), Units(yawDeg * DEG_TO_UNITS), CAngle(0));
    CVector3 const pivot(0.0f, 0.0f, -pBody->fAxleF);
    // The front axle stays put under the rotation, and the shift then slides the body along Z.
    vOffset = pivot - RotateOnly(mLayer, pivot) + CVector3(0.0f, 0.0f, shift);
}

}  // namespace vx
