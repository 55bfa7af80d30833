/*
 * Moves one car through a race step on a local frame, mPlane, whose y row is the road normal and
 * whose -z points forward. PreDrive turns the inputs and the tyre, drag and slope forces into a
 * velocity and a step in that frame and moves the car; PostDrive refits the frame to the road and
 * builds the displayed poses. HitReaction and WallReaction apply collisions, changing the world
 * velocity vVel and its local copy vLocalVel together. Init and then SetFirstPos have to run
 * before the first step, since PreDrive starts from the frame, velocity and integrator values they
 * leave.
 */
#include "Zevi/vxCMachine.h"

#include "Zevi/vxCElapse.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

float Sign(float x) {
    return x < 0.0f ? -1.0f : (x > 0.0f ? 1.0f : 0.0f);
}

geo::CMatrix Transposed(geo::CMatrix const& m) {
    // For a rotation the transpose is the inverse. The translation row is cleared, so the result
    // suits directions, not points.
    geo::CMatrix t = m;
    t.Transpose();
    t.SetRow(3, geo::CVector3());
    return t;
}

// Rotation about the y axis by a yaw in radians, as a 16-bit angle.
geo::CMatrix YawMatrix(float radians) {
    geo::CMatrix r;
    r.Set(geo::CAngle::FromRad(radians), 1, geo::CVector3());
    return r;
}

}  // namespace

CPlain CMachine::GroundPlane() const {
    CPlain plane;
    plane.vNormal = touch.vNormal;
    plane.vPoint = touch.vCentre;
    return plane;
}

void CMachine::Init(int16_t vehicleId, SSettingSet const& set, CAreaProcessorBase& proc, EHitReaction eHit,
                    EWallReaction eWall, int nitroUses, bool reverseOK) {
    float const dT = CElapse::fBasedT;
    eHitReaction = eHit;
    eWallReaction = eWall;
    bReverseOK = reverseOK;
    nVehicleId = vehicleId;
    nCarId = set.nCarId;
    nSetFrameRate = set.env.nFrameRate;
    fSetFrameSec = set.env.fdT;
    fGravity = set.env.fGravity;
    fSlopeHoldSpeed = set.env.fSlopeHoldSpeed;
    pPower = &set.power;
    pBody = &set.body;
    nSmokeKind = set.nSoundKind;
    nTuneA = set.nTopStep;
    nTuneB = set.nSecondStep;
    fYawGain = set.fYawGain;
    fLoadBlend = std::clamp(set.fLoadBlend, 0.0f, 1.0f);
    fAntiStallFull = std::clamp(set.fAntiStallFull, 0.0f, 1.0f);
    fAntiStallIdle = std::clamp(set.fAntiStallIdle, 0.0f, 1.0f);
    fSlopeLongFactor = set.fSlopeFactor;
    fCamDistance = 5000.0f + set.fCamDistance;
    // Uses the distance computed just above, so the order matters: with zero settings the distance
    // is 5000 and the height 1400 + 400 = 1800.
    fCamHeight = 1400.0f + set.fCamHeight + 0.08f * fCamDistance;
    fCamLookHeight = 800.0f + set.fCamLook;

    multi.Init(set.tune, set.power);
    hit.Init(vehicleId, set.nCarId, set.hitBox);
    band.Init(set.band, 1);
    pDrag = set.fDrag;
    pAero = set.fAero;
    pSus = &set.sus;
    sus.Init(set.sus);
    tire.Init(set.tire);

    trans.Init(set.engine, set.wheel, set.gear, set.bAutomatic, dT);
    brake.Init(set.brake);
    brakeSw.Reset();
    autoAccel.Reset();
    accelLag.Reset();
    engPitchLag.Reset();

    float const bottom = set.sus.spring.fBottom;
    float const top = set.sus.spring.fTop;
    body.Init(set.body, bottom, top, set.wheel.fRadius, set.sway, set.sway, dT, 1.0f, 1.0f);
    bodyView.Init(set.body, bottom, top, set.wheel.fRadius, set.sway, set.sway, dT, 1.0f, 1.0f);
    bodyBump.Init(set.body, set.sway, set.sway, set.sus, fGravity, set.body.fMass, dT, 1.0f, 1.0f);
    bodyWrap.Init(set.body, set.sway, set.sway, dT, 1.0f, 1.0f);
    bodyBurnOut.Init(set.body);

    pSteerResponse = set.fSteerResponse;
    pYawLimit = &set.yawLimit;
    handling.Init(set.counterDrift, set.counterPower, set.counterBraking, set.moment, set.steer);
    pAntiStallData = set.fAntiStall;
    pMuRateData = set.fMuRate;
    pRoadAidData = set.fRoadAid;

    float const* p = set.power.fValue;
    float const invMass = 1.0f / set.body.fMass;
    eulerV = CEulerGeo1D();
    eulerV.Set(dT, p[3], p[2], invMass);
    eulerP = CEulerGeo2D();
    eulerP.Set(dT, p[1], p[0], invMass);
    eulerY = CEulerGeoAngle();
    // The yaw integrator gets 1 where the others get the inverse mass, so the moment DriveYaw
    // passes in is not divided by the car's mass.
    eulerY.Set(dT, p[1], p[0], 1.0f);

    slit.Init(proc);
    touch.Init();

    ClearOutputs();
    camSway.Init(set.camSway);
    infoSE.Init(set.bSoundFlag1, set.bSoundFlag2);
    infoSE.Config(0.8f, 0.94f, 0.975f, 1.0f, 1.0f, 0.91f, 0);

    int const n = set.nTurbo;
    // Maps the setting to four stages: 0 or less gives 0, 1 to 3 give 1, 4 to 6 give 2, and 7 or
    // more gives 3.
    turbo.Init(n <= 0 ? 0 : (n < 4 ? 1 : (n < 7 ? 2 : 3)));
    fire.Init();

    passing.Init(0.999f);
    wAccelSw.Reset();
    nitroSw.Init(nitroUses);
    paceMaker[0].Init(nTuneA, nTuneB);
    // The second pace maker uses at least step 13 for both tunes. WallReaction takes its speed as
    // the mark above which the car counts as fast.
    paceMaker[1].Init(std::max(13, static_cast<int>(nTuneA)), std::max(13, static_cast<int>(nTuneB)));
}

void CMachine::ClearOutputs() {
    effect = SCarEffectValues();
    soundWork = SCarSoundWork();
    reactive = SReactiveParam();
    effectFlags.Clear();
}

void CMachine::SetFirstPos(SAreaData const* area, float odo, float px, float startSpeed) {
    SFirstPoint pt;
    pt.nAreaCur = 0;
    pt.pArea = area;
    pt.fAZ = odo;
    pt.fSigmaAZMax = 0.0f;
    pt.fPX = px;
    SetFirstPos(pt, startSpeed);
}

void CMachine::SetFirstPos(SFirstPoint const& pt, float startSpeed) {
    brakeSw.Reset();
    autoAccel.Reset();
    accelLag.Reset();
    engPitchLag.Reset();
    wAccel.Reset();
    wAccelSw.Reset();
    nitro.Reset();
    start.SetFirst();

    slit.SetFirst(pt);

    // The half turn makes the car's -z axis, its forward direction, point along the course.
    mPlane.Set(slit.aPhi - geo::CAngle::Wrap(32768), 1, geo::CVector3());
    mPlaneInv = Transposed(mPlane);
    geo::CVector3 const coursePoint(slit.vPos.x, slit.fY, slit.vPos.z);
    touch.SetFirst(mPlane, coursePoint);

    // The car starts one hub height above the contact centre, measured along the road normal
    // rather than straight up.
    vPos = touch.vCentre + mPlane.Row(1) * pBody->fHubHeight;
    vPrevPos = vPos;
    vVel = geo::CVector3();

    body.SetFirst(mPlane, vPos);
    bodyView.SetFirst(mPlane, vPos);
    bodyWrap.SetFirst();
    bodyBump.SetFirst();
    bodyBurnOut.SetFirst();

    // Needs the body poses set above, and replaces mPlane with the plane fitted under them. It
    // also derives vLocalVel from vVel, so the start speed can only be set afterwards, and the
    // bodies are placed a second time on the new plane.
    SetNextSystem();

    vLocalVel = geo::CVector3(0.0f, 0.0f, -startSpeed / (multi.m[0] * band.fRate));
    vVel = RotateOnly(mPlane, vLocalVel);
    vStep = geo::CVector3();
    fHeightStep = 0.0f;

    body.SetFirst(mPlane, vPos);
    bodyView.SetFirst(mPlane, vPos);
    mBodyDisp = body.mBody;
    vBodyDisp = body.vPos;
    mBodyView = bodyView.mBody;
    vBodyView = bodyView.vPos;

    fSpeed = geo::CVector2(vLocalVel.z, vLocalVel.x).Length();
    fRatedSpeed = fSpeed * multi.m[0];
    fSpeedRate65 = std::clamp(5.538462e-5f * fRatedSpeed, 0.0f, 1.0f);
    fSpeedRate7 = std::clamp(0.00051428576f * fRatedSpeed, 0.0f, 1.0f);

    eulerV.fVel = 0.0f;
    eulerV.fAcc = 0.0f;
    eulerV.fStep = 0.0f;
    // Plane vectors are built with z first and x second, here and in the rest of the code.
    // PreDrive reads the integrator's speed before its first Drive, so the start speed has to be
    // in it already.
    eulerP.vVel = geo::CVector2(vLocalVel.z, vLocalVel.x);
    eulerP.vStep = eulerP.vVel * (eulerP.fdT * eulerP.fRate * eulerP.fFactor);
    eulerP.vAcc = geo::CVector2(0.0f, 0.0f);
    eulerP.fSpeed = eulerP.vVel.Length();
    eulerY.fVel = 0.0f;
    eulerY.fStep = 0.0f;
    eulerY.fAcc = 0.0f;

    trans.SetFirst(fSpeed);

    fSteer = 0.0f;
    fLoadRate = 1.0f;
    fDriftRate = 0.0f;
    hit.SetFirstPos(mBodyDisp, vBodyDisp);
    bReverseLimited = false;
    camEff.SetFirst();
    fRoadRadius = 0.0f;
    band.Reset();
}

void CMachine::SetBoost() {
    // One common rate scales each subsystem on top of its own multiplier. The nitro factor goes
    // into the motion along the plane only, not into yaw or vertical motion.
    float const r = band.fRate * CElapse::fMul;
    trans.SetMul(multi.m[6] * r);
    eulerP.fRate = multi.m[5] * r * nitro.fSpeedFactor;
    eulerY.fRate = multi.m[7] * r;
    eulerV.fRate = multi.m[8] * r;
    float const bodyRate = multi.m[9] * r;
    body.SetRate(bodyRate);
    bodyView.SetRate(bodyRate);
    bodyWrap.SetRate(bodyRate);
    bodyBump.SetRate(bodyRate);
    bodyBump.bump.SetMag(bodyRate);
}

float CMachine::DriveBump() {
    // The damping speed is the height change caused by the road, converted to a rate, plus the
    // car's own vertical speed; SetNextSystem keeps these two apart.
    float const force = sus.GetForce(fHeight - pBody->fHubHeight, fHeightStep * CElapse::fInvdT + vLocalVel.y);
    // The matrix element is the vertical part of the road normal: 1 on a flat road, so the full
    // weight acts, and less on a slope.
    eulerV.Drive(vLocalVel.y, force - mPlaneInv.m[1][1] * fGravity * pBody->fMass);
    return force;
}

void CMachine::MoveBodies(geo::CVector3 const& d) {
    // The physics position and both bodies have to shift by the same amount, or the drawn car
    // would come away from the simulated one.
    vPos = vPos + d;
    body.vPos = body.vPos + d;
    bodyView.vPos = bodyView.vPos + d;
}

void CMachine::PreDrive(CIOBase const& io) {
    ioLast = io;
    brakeSw.Drive(io.bBrakeSw);
    passing.Drive(false);
    SetBoost();
    vPrevPos = vPos;

    float const v = eulerP.fSpeed;
    float const lift = pAero[0] + pAero[1] * v + pAero[2] * v * v;
    float const force = DriveBump();

    float const w = Weight();
    float const a = AreaSin(force, w, 0.0f) * w;
    float const b = LimiterSmooth(force, w, 1.15f * w);
    // A blend of 0 takes the first load curve and 1 the second. The aerodynamic part is added for
    // the tyres only and does not enter fLoadRate.
    float const load = a + (b - a) * fLoadBlend;
    fLoadRate = load / w;
    DriveYaw(lift + load, std::clamp(fLoadRate, 0.0f, 1.6f));

    vPos = vPos + RoadSidePush() * CElapse::fdT;

    // Reads the road radius and the yaw step that DriveYaw has just computed, so it cannot move
    // above that call.
    float yaw = RoadDirect(fRoadRadius) + eulerY.fStep;
    if (!bReverseOK) {
        yaw += AntiReverse();
    }

    // Velocity and step were computed in the frame as it stood at the start of the step, so they
    // are turned into world axes before the yaw below rotates that frame.
    vVel = RotateOnly(mPlane, geo::CVector3(eulerP.vVel.x, eulerV.fVel, eulerP.vVel.z));
    vStep = RotateOnly(mPlane, geo::CVector3(eulerP.vStep.x, eulerV.fStep, eulerP.vStep.z));
    // No double-accel push along vStep: no table gives its distance, and a guessed one would move
    // every car that uses the aid.
    vPos = vPos + vStep;

    mPlane = mPlane.GetMul(YawMatrix(yaw));
    mPlane.SetRow(3, geo::CVector3());
    mPlaneInv = Transposed(mPlane);

    bReverseLimited = false;
    if (!bReverseOK) {
        geo::CVector3 correction;
        bReverseLimited = slit.LimitReverse(&correction, vPos, 30000.0f, 13888.889f) != 0;
        MoveBodies(correction);
        if (bReverseLimited) {
            eulerP.LimitSpeed(13888.889f);
        }
    }

    float k1 = 0.0f;
    float k2 = start.fStartPitch;
    // Nitro takes precedence over the double-accel aid, and without either only the start pitch
    // applies. The second body is given zeros below, so it does not lean with any of them.
    if (nitro.IsOn()) {
        k1 = nitro.fBodyRoll;
        k2 = nitro.fBodyPitch;
    } else if (wAccel.bActive) {
        k1 = wAccel.fBodyRoll;
        k2 = wAccel.fBodyPitch;
    }
    CPlain const plane = GroundPlane();
    body.PreDrive(mPlane, vPos, plane, eulerP.vAcc, k1, k2);
    bodyView.PreDrive(mPlane, vPos, plane, eulerP.vAcc, 0.0f, 0.0f);
    bodyWrap.PreDrive();
    bodyBump.PreDrive();
    bodyBurnOut.Drive(start.fBurnPitch, start.fBurnYaw, start.fBurnShift);
}

void CMachine::DriveYaw(float load, float loadRate) {
    geo::CVector2 v(vLocalVel.z, vLocalVel.x);
    float const vLen = v.Length();
    fSpeed = vLen * nitro.fSpeedFactor;
    fRatedSpeed = multi.m[0] * fSpeed;
    fSpeedRate65 = std::clamp(5.538462e-5f * fRatedSpeed, 0.0f, 1.0f);
    fSpeedRate7 = std::clamp(0.00051428576f * fRatedSpeed, 0.0f, 1.0f);

    geo::CAngle const beta = geo::CAngle::FromRad(std::atan2(v.x, v.z));
    float const wheelSurface = trans.wheel.fSpeed * trans.wheel.pData->fRadius;
    tireInput = tire.GetTireInput(beta, fSpeed, wheelSurface, -vLocalVel.z, load);
    geo::CVector3 const T = tire.GetForce(tireInput);
    float tx = T.x;
    float tz = T.z;

    float const r0 = std::fabs(slit.GetApproxInvR_Sporadically(0.0f, 100000.0f));
    float const r1 = std::fabs(slit.GetApproxInvR_Sporadically(40000.0f, 100000.0f));
    float const r2 = std::fabs(slit.GetApproxInvR_Sporadically(-40000.0f, 100000.0f));
    // The sharpest of three samples counts, so a bend is already felt before the car reaches it
    // and still felt after. Curvatures of 0, 0.000005 and 0 give a radius of 200000; a straight
    // road gives 1e8 instead of a division by zero.
    float const invR = std::max(r0, std::max(r1, r2));
    fRoadRadius = invR > 0.0f ? 1.0f / invR : 1e8f;

    float const w = Weight();
    float const brakeSwitch = brakeSw.fRate;
    // A forced brake replaces the pedal value instead of adding to it.
    float const brakeInput = ioLast.fForcedBrake > 0.0f ? ioLast.fForcedBrake : brakeSwitch;
    float const brakeForce = brakeInput * w * brake.GetG(fRatedSpeed) * multi.m[3];

    float const accel = accelLag.Drive(autoAccel.Drive(ioLast.fAccel, ioLast.bHold));
    fAccelLagged = accel;
    trans.Drive(-tz, brakeForce, accel, ioLast.nGear, eulerP.fSpeed, false);

    geo::CVector2 drag(0.0f, 0.0f);
    // Drag points along v, and its size is a quadratic in fSpeed. Dividing by vLen normalises v,
    // so a standing car has to be left out.
    if (fSpeed != 0.0f && vLen > 0.0f) {
        drag = v * ((pDrag[0] + pDrag[1] * fSpeed + pDrag[2] * fSpeed * fSpeed) / vLen);
    }
    // Fades the slope force out below the hold speed. At rest it is 0, so a slope does not push a
    // standing car.
    float const g = std::clamp(fSpeed / fSlopeHoldSpeed, 0.0f, 1.0f);
    float sz = mPlaneInv.m[1][2] * w * g;
    float sx = mPlaneInv.m[1][0] * w * g;

    float const slipDeg = static_cast<float>(tireInput.aAngle.Units()) * geo::CAngle::ANG2DEG;
    float drift = Sign(slipDeg) * Smooth(std::fabs(slipDeg), 9.9999f, 10.0f, 24.0f, 5.0f);
    float const wd = UnivWedge(fRoadRadius, 150000.0f, 550000.0f, 1.6f, 0.4f);
    fDriftRate = Sign(drift) * LimiterSmooth(std::fabs(drift), 0.8f * wd, wd);

    // Rises from 0 at a slip of -0.2 to 1 at -0.45; a slip of -0.3 gives 0.4.
    float const slipCut = std::clamp(4.0f * std::clamp(-0.2f - tireInput.fSlip, 0.0f, 1.0f), 0.0f, 1.0f);

    float const k = pSteerResponse[0] + pSteerResponse[1] * (1.0f - ioLast.fAccel) + pSteerResponse[2] * brakeSwitch;
    fSteer = GetArrangedSteer(ioLast.fSteer, k, 1.0f);

    float moment = handling.GetN2(fSteer, eulerY.fVel, tireInput.aAngle, fRatedSpeed, fDriftRate, fYawGain,
                                  slipCut, 0.0f, 0.0f);
    // The clamped load rate scales the turning moment, so a car whose wheels carry little load
    // hardly steers.
    moment *= loadRate;

    constexpr float RAD2DEG = 57.2957764f;
    // The highest yaw rate in degrees per second, formed as grip acceleration over a linear
    // function of speed. The speed floor stops the limit from changing further at low speed.
    float lim = fGravity * pYawLimit->fGrip /
                (std::max(pYawLimit->fSpeedFloor, fSpeed) * pYawLimit->fSpeedCoef + pYawLimit->fSpeedOffset) * RAD2DEG;
    // Braking or lifting the accelerator raises the limit by up to 7 percent: half accelerator
    // without brake gives 6.5 percent, and a full release would give 13 but is capped.
    lim *= 1.0f + std::clamp(0.13f * (brakeSwitch + 1.0f - ioLast.fAccel), 0.0f, 0.07f);
    float const yawDeg = eulerY.fVel * RAD2DEG;
    // Only a moment that pushes towards the nearer limit is faded, and the two cases mirror each
    // other. With a limit of 100 the fade lies between 85 and 100 one way and between -85 and -100
    // the other.
    float const f = moment > 0.0f ? AreaSin(lim - yawDeg, 0.15f * lim, 0.0f) : AreaSin(yawDeg, -0.85f * lim, -lim);
    moment = moment * f * 0.4f;

    tx *= 1.0f + 0.1f * (1.0f - QuadlicCut(ioLast.fAccel, -0.5f, 1.0f, 0.0f));
    tx *= GetMuRate(slit);
    if (nitro.IsOn()) {
        tx *= 1.17f;
    }
    // The strength runs from the idle to the full setting with the accelerator: 0.2 and 0.8 at
    // half accelerator give 0.5. It takes tx before the multipliers below, which are then applied
    // to its result separately.
    geo::CVector2 anti = AntiStallForce(tireInput.aAngle, fAntiStallIdle + (fAntiStallFull - fAntiStallIdle) * ioLast.fAccel,
                                        tx, fRatedSpeed);

    float const* m = multi.m;
    tx *= m[1];
    float dx = drag.x * m[1];
    float ax = anti.x * m[1];
    float az = anti.z * m[1];
    sz *= m[4];
    sx *= m[4];
    tz *= m[2];
    float dz = drag.z * m[2];
    // Negative z is forward, so this covers driving but not braking. Drive, drag and anti-stall
    // are cut by the same factor near top speed, which keeps their ratio; a rated speed of 86000
    // gives 0.65.
    if (tz < 0.0f) {
        float q = 1.0f;
        if (fRatedSpeed > 87222.22f) {
            q = 0.5f;
        } else if (fRatedSpeed > 85555.555f) {
            q = 0.65f;
        } else if (fRatedSpeed > 83888.89f) {
            q = 0.8f;
        }
        q *= nitro.fForceFactor;
        tz *= q;
        dz *= q;
        az *= q;
    }
    float const fz = az + tz - dz - sz * fSlopeLongFactor;
    float const fx = tx - dx - sx + ax;

    if (ioLast.bHold) {
        // The hold takes a fixed amount off the speed per step. Once 1388.8889 or less would
        // remain, it switches to a 4 percent loss per step, so the speed fades out without turning
        // negative.
        float const s = vLen - 27777.777f * CElapse::fdT / m[0];
        if (s <= 1388.8889f) {
            v = v * 0.96f;
        } else if (vLen > 0.0f) {
            v = v * (s / vLen);
        }
    }
    eulerP.Drive(v, geo::CVector2(fz, fx));
    eulerY.Drive(moment);

    bool const airborne = body.bAirborne;
    float const areaDistance = slit.GetAZ();
    bool const nitroTrig = nitroSw.Drive(ioLast.bNitroSw, nitro.IsReady());
    nitro.Drive(nitroTrig, ioLast.fAccel, fRatedSpeed, fx / fGravity, airborne, areaDistance, band.fGoalDistance);

    // Tests the state nitro.Drive has just updated, so that call has to stay above. While nitro is
    // on, the short circuit also keeps the switch itself from being driven.
    bool const wTrig = !nitro.IsOn() && wAccelSw.Drive(ioLast.fAccel, !wAccel.bActive) &&
                       trans.nState != CTransmission::STATE_OFF;
    wAccel.Drive(wTrig, ioLast.fAccel, fx / fGravity, airborne, areaDistance);

    // A first gear without an up-shift speed would make the division below fail, so 1 stands in
    // for it.
    float const firstUp = trans.fUpSpeed[1] > 0.0f ? trans.fUpSpeed[1] : 1.0f;
    start.Drive(trans.engine.GetRevRate(), trans.nGear, trans.nState != CTransmission::STATE_OFF, ioLast.fAccel,
                fSpeed / firstUp);
}

void CMachine::SetNextSystem() {
    geo::CVector3 const p0 = touch.vCentre;
    geo::CVector3 const u = mPlane.Row(1);
    geo::CVector3 const f = mPlane.Row(2);
    touch.SetPlain(body.mBody, body.vPos, *pBody, slit);
    geo::CVector3 const n = touch.vNormal;
    geo::CVector3 const p1 = touch.vCentre;
    float const nu = n.Dot(u);
    geo::CVector3 fn = f;
    if (nu != 0.0f) {
        // Slides the old z axis along the old normal until it lies in the new plane, which keeps
        // the heading over a change of slope. With u = (0, 1, 0), f = (0, 0, 1) and n = (0, 0.8,
        // 0.6) this gives (0, -0.75, 1), which is perpendicular to n.
        fn = f - u * (n.Dot(f) / nu);
    }
    fn = fn.Normalized();
    geo::CVector3 const x = n.Cross(fn);
    mPlane = geo::CMatrix();
    mPlane.SetRow(0, x);
    mPlane.SetRow(1, n);
    mPlane.SetRow(2, fn);
    mPlaneInv = Transposed(mPlane);
    fHeight = n.Dot(vPos - p1);
    // Both heights are taken for the same vPos, over the new and the old plane, so the difference
    // is the change of the road alone.
    fHeightStep = fHeight - u.Dot(vPos - p0);
    aHeading = geo::CAngle::FromRad(std::atan2(fn.x, fn.z));
    vLocalVel = RotateOnly(mPlaneInv, vVel);
}

void CMachine::LimitBump() {
    float const floor = pBody->fHubHeight + pSus->spring.fBottom;
    // At the end of the spring travel the car is lifted back to the floor height along the normal,
    // and its downward speed is limited to the compression range.
    if (fHeight <= floor) {
        vPos = vPos + mPlane.Row(1) * (floor - fHeight);
        vLocalVel.y = std::max(vLocalVel.y, -pSus->compression.fRange);
    }
}

void CMachine::PostDrive() {
    SetNextSystem();
    LimitBump();
    CPlain const plane = GroundPlane();
    geo::CVector3 const correction = body.PostDrive(plane);
    bodyView.PostDrive(plane);

    // The turning angle of the wheels is scaled by the square of speed / 300: a quarter at 150,
    // the full angle from 300 upwards.
    float const k = std::clamp((fSpeed * 0.0033333334f) * (fSpeed * 0.0033333334f), 0.0f, 1.0f);
    int32_t const spin = geo::TruncToInt32(static_cast<float>(trans.wheel.aAngle.Units()) * k);
    geo::CAngle const steer = geo::CAngle::FromRad(pBody->fSteerLock * ioLast.fSteer);
    body.DriveWheel(steer, geo::CAngle::Wrap(int32_t(start.nFrontSpin) + spin),
                    geo::CAngle::Wrap(int32_t(start.nRearSpin) + spin));

    // The body has already made this correction to itself; adding it here keeps the physics
    // position in line with it.
    vPos = vPos + correction;

    bodyBump.RequestBump(touch.fBankHeight);
    bodyBump.PostDrive();
    bodyWrap.PostDrive();

    geo::CMatrix m = body.mBody;
    geo::CVector3 p = body.vPos;
    // The layers are applied in the order bump, wrap, burn-out. In each one the position is
    // computed first, because it needs the matrix from before that layer's rotation.
    p = bodyBump.GetBodyVec(m, p);
    m = bodyBump.GetBodyMat(m);
    geo::CMatrix mv = m;
    geo::CVector3 pv = p;
    p = bodyWrap.GetBodyVec(m, p);
    m = bodyWrap.GetBodyMat(m);
    p = bodyBurnOut.GetBodyVec(m, p);
    m = bodyBurnOut.GetBodyMat(m);
    mBodyDisp = m;
    vBodyDisp = p;

    // The second body takes the same two layers from its own pose.
    mv = bodyView.mBody;
    pv = bodyView.vPos;
    pv = bodyBump.GetBodyVec(mv, pv);
    mv = bodyBump.GetBodyMat(mv);
    pv = bodyWrap.GetBodyVec(mv, pv);
    mv = bodyWrap.GetBodyMat(mv);
    mBodyView = mv;
    vBodyView = pv;

    // Has to run before Consist, which moves the course position on to the new vPos; afterwards
    // the previous one would be lost.
    slit.KeepPrev();
    slit.Consist(geo::CVector2(vPos.z, vPos.x));
    slit.RaiseMax();

    Set_SE_Effect_Reactive();
}

void CMachine::PrepBand() {
    band.fOdometer = slit.fOdo;
}

void CMachine::PrepHit() {
    // The velocity goes in scaled by HitScale, and HitReaction divides the impulse by the same
    // scale, so the two have to change together.
    hit.Prep(mBodyDisp, vBodyDisp, vVel * HitScale());
}

void CMachine::HitReaction() {
    float const s = HitScale();
    geo::CVector3 p = hit.hpCar.vPushBack * 2.1f;
    // The impulse grows with the rated speed up to about 18056, so a standing car is pushed out of
    // the overlap but gets no velocity.
    float const k = 1.1f / s * fSpeedRate65;
    geo::CVector3 j = hit.hpCar.vImpulse * k;
    geo::CVector2 const tangent = slit.vTangent;  // (z, x)
    geo::CVector3 const t(tangent.x, 0.0f, tangent.z);
    float const q = t.Dot(p);
    // In this mode a contact with a partner id below 8 cannot push the car forward along the
    // course: the tangent part is taken out of both push and impulse. With t = (0, 0, 1) a push of
    // (30, 0, 40) becomes (30, 0, 0).
    if (eHitReaction == EHitReaction_Single && hit.hpCar.bHit != 0 && hit.hpCar.nPartnerId < 8 && q > 0.0f) {
        p = p - t * q;
        j = j - t * t.Dot(j);
        MoveBodies(p);
        vVel = vVel + j;
        vLocalVel = vLocalVel + RotateOnly(mPlaneInv, j);
    } else {
        MoveBodies(p);
        float const f = nitro.IsOn() ? 0.75f : 1.0f;
        vVel = vVel + j * f;
        vLocalVel = vLocalVel + RotateOnly(mPlaneInv, j * f);
    }
    // Only the first step of a contact shakes the body; a contact that lasts does not request a
    // pulse again.
    if (hit.hpCar.bHit != 0 && hit.hpCar.bHitPrev == 0) {
        geo::CVector3 const lv = RotateOnly(mPlaneInv, j);
        bodyWrap.RequestPulse(-0.0007f * lv.x, -0.0004f * lv.z);
    }
}

void CMachine::WallReaction() {
    hit.CourseHit(body.vPrevPos, slit);
    SHitPushBack const& w = hit.hpWall;
    if (w.bHit == 0) {
        return;
    }
    MoveBodies(w.vPushBack);
    float const a = Wedge(fRatedSpeed, 59722.223f, 44444.445f);

    SAreaData const* area = slit.GetArea();
    // Without an area both reference speeds equal the car's own, so the sound test at the end
    // takes its second branch.
    float p1 = fRatedSpeed;
    float p2 = fRatedSpeed;
    if (area != nullptr) {
        SSpeedCell const c = area->GetSpeedCell(slit.GetAZ());
        float const r[6] = {c.f22Pow, c.f22Handle, c.f600ps, c.f10Pow, c.f10Handle, c.fNorm};
        p1 = 0.0f;
        p2 = 0.0f;
        for (int i = 0; i < 6; ++i) {
            p1 += paceMaker[0].fWeight[i] * r[i];
            p2 += paceMaker[1].fWeight[i] * r[i];
        }
    }
    float const gInv = 1.0f / (pPower->fValue[0] * pPower->fValue[1]);
    geo::CVector3 v = w.vImpulse * gInv;
    float const m = w.fPBSpeed;
    float k = 1.0f;
    float target = fRatedSpeed;
    // While the car touches the wall for a further step and is also pressed by such a partner, it
    // keeps its speed: k stays 1 and the target is the present speed.
    bool const keep = eWallReaction == EWallReaction_Single && w.bHitPrev != 0 && hit.hpCar.bHit != 0 &&
                      hit.hpCar.nPartnerId < 8;
    if (!keep) {
        // The target lies between the car's speed and the reference speed less 4166.6665, and a
        // harder impact, measured by m, moves it from the higher towards the lower.
        float const o = p1 - 4166.6665f;
        float const hi = std::max(fRatedSpeed, o);
        float const lo = std::min(fRatedSpeed, o);
        float const s = pRoadAidData[1];
        float u = hi;
        if (m < 500.0f + s) {
            u = hi;
        } else if (m < 9000.0f + s) {
            u = UnivWedge(m, 500.0f, 9000.0f, hi, lo);
        } else {
            u = UnivWedge(m, 9000.0f, 102777.77f, lo, 1388.8889f);
        }
        target = std::max(u, 44444.445f);
        if (nitro.IsOn()) {
            target = p1;
        }
        // Slows the car but never speeds it up, and only from 44444.445 upwards: 60000 with a
        // target of 54000 gives k = 0.9.
        if (fRatedSpeed >= 44444.445f && target / fRatedSpeed <= 1.0f) {
            k = std::max(0.0f, target / fRatedSpeed);
        }
    }
    v.y += 3500.0f * Wedge(m, 69444.445f, 0.0f);
    vVel = (vVel + v * a) * k;
    // The same change as for vVel, in local axes, so that the two velocities still describe one
    // motion.
    vLocalVel = (vLocalVel + RotateOnly(mPlaneInv, v) * a) * k;

    // A car faster than the second reference requests the wall sound after a loss of 2222.2222; a
    // slower one needs a loss of 8333.333 and gets a fixed level.
    if (fRatedSpeed > p2) {
        infoSE.bWallReq = m < 6388.8887f && fRatedSpeed - target > 2222.2222f;
        infoSE.fWallReqLevel = Wedge(fRatedSpeed - target, 2222.2222f, 6666.6665f);
    } else {
        infoSE.bWallReq = m < 8333.333f && fRatedSpeed - target > 8333.333f;
        infoSE.fWallReqLevel = 0.75f;
    }
}

}  // namespace vx
