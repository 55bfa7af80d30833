/*
 * Recognises a double tap of the accelerator and plays a timed set of camera, back-fire, smoke and
 * body effects. CWAccelSwitch is a state machine that reports the moment the second press
 * completes; CWAccel restarts its clock on a trigger and evaluates every curve at that clock's
 * time. Both advance by the shared step time CElapse::fdT, so each should be driven once per step.
 */
#include "Zevi/vxCWAccel.h"

#include "Geo/geoCAngle.h"
#include "Zevi/vxCElapse.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// Sine of a phase in radians, wrapped through the 16-bit angle.
float WrappedSin(float radians) {
    return std::sin(geo::QuantizeRad(radians));
}

}  // namespace

void CWAccelSwitch::Reset() {
    nState = 0;
    nStatePrev = 0;
    fTime = 0.0f;
}

bool CWAccelSwitch::Drive(float pedal, bool boostIdle) {
    nStatePrev = nState;
    int next = nState;
    switch (nState) {
    case 0:
        if (pedal < 0.77f) next = 1;
        break;
    case 1:
        // The minimum of 0.05 s rejects pedal flicker, and the first press must go almost to the
        // floor, while the second one only has to pass 0.77.
        if (fTime > 0.05f && pedal > 0.97f) next = 2;
        break;
    case 2:
        if (fTime > 0.35f) {
            next = 0;
        } else if (fTime > 0.05f && pedal < 0.77f) {
            next = 3;
        }
        break;
    case 3:
        if (fTime > 0.25f) {
            next = 0;
        } else if (fTime > 0.05f && pedal > 0.77f) {
            next = 4;
        }
        break;
    default:
        // State 4 has no time limit: no new tap is detected until the caller reports the boost
        // idle.
        if (boostIdle) next = 0;
        break;
    }
    if (next != nState) {
        nState = next;
        // The step that enters a state already counts towards its time.
        fTime = CElapse::fdT;
    } else {
        fTime += CElapse::fdT;
    }
    return nStatePrev == 3 && nState == 4;
}

void CWAccel::Reset() {
    bActive = false;
    fTime = 0.0f;
    fTimePrev = 0.0f;
    fAccel = 0.0f;
    fLateral = 0.0f;
    fAirborne = 0.0f;
    fAreaDistance = 0.0f;
    ClearOutputs();
}

void CWAccel::ClearOutputs() {
    fCamPitchKick = 0.0f;
    fCamPull = 0.0f;
    bBackFire = false;
    fRearSmokeAdd = 0.0f;
    fFrontSmokeAdd = 0.0f;
    fBodyPitch = 0.0f;
    fBodyRoll = 0.0f;
}

void CWAccel::Drive(bool trigger, float pedal, float lateral, bool airborne, float areaDistance) {
    fAccel = pedal;
    fLateral = lateral;
    fAirborne = airborne ? 1.0f : 0.0f;
    fAreaDistance = areaDistance;
    // A trigger during a running boost restarts the curves from zero.
    if (trigger) {
        bActive = true;
        fTime = 0.0f;
        fTimePrev = 0.0f;
    }
    if (!bActive) {
        return;
    }
    float const t = fTime;
    if (t > 3.9f) {
        bActive = false;
        // Without this the last values would stay in the outputs, since later steps return early.
        ClearOutputs();
        return;
    }
    constexpr float END_SWAY = 2.8000002f;
    fCamPitchKick = AreaSplitHalfTri(t, 1.9f, 1.5f, 1.0f, 0.25f) * -561.0f;
    if (!airborne && t > END_SWAY) {
        // END_SWAY is both the start time of this shake and a factor of its frequency, so changing
        // it alters both.
        fCamPitchKick += (1.0f - AreaSin(t, 3.9f, END_SWAY)) *
                         WrappedSin((t - END_SWAY) * END_SWAY * geo::CAngle::PIF2) * 255.0f;
    }
    fCamPull = AreaSplitTri(t, 3.9f, 2.8f, 2.75f, 0.0f) * 2000.0f - 220.0f * Trapezoid(t, 0.0f, 3.74f, 3.74f, 3.9f);
    static constexpr bool PATTERN[10] = {false, true, false, true, true, false, true, false, true, false};
    // Slots of 0.3 s: t = 0.5 gives slot 1, which fires. From 2.7 s on the last slot keeps it off.
    int const slot = std::clamp(geo::TruncToInt32(t * 3.3333333f), 0, 9);
    bBackFire = PATTERN[slot];
    fRearSmokeAdd = airborne ? 0.0f : Trapezoid(t, 0.0f, 0.1f, 0.4f, 0.65f) * 0.45f;
    fFrontSmokeAdd = airborne ? 0.0f : Trapezoid(t, 0.3f, 0.4f, 0.4f, 0.6f) * 0.1f;
    float const absLat = std::fabs(lateral);
    // A swing with a period of 0.67 s that fades linearly to nothing at 2.8 s.
    float const sway = 2.2f * WrappedSin(t * 1.4925373f * 6.28f) * std::clamp(1.0f - t * 0.35714287f, 0.0f, 1.0f);
    float const lift = 7.5f * (t < 2.8f ? AreaSplitHalfTri(t, 3.35f, 0.4f, 0.4f, 0.0f) : 0.0f);
    fBodyPitch = std::sqrt(AreaRevSin(absLat, 0.55f, 0.15f)) * (sway + lift);
    float const side = lateral < 0.0f ? -1.0f : 1.0f;
    // No roll up to a lateral value of 0.5; at 0.75 the root is 0.5 and the peak factor 9. The
    // lower clamp keeps the root's argument from going negative.
    fBodyRoll = AreaSplitHalfTri(t, 3.5f, 3.1f, 0.55f, 0.15f) * side *
                std::sqrt(std::clamp(absLat - 0.5f, 0.0f, 12.345679f)) * 18.0f;
    // After the first step fTimePrev is still 0 while fTime is not, which is what GetOnTrig
    // detects for that one step.
    fTimePrev = t;
    fTime = t + CElapse::fdT;
}

}  // namespace vx
