/*
 * Runs a timed boost and turns its elapsed time into camera, sound, light, body and force values.
 * Drive stores its inputs, starts or restarts the boost on a trigger, and then calls Curves, which
 * reads those fields and writes the outputs. The time advances after Curves, so a new boost is
 * first evaluated at zero. CNitroSwitch counts down the uses and shares no state with CNitro.
 */
#include "Zevi/vxCNitro.h"

#include "Geo/geoCAngle.h"
#include "Zevi/vxCElapse.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr float DEG2UNITS = 182.04445f;
constexpr float BURN = 5.3f;

int16_t Units(float value) {
    return geo::CAngle::Wrap(geo::TruncToInt32(value)).Units();
}

}  // namespace

void CNitroSwitch::Init(int uses) {
    nUses = std::max(0, uses);
}

bool CNitroSwitch::Drive(bool pressed, bool ready) {
    // The button is taken as a level, not an edge: held through two ready calls, it spends two
    // uses. A press while not ready costs nothing.
    if (ready && nUses > 0 && pressed) {
        --nUses;
        return true;
    }
    return false;
}

void CNitro::Reset() {
    fRunTime = 0.0f;
    bOn = false;
    fTime = 0.0f;
    fTimePrev = 0.0f;
    fAccel = 0.0f;
    fSpeed = 0.0f;
    fLateral = 0.0f;
    bAirborne = false;
    fAreaDistance = 0.0f;
    fGoalDistance = 0.0f;
    fShake = 0.0f;
    ClearOutputs();
}

void CNitro::PrepNitro() {
    fTime = 0.0f;
    // With both times at zero, GetOnTrig turns true after the Drive that took the trigger and
    // false again after the next one.
    fTimePrev = 0.0f;
    fShake = 1.0f;
}

void CNitro::ClearOutputs() {
    nCamPitchShake = nCamYawShake = nViewPitchShake = nViewYawShake = 0;
    fCamHeightKick = fCamHeightVib = fViewHeightKick = fViewHeightVib = 0.0f;
    fCamLookDrop = fViewKick = fCamPull = fCamBlur = fCamWobble = fCamRunning = 0.0f;
    bBackFire = false;
    fFireMark = fSmokeAdd = fSoundLevel = 0.0f;
    nSoundPitch = 0;
    fLampBlink = fPitchAdd = fBodyPitch = fBodyRoll = 0.0f;
    // The two factors rest at 1, since zero would cancel whatever they multiply.
    fSpeedFactor = 1.0f;
    fForceFactor = 1.0f;
}

void CNitro::Drive(bool trigger, float pedal, float speed, float lateral, bool airborne, float areaDistance,
                   float goalDistance) {
    fAccel = pedal;
    fSpeed = speed;
    fLateral = lateral;
    bAirborne = airborne;
    fAreaDistance = areaDistance;
    fGoalDistance = goalDistance;
    // A trigger between 5.3 and 5.8 s is ignored although the burn is over. This test comes before
    // the expiry test, so a trigger at 6.5 s or later restarts the boost instead of ending it.
    if (trigger && (!bOn || fTime > 5.8f)) {
        bOn = true;
        PrepNitro();
    }
    if (bOn) {
        if (fTime >= 6.5f) {
            bOn = false;
            ClearOutputs();
        } else {
            Curves();
            fTimePrev = fTime;
            fTime += CElapse::fdT;
        }
    }
    fRunTime += CElapse::fdT;
}

void CNitro::Curves() {
    float const t = fTime;
    float const a = fShake;
    // The decay is per call, not per second, so its length depends on the step rate: ten calls
    // leave about 0.47. The copy taken above lets the first step use the full amplitude.
    fShake *= 0.928f;
    // The boost weakens near the goal: w goes from 1 at 770 m down to 0.66 at 300 m.
    float const w = UnivWedge(fGoalDistance, 300000.0f, 770000.0f, 0.66f, 1.0f);

    float const pitchShake = SqrtSin(7.0f * t) * a * 3.0f * DEG2UNITS;
    float const yawShake = SqrtSin(3.0f * t) * a * 2.5f * DEG2UNITS;
    nCamPitchShake = Units(pitchShake);
    nCamYawShake = Units(yawShake);
    nViewPitchShake = Units(static_cast<float>(nCamPitchShake) * 1.6f);
    nViewYawShake = Units(static_cast<float>(nCamYawShake) * 1.6f);

    float const v = bAirborne ? 0.0f
                              : SqrtSin(13.0f * t) * AreaSplitTri(t, 6.0f, BURN, 1.2f, 0.3f) *
                                    (0.7f * Wedge(fSpeed, 1388.8889f, 0.0f) + 0.3f);
    fCamHeightKick = v * 25.5f;
    fCamHeightVib = v * -37.5f;
    fViewHeightKick = fCamHeightKick;
    fViewHeightVib = fCamHeightVib;
    fCamLookDrop = AreaSplitTri(t, 2.7f, 0.6f, 0.52f, 0.17f) * -650.0f;
    fViewKick = ImpulseLike(t, 0.35f, 0.9f, 0.9f, 3.2f) * -850.0f;
    // The constants make the pieces meet: 700 mm at 0.1 s, and 1800 + 700 = 2500 mm at 5.5 s,
    // where the last piece starts. Change one and its neighbour must follow, or the camera jumps.
    if (t < 0.1f) {
        fCamPull = AreaSin(t, 0.1f, 0.0f) * 700.0f;
    } else if (t < 5.5f) {
        fCamPull = AreaSin(t, 5.5f, 0.1f) * 1800.0f + 700.0f;
    } else {
        fCamPull = Wedge(t, 5.5f, 6.5f) * 2500.0f;
    }
    fCamBlur = AreaSplitTri(t, 6.5f, BURN, 1.3f, 0.4f);
    fCamWobble = SawWave(BURN * t) * Trapezoid(t, 0.45f, 0.9f, BURN, 6.0f) * Wedge(fSpeed, 9722.222f, 0.0f);
    fCamRunning = 1.0f;
    // The first burst comes at any speed; the long one needs more than 1111 mm/s, which is 4 km/h.
    bBackFire = (0.05f < t && t < 0.3f) || (fSpeed > 1111.1111f && 0.67f < t && t < BURN);
    fFireMark = bAirborne ? 0.0f : Trapezoid(t, 0.3f, 0.8f, BURN, 5.6000004f);
    fSmokeAdd = fFireMark * 0.45f;
    if (t < 0.1f) {
        fSoundLevel = 0.0f;
    } else if (t < 0.3f) {
        fSoundLevel = Wedge(t, 0.3f, 0.1f);
    } else if (t < 5.1000004f) {
        fSoundLevel = 0.938f;
    } else if (t < 5.6000004f) {
        fSoundLevel = UnivWedge(t, 5.1000004f, 5.6000004f, 0.938f, 0.69f);
    } else {
        fSoundLevel = UnivWedge(t, 5.6000004f, 6.0f, 0.69f, 0.0f);
    }
    nSoundPitch = geo::TruncToInt32(t < 0.9f ? UnivWedge(t, 0.1f, 0.9f, -12000.0f, 2000.0f)
                                             : UnivWedge(t, 0.9f, 5.0f, 2000.0f, 32000.0f));
    // The blink runs on fRunTime rather than the boost time, so its phase does not restart with a
    // new trigger.
    fLampBlink = (t <= BURN && std::fabs(GetInvFreq(fRunTime / 13.0f)) < 0.54f) ? 0.91f : 0.0f;
    fPitchAdd = Trapezoid(t, 0.45f, 0.6f, BURN, 5.5f);
    float const absLat = std::fabs(fLateral);
    fBodyPitch = (t < BURN ? AreaSplitHalfTri(t, 7.3f, 1.3f, 0.9f, 0.35f) : 0.0f) *
                 std::sqrt(AreaRevSin(absLat, 0.55f, 0.15f)) * 7.5f;
    float const side = fLateral < 0.0f ? -1.0f : 1.0f;
    float const roll = AreaSplitHalfTri(t, 5.8f, BURN, 0.001f, 0.0f) +
                       0.35f * AreaSplitHalfTri(t, 0.5f, 0.2f, 0.001f, 0.0f);
    // The lower clamp keeps a small lateral force from putting a negative number under the square
    // root.
    fBodyRoll = roll * side *
                std::sqrt(std::clamp(absLat - 0.5f - 0.1f * GetInvFreq(fAreaDistance * 8.333333e-6f), 0.0f,
                                     12.345679f)) *
                19.0f;
    // Dividing by the speed makes the gain an added speed of at most about 6667 mm/s rather than a
    // fixed ratio; with the other terms at 1, a speed of 38888.887 gives a factor of 1.171. The
    // threshold keeps the divisor away from zero.
    if (fSpeed > 2777.7778f) {
        fSpeedFactor = 1.0f + Wedge(fSpeed, 38888.887f, 2777.7778f) * AreaSplitTri(t, 6.1000004f, 4.9f, 1.6f, 0.0f) *
                                  6666.6665f * w / fSpeed;
    } else {
        fSpeedFactor = 1.0f;
    }
    // The factor lies between 1.132 and 1.2 for w from 0.66 to 1. The strict lower bound leaves it
    // at 1 in the step of the trigger, when t is still zero.
    fForceFactor = (0.0f < t && t < BURN) ? 1.0f + 0.2f * w : 1.0f;
}

}  // namespace vx
