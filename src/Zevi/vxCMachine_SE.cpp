/*
 * Derives sounds, steering force feedback, effect levels and camera shake from one step of the
 * car's state. Inputs such as revs, pedals, slip, surface and hits are read, and the results go to
 * infoSE, reactive and effect, the last of which the car's display getters read afterwards.
 * soundWork keeps the previous values, ramps and step counter between calls. The filters move by
 * fixed amounts per call, so their timing depends on one call per step. Force feedback is first
 * set to base values and then added to, and the camera shake is driven last, after its requests.
 */
#include "Wraps/vxCSE.h"
#include "Zevi/Area/vxSAreaData.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCMachine.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

int32_t Trunc(float x) {
    return geo::TruncToInt32(x);
}

// Zero takes the negative choice, so a push without a sideways part still gives a kick.
float Side(float x, float positive, float negative) {
    return x > 0.0f ? positive : negative;
}

}  // namespace

void CMachine::Set_SE_Effect_Reactive() {
    SCarSoundWork& sw = soundWork;
    CInfoSEMc& se = infoSE;
    float const r = trans.engine.GetRevRate();
    float const a = ioLast.fAccel;
    float const bs = brakeSw.fRate;
    // Speed scaled so that 86111 mm/s, or 310 km/h, gives 1. It is not clamped, so faster cars go
    // above 1.
    float const vr = fRatedSpeed * 1.1612903e-5f;
    MesFont(0, 0, "acc: %4.2f", a);

    SAreaData const* area = slit.GetArea();
    float const az = slit.GetAZ();
    // With az this bounds the stretch driven in the last step. The gap, zebra and pulse tests take
    // both ends, so that something crossed between two steps is not missed.
    float const azPrev = slit.fOdo_ - slit.fSigmaAZMax;
    float const lateral = slit.fPX;
    int const guard = area != nullptr ? static_cast<int>(area->CheckGuardRail(az, lateral)) : 0;

    bool const up = trans.nGearPrev < trans.nGear;
    fire.Drive(r, a, up);
    turbo.Drive(r, a, up);
    ++sw.nStep;

    bool const airborne = body.bAirborne;
    int gap = 0;
    int zebra = 0;
    // A car in the air crosses no gap or stripe, and without an area there is nothing to ask.
    if (!airborne && area != nullptr) {
        gap = area->CheckGap(az, azPrev);
        zebra = area->CheckZebra(az, azPrev, lateral);
    }

    // Force feedback base and the high-speed shake.
    SReactiveParam& ff = reactive;
    // A load rate of 1 without drift gives 0.36, and full drift lowers that to about 0.245. At a
    // load rate of 0.375 or less the spring is gone.
    ff.fSpring = std::clamp(1.6f * fLoadRate - 0.6f, 0.0f, 1.6f) * 0.36f * (1.0f - 0.32f * std::fabs(fDriftRate));
    ff.fCenter = fDriftRate * fYawGain * 0.75f;
    ff.fViscosity = 0.265f;
    ff.fReflect = 0.0f;
    float const shake = fRatedSpeed > 88888.89f ? 0.037f : (fRatedSpeed > 81666.664f ? 0.03f : 0.0f);
    ff.fCenter += shake * GetInvFreq(slit.fOdo * 0.001f * 0.0015384615f);

    // Engine.
    float const e = engPitchLag.Drive(a);
    se.fRpm = 600.0f * e + 7150.0f * QuadlicCut(r, 0.7f, 1.0f, 0.077419356f) + 1250.0f * nitro.fPitchAdd;
    se.fEngineVol = se.fGain[0];

    // Accelerator and gear events.
    sw.bAccelStatePrev = sw.bAccelState;
    // Two thresholds keep a hovering pedal from firing events repeatedly: it switches on above 0.5
    // and off at 0.3, so 0.4 keeps the present state.
    sw.bAccelState = sw.bAccelState ? a > 0.3f : a > 0.5f;
    bool const changed = sw.bAccelState != sw.bAccelStatePrev;
    se.bAccelOn = changed && sw.bAccelState;
    se.bAccelOff = changed && !sw.bAccelState;
    se.bGearUp = up;
    se.bGearDown = trans.nGear < trans.nGearPrev && trans.nGear != 0;

    // Turbine.
    if (r > sw.fRevSmooth) {
        sw.fRevSmooth += 0.07f * (r - sw.fRevSmooth);
    } else {
        sw.fRevSmooth = r;
    }
    se.turbine.nPitch = Trunc(8000.0f * sw.fRevSmooth) - 11500;
    se.turbine.fVol = se.fGain[2] * AreaSin(sw.fRevSmooth, 0.9f, 0.1f) * (0.25f * a + 0.75f);

    // Air.
    se.air.nPitch = 22000;
    float const da = a - sw.fLastAccel;
    // A pedal rise above 0.05 in one step charges this value, which then fades by 1.4 percent per
    // step. Going from 0 to 0.5 adds 0.65 and gives m of about 0.38.
    sw.fJab = std::clamp((da > 0.05f ? 1.3f * da : 0.0f) + 0.986f * sw.fJab, 0.0f, 2.0f);
    float const m = std::min(1.0f, 0.66f * sw.fJab + 0.33f) * a;
    sw.fAirLevel += std::clamp(m - sw.fAirLevel, -0.05f, 0.05f);
    se.air.fVol = se.fGain[1] * sw.fAirLevel;
    // After an upshift the stored pedal is 0, so a pedal still held down counts as a new press in
    // the next step.
    sw.fLastAccel = up ? 0.0f : a;

    // Rev limit.
    float const slipDeg = static_cast<float>(tireInput.aAngle.Units()) * geo::CAngle::ANG2DEG;
    sw.bRevLimit = r > 0.86f && std::fabs(slipDeg) < 5.0f;
    sw.fRevLimitTime = sw.bRevLimit ? sw.fRevLimitTime + CElapse::fdT : 0.0f;
    sw.fRevLimitLevel = sw.bRevLimit ? UnivWedge(sw.fRevLimitTime, 0.3f, 2.3f, 0.77f, 0.47f) : 0.0f;

    // Brake.
    sw.bBrakeOn = bs > 0.01f;
    se.brake.nPitch = Trunc(3000.0f * vr) + 1000;
    // Reaches full level after 15 steps of braking and falls to 0 at once on release.
    sw.fBrakeRamp = sw.bBrakeOn ? std::min(1.0f, sw.fBrakeRamp + 0.07f) : 0.0f;
    float const dbs = bs - sw.fLastBrakeSw;
    sw.fBrakePress = std::min(1.0f, 0.984f * sw.fBrakePress + (dbs > 0.05f ? 10.0f * dbs : 0.0f));
    sw.fLastBrakeSw = bs;
    se.brake.fVol = (0.2f * sw.fBrakePress + 0.8f) * se.fGain[5] * sw.fBrakeRamp *
                    Wedge(fRatedSpeed, 27777.777f, 2777.7778f);

    // Wheel spin: the slip angle in half turns, folded so that sliding backwards counts as sideways.
    float s = 2.0f * static_cast<float>(tireInput.aAngle.Units()) / 32768.0f;
    if (s > 1.0f) {
        s = 2.0f - s;
    } else if (s < -1.0f) {
        s = -2.0f - s;
    }
    s = std::fabs(s);
    float const q = std::sqrt(Wedge(s, 0.15f, 0.001f)) * 0.91f;
    float u = 0.02f * a * Wedge(s, 0.42f, 0.21f) + q;
    int32_t target = Trunc(3000.0f * s) + Trunc(7500.0f * Wedge(s, 0.21f, 0.025f)) +
                     Trunc(6000.0f * a * Wedge(s, 0.42f, 0.21f)) - 1000;
    float const slip = tireInput.fSlip;
    if (trans.nGear == 1) {
        u = (u + UnivWedge(-slip, 0.15f, 0.35f, 0.52f, 0.88f)) * fSpeedRate7;
        target = std::clamp(Trunc(UnivWedge(-slip, 0.0f, 1.0f, 1600.0f, 14000.0f)) + target, 0, 29000);
    }
    // Moves a tenth of the way per step. Truncation stops it once the difference is below 10.
    sw.nSpinPitch += Trunc(0.1f * static_cast<float>(target - sw.nSpinPitch));
    se.spin.nPitch = sw.nSpinPitch;
    se.spin.fVol = std::clamp(std::clamp(u, 0.0f, 1.0f) * fSpeedRate7, 0.0f, 1.0f);
    // In this state the start sequence supplies volume and pitch. The filtered pitch above has
    // still been updated, so it carries on from there afterwards.
    if (trans.nState == CTransmission::STATE_OFF) {
        se.spin.fVol = start.fRevVolume;
        se.spin.nPitch = Trunc(start.fRevPitch);
    }

    // Smoke.
    float const k = Wedge(-slip, 0.2f, 0.15f);
    float const W = 9.0f * (s - 0.05f) + 0.3f * k;
    float const F = nSmokeKind < 2 ? W : 2.0f * (s - 0.1f);
    // Body roll shifts smoke between the sides: with b = 0.1, a level of 0.5 becomes 0.55 and
    // 0.45.
    float const b = 0.2f * body.roll.fOut;
    effect.fSmoke[0] = std::clamp((1.0f + b) * F, 0.0f, 1.0f);
    effect.fSmoke[1] = std::clamp((1.0f - b) * F, 0.0f, 1.0f);
    effect.fSmoke[2] = std::clamp((1.0f + b) * W, 0.0f, 1.0f);
    effect.fSmoke[3] = std::clamp((1.0f - b) * W, 0.0f, 1.0f);
    // A wheel off the ground makes no smoke, whatever the slip says.
    for (int i = 0; i < 4; ++i) {
        if (!body.bTouch[i]) {
            effect.fSmoke[i] = 0.0f;
        }
    }

    // Rear marks and rear speed levels.
    float const y = Wedge(-slip, 0.63f, 0.17f);
    // The tuning value caps the marks: 0 allows 0.1, 9 allows 0.55 and 18 allows the full 1.
    float const limit = std::clamp(static_cast<float>(nTuneA) / 18.0f * 0.9f + 0.1f, 0.0f, 1.0f);
    float const t = fRatedSpeed < 2777.7778f ? 0.0f : std::clamp(y, 0.0f, limit);
    effect.fRearMark[2] = std::clamp((1.0f + b) * t, 0.0f, 1.0f);
    effect.fRearMark[3] = std::clamp((1.0f - b) * t, 0.0f, 1.0f);
    for (int i = 2; i < 4; ++i) {
        float const level = body.bTouch[i] ? fSpeedRate65 : 0.0f;
        effect.fRearSpeed[i] = level;
        effect.fRearSpeed2[i] = level;
    }

    // Turbine one-shot and after-fire.
    se.shotTurbine.bTrig = turbo.bBlowOff;
    se.shotTurbine.fVol = se.fGain[4];
    se.afterFire.bTrig = fire.GetFire();
    se.afterFire.fVol = se.fGain[3];
    se.afterFire.nPitch = se.nValue;
    effect.bAfterFire = se.afterFire.bTrig;

    // Road loop.
    sw.nSurfacePrev = sw.nSurface;
    // The larger surface number wins when the bank contact and the area disagree. Being airborne
    // overrides both.
    int kind = touch.nBankKindMax;
    if (area != nullptr) {
        kind = std::max(kind, area->CheckSurface(az, lateral));
    }
    if (airborne) {
        kind = 0;
    }
    float rm = 0.0f;
    int32_t roadPitch = 0;
    switch (kind) {
    case 1:
        roadPitch = Trunc(8000.0f * vr - 4000.0f);
        rm = 0.857f * fSpeedRate7;
        break;
    case 3:
        roadPitch = Trunc(7500.0f * vr - 6500.0f);
        rm = 0.985f * fSpeedRate7;
        break;
    case 2:
        roadPitch = Trunc(4500.0f * vr - 500.0f);
        rm = 0.967f * fSpeedRate7;
        sw.nIronStep = sw.nStep;
        break;
    case 4:
        roadPitch = Trunc(4500.0f * vr + 17500.0f);
        rm = 0.937f * fSpeedRate7;
        break;
    // Kind 5 also ends here with a silent loop. It is heard as the repeated road gap shots below.
    default:
        break;
    }
    // After leaving surface 2 its sound fades out over 75 steps instead of breaking off; 30 steps
    // later the factor is 0.6. Storing 2 as the current surface keeps this branch active in the
    // next step, and it overrides whatever surface came after.
    if (sw.nSurfacePrev == 2 && kind != 2 && sw.nStep - sw.nIronStep < 75) {
        kind = 2;
        se.road.fVol = std::min(1.0f, static_cast<float>(sw.nIronStep - sw.nStep + 75) * 0.013333334f) * fSpeedRate7 *
                       0.967f;
        roadPitch = Trunc(4500.0f * vr - 500.0f);
    } else {
        se.road.fVol = rm;
    }
    se.road.nPitch = roadPitch;
    sw.nSurface = kind;
    se.nSurfacePrev = sw.nSurfacePrev;
    se.nSurface = kind;

    // Road gap.
    se.roadGap = SSEShot();
    // On this surface the interval pulses replace the shot for a real gap, though a real gap still
    // shakes the steering and camera below.
    if (kind == 5) {
        if (SPathInfo2{azPrev, az}.CheckIntervalPulse(4500.0f) != 0) {
            se.roadGap.bTrig = true;
            se.roadGap.fVol = std::clamp(0.038f * vr + 0.95f, 0.0f, 1.0f);
            se.roadGap.nPitch = Trunc(3500.0f * vr) - 2500;
        }
    } else if (gap != 0) {
        se.roadGap.bTrig = true;
        se.roadGap.fVol = std::clamp(0.45f * vr + 0.35f, 0.98f, 1.0f);
        se.roadGap.nPitch = Trunc(8500.0f * vr) - 7000;
    }

    // Zebra stripe.
    se.zebra = SSEShot();
    if (zebra != 0) {
        se.zebra.bTrig = true;
        se.zebra.fVol = std::clamp(0.035f * vr + 0.87f, 0.0f, 1.0f);
        se.zebra.nPitch = Trunc(9000.0f * vr) + 9000;
    }

    // Steering shake on gaps and zebras.
    float o = 0.0f;
    if (gap != 0) {
        o = 0.07f * Wedge(vr, 0.8f, 0.3f) + 0.21f;
    } else if (zebra != 0) {
        o = 0.11f * Wedge(vr, 0.7f, 0.3f) + 0.2f;
    }
    // The kick's sign follows the steering, and a centred wheel counts as negative.
    if (!(ioLast.fSteer > 0.0f)) {
        o = -o;
    }
    ff.fReflect += o;

    if (zebra != 0) {
        float const c = 0.15f * vr + 0.15f;
        camEff.Request(c, 0.5f * c, 0.9f, 30.0f, 10.0f);
    }
    if (gap != 0) {
        float const c = 0.17f * vr + 0.18f;
        camEff.Request(c, 0.5f * c, 0.9f, 30.0f, 10.0f);
    }

    SHitPushBack const& wall = hit.hpWall;
    SHitPushBack const& car = hit.hpCar;
    bool const wallHit = wall.bHit != 0;
    bool const carHit = car.bHit != 0;

    // Wall loop and the two emitters.
    se.wall.fVol = (wallHit && wall.bHitPrev != 0) ? 0.82f * fSpeedRate65 : 0.0f;
    se.wall.nPitch = -500;
    float const speedScale = multi.m[0] * band.fRate;
    effect.wall.vPos = wall.vContact + geo::CVector3(0.0f, 450.0f, 0.0f);
    effect.wall.vVel = vVel * speedScale;
    effect.wall.fLevel = (wallHit && guard != 1) ? fSpeedRate65 : 0.0f;
    effect.car.vPos = car.vContact;
    effect.car.vVel = car.vScrape;
    effect.car.fLevel = carHit ? fSpeedRate65 : 0.0f;
    // The car emitter is shared: a landing replaces the values just set for a car hit.
    if (body.bLanding) {
        effect.car.vPos = body.GetScratchPos();
        effect.car.vVel = vVel * (speedScale * 0.5f);
        effect.car.fLevel = 0.66f;
    }

    // Landing and pavement bump.
    se.landing = SSEShot();
    // Fires only on the step in which the suspension bottoms out. Falling at 1000 mm/s gives d =
    // 0.5, volume 0.92 and pitch 750.
    if (sus.bBottom && !sus.bBottomPrev) {
        float const d = std::min(1.0f, -0.0005f * vLocalVel.y);
        se.landing.bTrig = true;
        se.landing.fVol = std::min(1.0f, 0.16f * d + 0.84f);
        se.landing.nPitch = Trunc(7500.0f * d - 3000.0f);
    }
    se.bump.bTrig = bodyBump.bump.GetSEPulse();
    se.bump.fVol = 1.0f;
    se.bump.nPitch = Trunc(14500.0f * vr - 8000.0f);

    // Wall and car hit one-shots.
    se.nWallKind = guard;
    int32_t const hitPitch = Trunc(10000.0f * vr) - 3000;
    se.wallHit = SSEShot{false, 0.0f, hitPitch};
    se.hardWall = SSEShot{false, 0.0f, hitPitch};
    se.carHit = SSEShot{false, 0.0f, hitPitch};
    if (wallHit) {
        // A hit triggers one of the two wall shots, never both.
        if (wall.fPBSpeed > 20000.0f) {
            se.hardWall.bTrig = true;
            se.hardWall.fVol = 0.93f;
        } else {
            se.wallHit.bTrig = true;
            se.wallHit.fVol = (0.123f * AreaSin(wall.fPBSpeed, 15000.0f, 0.0f) + 0.79f) * fSpeedRate65;
        }
    }

    se.bNitroStart = nitro.GetOnTrig();
    se.bNitroEnd = nitro.GetExpireTrig();
    se.nitro2.fVol = nitro.fSoundLevel;
    se.nitro2.nPitch = nitro.nSoundPitch;
    se.fNitro4Vol = nitro.fLampBlink;
    se.bWAccel = wAccel.GetOnTrig();

    // At 72 km/h or less, hits do not shake the camera.
    if (fRatedSpeed > 20000.0f) {
        if (wallHit) {
            float const c = 0.0001f * wall.fPBSpeed + 0.7f;
            camEff.Request(c, 0.4f * c, 0.9f, 30.0f, 10.0f);
        }
        if (carHit) {
            float const c = 0.0001f * car.fPBSpeed + 0.9f;
            camEff.Request(0.7f * c, c, 0.9f, 10.0f, 32.0f);
        }
    }

    bool newContact = false;
    if (carHit) {
        int32_t const n = sw.nStep;
        // Another partner, or more than 27 steps without a hit, counts as a new contact. This has
        // to be decided before the last step and partner are overwritten below.
        newContact = car.nPartnerId != sw.nCarHitPartner || n - sw.nCarHitLast > 27;
        if (newContact) {
            sw.nCarHitStart = n;
        }
        // The hit weakens by 1/45 per step of lasting contact and reaches its floor of 0.4 after
        // 27 steps.
        float const f = std::clamp(1.0f - static_cast<float>(n - sw.nCarHitStart) * 0.022222223f, 0.4f, 1.0f);
        sw.nCarHitLast = n;
        sw.nCarHitPartner = car.nPartnerId;
        se.carHit.bTrig = true;
        se.carHit.fVol = 0.14f * f * AreaSin(car.fPBSpeed, 13000.0f, 0.0f) + 0.81f;
        se.carHit.nPitch = Trunc(12000.0f * vr) - 5000;
    }

    if (wallHit) {
        // The impulse is turned into the car's plane frame so that the sign of x tells the side. A
        // first wall touch kicks with 0.5, a continuing one with 0.2.
        geo::CVector3 const w = RotateOnly(mPlaneInv, wall.vImpulse);
        float const kick = wall.bHitPrev != 0 ? 0.2f : 0.5f;
        ff.fReflect += Side(w.x, -kick, kick) * fSpeedRate65;
    }
    if (carHit) {
        geo::CVector3 const w = RotateOnly(mPlaneInv, car.vImpulse);
        // A lasting contact shifts the centre and adds a small opposite kick, while a new one
        // gives a single strong kick.
        if (!newContact) {
            ff.fCenter += Side(w.x, 0.19f, -0.19f);
            ff.fReflect += Side(w.x, -0.14f, 0.14f);
        } else {
            ff.fReflect += Side(w.x, -0.53f, 0.53f);
        }
    }
    // Comes last so that the requests made above are already known when the shake is driven.
    camEff.Drive();
}

}  // namespace vx
