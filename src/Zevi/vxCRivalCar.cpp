/*
 * Moves and draws one CPU rival from the input record its mind fills in. The car runs on a belt, a
 * flat strip whose z is the negative odometer and whose x is the lateral position; PreDrive
 * integrates height and belt motion and places the body on the course. PrepHit, HitReaction and
 * WallReaction then push that body about, and PostDrive settles it on the ground and writes the
 * result back to slit and belt for the next step. Belt speeds become real ones through multi.m[0]
 * and fBoost. While bStop is set, the motion steps return early and the car stays where it is.
 */
#include "Zevi/vxCRivalCar.h"

#include "Zevi/vxCElapse.h"
#include "Zevi/vxCarRecords.h"
#include "Zevi/vxConv.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr float DISPLAY = 0.01f;                 // display units per mm
constexpr float RAD_TO_UNITS = 10430.378f;       // angle units per radian
constexpr float STEER_SPEED = 5000.0f;           // belt units/s of lateral velocity at full steering
constexpr float AUTHORITY_FROM = 555.55554f;     // mm/s: no steering below 2 km/h
constexpr float AUTHORITY_GAIN = 4.8e-5f;        // per mm/s
constexpr float LOOK_AHEAD = 36000.0f;           // mm at full speed
constexpr float LOOK_AHEAD_GAIN = 1.2e-5f;       // per mm/s
constexpr float HEADING_SPAN = 20000.0f;         // mm
constexpr float BRAKE_LAMP_G = 0.35f;
constexpr float HIT_PUSH = 2.1f;
constexpr float HIT_IMPULSE = 1.1f;
constexpr int32_t LAST_RACE_CAR = 7;             // cars above this id push but do not change speed

geo::CMatrix RotY(geo::CAngle yaw) {
    return EulerMatrix(geo::CAngle(), yaw, geo::CAngle());
}

geo::CMatrix FromRows(geo::RwMatrix const& rows) {
    geo::CMatrix m;
    m.Set(&rows);
    return m;
}

}  // namespace

// Keeps pointers into set (power, body and the acceleration record), so set has to outlive the
// car. acc is set up before se, which reads the top speed from it.
void CRivalCar::Init(int vehicleId, SRivalSettingSet const& set, CAreaProcessorBase& course) {
    float const dT = CElapse::fdT;
    nVehicleId = vehicleId;
    nCarId = set.nCarId;
    fGravity = set.env.fGravity;
    pPower = &set.power;
    pBody = &set.body;
    multi.Init(set.tune, set.power);
    hit.Init(vehicleId, set.nCarId, set.hitBox);
    band.Init(set.band, vehicleId);
    sus.Init(set.sus);
    acc.Init(set.acc);
    body.Init(set.body, set.sus.spring.fBottom, set.sus.spring.fTop, set.body.fRadiusF, set.sway, set.sway, dT,
              1.0f, 1.0f);
    float const* p = set.power.fValue;
    eulerV = CEulerGeo1D();
    // The factor 1 / mass lets DriveBump hand over forces, while the belt's factor of 1 means
    // DriveBelt hands over accelerations.
    eulerV.Set(dT, p[3], p[2], 1.0f / set.body.fMass);
    eulerB = CEulerGeo2D();
    eulerB.Set(dT, p[1], p[0], 1.0f);
    slit.Init(course);
    touch.Init();
    se.Init(acc.Get(CRivalAcc::TOP_SPEED), 8900.0f, 1.0f);
}

void CRivalCar::SetFirst(SAreaData const* area, float odometer, float lateral, float speed) {
    SFirstPoint point;
    point.nAreaCur = 0;
    point.pArea = area;
    point.fAZ = odometer;
    point.fSigmaAZMax = 0.0f;
    point.fPX = lateral;
    SetFirst(point, speed);
}

// Starts the car at rest relative to the ground's height, rolling at the given real speed. Every
// previous value is made equal to the current one, so the first step sees no jump in position or
// ground.
void CRivalCar::SetFirst(SFirstPoint const& point, float speed) {
    fBoost = band.fRate;
    bStop = 0;
    bBrakeLamp = 0;
    bBlow = 0;

    slit.SetFirst(point);
    vBelt = geo::CVector2(-slit.fOdo, slit.fPX);
    vBeltPrev = vBelt;
    fRealSpeed = speed;
    // The inverse of ForwardSpeed: dividing by the same two factors makes the car report the speed
    // asked for.
    fBeltSpeed = speed / (multi.m[0] * fBoost);
    vBeltVel = geo::CVector2(-fBeltSpeed, 0.0f);
    fAuthority = 0.0f;

    fHeight = pBody->fHubHeight;
    fHeightVel = 0.0f;
    fGroundChange = 0.0f;
    aSpin = aSteer = aYaw = geo::CAngle();

    geo::CMatrix const course = slit.GetMatrix();
    touch.SetFirst(course, CoursePoint());
    vPos = CoursePoint() + course.Row(1) * fHeight;
    vPrevPos = vPos;
    touch.SetPlain(course.GetMul(RotY(aYaw)), vPos, *pBody, slit);
    plane.vNormal = touch.vNormal;
    plane.vPoint = touch.vCentre;
    planePrev = plane;

    BuildFrame();
    vVel = RotateOnly(FrameMatrix(), geo::CVector3(0.0f, fHeightVel, vBeltVel.z));

    body.SetFirst(FrameMatrix(), vPos);
    eulerB.vVel = vBeltVel;
    // Fills in the step the belt would have made at this speed, so the integrator starts as if
    // already moving.
    eulerB.vStep = vBeltVel * (eulerB.fdT * eulerB.fRate * eulerB.fFactor);
    eulerB.vAcc = geo::CVector2();
    eulerB.fSpeed = fBeltSpeed;
    hit.SetFirstPos(body.mBody, body.vPos);
    band.Reset();
    se.SetFirst(fRealSpeed);
}

// Makes the car faster or slower by the rate of its integrators, not by its forces or target
// speed. A band rate of 1.1 and a rate of 1.2 give a boost of 1.32. It must run before DriveBump
// and DriveBelt, which use these rates.
void CRivalCar::SetBoost(float rate) {
    fBoost = band.fRate * rate;
    float const m = fBoost * CElapse::fMul;
    eulerB.fRate = multi.m[5] * m;
    eulerV.fRate = multi.m[8] * m;
    body.SetRate(multi.m[9] * m);
}

// fHeight is measured from the ground, so ground that rose by 10 mm in the last PostDrive gives a
// fGroundChange of -10: the car is 10 mm lower over it and moves toward it at that rate. The
// suspension then answers the changed height and speed.
void CRivalCar::DriveBump() {
    fHeight += fGroundChange;
    fHeightVel += fGroundChange * CElapse::fInvdT;
    float const force = sus.GetForce(fHeight - pBody->fHubHeight, fHeightVel);
    // The weight's share along the ground normal.
    float const weight = frame.up.y * fGravity * pBody->fMass;
    eulerV.Drive(fHeightVel, force - weight);
    fHeightVel = eulerV.fVel;
    fHeight += eulerV.fStep;
}

// Stops the body at the bottom of the spring's travel and caps the downward speed there; an upward
// speed is left alone.
void CRivalCar::LimitBump() {
    float const floor = pBody->fHubHeight + sus.pSpring->fBottom;
    if (fHeight <= floor) {
        fHeight = floor;
        fHeightVel = std::max(fHeightVel, -sus.pCompression->fRange);
    }
}

void CRivalCar::PreDrive(SRivalIO const& io) {
    bStop = io.bStop;
    bBlow = io.bBlow;
    // Returns after bStop and bBlow are stored, because the later steps of the frame test bStop
    // themselves.
    if (bStop != 0) return;

    SetBoost(io.fSpeedRate);
    vBeltPrev = vBelt;
    vPrevPos = vPos;
    planePrev = plane;

    DriveBump();
    DriveBelt(io.fTargetSpeed, io.fSteer);
    vBeltVel = eulerB.vVel;
    vBelt = vBelt + eulerB.vStep;
    // DriveBelt has already used the authority of the step before; this one serves the next. It is
    // full from about 21389 mm/s; at 10972 mm/s the ramp gives 0.5 and the square 0.25, so
    // steering comes in gently.
    float const authority = std::clamp((fRealSpeed - AUTHORITY_FROM) * AUTHORITY_GAIN, 0.0f, 1.0f);
    fAuthority = authority * authority;

    // The body points along the road ahead and turns into its slide.
    float const ahead = std::clamp(fRealSpeed * LOOK_AHEAD_GAIN, 0.0f, 1.0f) * LOOK_AHEAD;
    geo::CAngle const bend = slit.GetApproxPhi_Sporadically(ahead, HEADING_SPAN) - slit.aPhi;
    // The forward part counts as at least 1000, so a nearly standing car does not swing round: x =
    // 500 with z = -100 gives about 27 degrees of drift instead of 79.
    float const drift = std::atan2(-vBeltVel.x, -std::min(vBeltVel.z, -1000.0f));
    int32_t const slide = geo::TruncToInt32(drift * RAD_TO_UNITS);
    aYaw = geo::CAngle::Wrap(geo::TruncToInt32(1.3f * static_cast<float>(slide)) + bend.Units() + io.aYaw.Units());
    aSteer = geo::CAngle::Wrap(geo::TruncToInt32(2.0f * static_cast<float>(slide)) +
                               geo::TruncToInt32(static_cast<float>(-bend.Units()) * 0.67f));

    // The old place has to be kept before the slit moves, as the rival's mind takes the step's
    // travel from the difference. PostDrive moves the slit again without this call, so the
    // difference still spans the whole step.
    slit.KeepPrev();
    slit.Consist(-vBelt.z, vBelt.x);

    touch.SetPlain(slit.GetMatrix().GetMul(RotY(aYaw)), CoursePoint(), *pBody, slit);
    plane.vNormal = touch.vNormal;
    plane.vPoint = touch.vCentre;
    BuildFrame();

    vPos = CoursePoint() + frame.up * fHeight;
    geo::CMatrix const f = FrameMatrix();
    vVel = RotateOnly(f, geo::CVector3(vBeltVel.x, fHeightVel, vBeltVel.z));

    // The belt's acceleration as the yawed body feels it.
    geo::CVector3 const a = RotateOnly(RotY(-aYaw), geo::CVector3(eulerB.vAcc.x, 0.0f, eulerB.vAcc.z)) * 0.7f;
    body.PreDrive(f.GetMul(RotY(aYaw)), vPos, plane, geo::CVector2(a.z, a.x), 0.0f, 0.0f);
}

// Steering asks for a lateral speed, not a force: the push is proportional to the difference
// between the current lateral speed and steer * fAuthority * 5000, with a gain that changes with
// the slide.
void CRivalCar::DriveBelt(float target, float steer) {
    fBeltSpeed = vBeltVel.Length();
    fRealSpeed = fBeltSpeed * multi.m[0];

    float const slide = std::fabs(vBeltVel.x);
    float const lateral =
        -(3.8f - 0.5999999f * AreaSin(slide, 2700.0f, 0.0f)) * (vBeltVel.x - steer * fAuthority * STEER_SPEED);

    float const forward = -vBeltVel.z * multi.m[0];
    float const brake = acc.Get(CRivalAcc::BRAKE);
    // Velocity change per unit of longitudinal force in this step (belt units).
    float const h = eulerB.fdT * eulerB.fRate * multi.m[2];
    float longitudinal = 0.0f;
    if (target < 1.0f) {
        // Hold: stop the motion within this step, no harder than the brakes. A full push or full
        // braking here would overshoot both ways and let a car on the grid creep forward.
        longitudinal = h > 0.0f ? std::clamp(-vBeltVel.z / h, -brake, brake) : 0.0f;
    } else if (forward <= 0.0f) {
        // Setting off: the brakes' deceleration as a push, but not past the target in this step.
        float const room = target / multi.m[0] + vBeltVel.z;
        // h already contains multi.m[2], so room / h is the force that reaches the target exactly
        // in this step. For room 100 and h 0.01 that is 10000, used unless the brake value is
        // smaller.
        longitudinal = h > 0.0f ? -std::min(brake, room / h) : -brake;
    } else {
        longitudinal = acc.GetAcc(target, forward);
    }

    eulerB.Drive(vBeltVel, geo::CVector2(longitudinal * multi.m[2], lateral * multi.m[1]));
    // The distance rolled divided by the wheel radius is the turn in radians: 500 mm on a 300 mm
    // wheel adds about 17384 units. Wrapping keeps the sum in range over a long race.
    aSpin = geo::CAngle::Wrap(aSpin.Units() +
                              geo::TruncToInt32(CElapse::fdT * fRealSpeed / pBody->fRadiusF * RAD_TO_UNITS));
}

// Builds axes from the ground normal and the level part of the road's tangent. at points backward,
// in line with the belt's negative forward z. mAtt is the transpose and turns world vectors into
// this frame, which HitReaction needs.
void CRivalCar::BuildFrame() {
    geo::CVector3 const up = plane.vNormal;
    geo::CVector3 const back(-slit.vTangent.x, 0.0f, -slit.vTangent.z);
    geo::CVector3 const right = up.Cross(back).Normalized();
    frame.right = right;
    frame.up = up;
    frame.at = right.Cross(up);
    frame.pos = geo::CVector3();
    mAtt = FromRows(frame);
    mAtt.Transpose();
}

geo::CMatrix CRivalCar::FrameMatrix() const {
    return FromRows(frame);
}

geo::CVector3 CRivalCar::CoursePoint() const {
    return geo::CVector3(slit.vPos.x, slit.fY, slit.vPos.z);
}

// vPos and the body's own position must shift together, or PostDrive would find the ground from a
// place the body is no longer at.
void CRivalCar::MoveBy(geo::CVector3 const& d) {
    vPos = vPos + d;
    body.vPos = body.vPos + d;
}

void CRivalCar::PrepHit() {
    hit.Prep(body.mBody, body.vPos, vVel * (multi.m[0] * fBoost));
}

// The push moves any car struck, but only a partner with an id up to 7 changes its speed. The
// impulse is in real units, as PrepHit gave them, so it is divided by the same factors before it
// is added.
void CRivalCar::HitReaction() {
    if (bStop != 0) return;
    MoveBy(hit.hpCar.vPushBack * HIT_PUSH);
    if (hit.hpCar.nPartnerId <= LAST_RACE_CAR) {
        vVel = vVel + hit.hpCar.vImpulse * (HIT_IMPULSE / (multi.m[0] * fBoost));
        geo::CVector3 const local = mAtt.GetMul(vVel);
        // CVector2 takes z first, then x. The vertical part of the impulse is dropped here, and
        // the new belt speed takes effect in the next DriveBelt.
        vBeltVel = geo::CVector2(local.z, local.x);
    }
}

// Corrects the position only; the belt speed stays as it was.
void CRivalCar::WallReaction() {
    if (bStop != 0) return;
    hit.CourseHit(body.vPrevPos, slit);
    MoveBy(hit.hpWall.vPushBack);
}

void CRivalCar::PostDrive() {
    if (bStop != 0) return;
    LimitBump();

    touch.SetPlain(body.mBody, body.vPos, *pBody, slit);
    plane.vNormal = touch.vNormal;
    plane.vPoint = touch.vCentre;
    // The ground's shift is taken along the normal it had at the start of the step, so driving
    // along an even slope counts as no change.
    fGroundChange = -planePrev.vNormal.Dot(plane.vPoint - planePrev.vPoint);

    geo::CVector3 const lift = body.PostDrive(plane);
    body.DriveWheel(aSteer, aSpin, aSpin);
    vPos = vPos + lift;

    // Finds the slit from the point on the ground below the car, so pushes from cars and walls
    // enter the odometer and lateral position. Without reading them back into vBelt, the next step
    // would undo the pushes.
    geo::CVector3 const ground = vPos - plane.vNormal * fHeight;
    slit.Consist(geo::CVector2(ground.z, ground.x));
    slit.RaiseMax();
    vBelt = geo::CVector2(-slit.fOdo, slit.fPX);

    se.Drive(vPos, fRealSpeed);
    // Forward is negative on the belt, so a positive z acceleration is braking.
    bBrakeLamp = eulerB.vAcc.z > BRAKE_LAMP_G * fGravity ? 1 : 0;
}

void CRivalCar::PrepBand() {
    if (bStop != 0) return;
    band.fOdometer = slit.fOdo;
}

// Takes the belt from the slit rather than from the arguments, so the two agree whatever Consist
// made of them. The body's position is not moved here.
void CRivalCar::ForceBindOdoPX(float odometer, float lateral) {
    slit.Consist(odometer, lateral);
    vBelt = geo::CVector2(-slit.fOdo, slit.fPX);
}

float CRivalCar::ForwardSpeed() const {
    return -vBeltVel.z * multi.m[0] * fBoost;
}

SPotentialInfo CRivalCar::GetPotentialInfo() const {
    return SPotentialInfo{nVehicleId, nCarId, slit.fOdo, ForwardSpeed(), slit.fPX,
                          vBeltVel.x * multi.m[0] * fBoost};
}

void CRivalCar::GetInfoCarDisp(SInfoCarDisp* out) const {
    out->bVisible = 1;
    SetDispBody(out, body.mBody, body.vPos);
    SetDispWheels(out, body);
    out->bBrakeLamp = bBrakeLamp;
    out->bLamp2 = 0;
    out->bHeadLight = 1;
}

void CRivalCar::GetInfoCarEffect(SInfoCarEffect* out) const {
    *out = SInfoCarEffect();
    StoreVec(out->vVelocity, vVel);
    out->bFlag = bBlow;
}

// At most 8 outline points are given out, and unused slots are set to zero so no old points remain
// in them.
void CRivalCar::GetInfoCarHit(SInfoCarHit* out) const {
    int const n = std::clamp(hit.Count(), 0, 8);
    out->nOutline = n;
    for (int i = 0; i < 8; ++i) {
        geo::CVector3 const p =
            i < n ? geo::CVector3(hit.aVrt[i].x, 0.0f, hit.aVrt[i].z) * DISPLAY : geo::CVector3();
        StoreVec(out->vOutline[i], p);
    }
    // In the car's own frame, as the player's record gives it: the roadside objects turn it by
    // the car's matrix, and a hydrant hit by this car must fly as one hit by the player would.
    geo::CMatrix toCar = body.mBody;
    toCar.Transpose();
    StoreVec(out->vMotion, RotateOnly(toCar, RealVelocity()) * DISPLAY);
}

geo::CVector3 CRivalCar::RealVelocity() const {
    float const r = band.fRate * CElapse::fMul;
    float const planar = eulerB.fFactor * multi.m[5] * r;
    float const vertical = eulerV.fFactor * multi.m[8] * r;
    return RotateOnly(FrameMatrix(),
                      geo::CVector3(vBeltVel.x * planar, fHeightVel * vertical, vBeltVel.z * planar));
}

// With rb at 1.1 the planar acceleration is scaled by 1.21, where RealVelocity scales by 1.1.
geo::CVector3 CRivalCar::RealAcceleration() const {
    // The time scale enters twice: once in the velocity change per step, once in the velocity.
    float const r = band.fRate * CElapse::fMul;
    float const rb = multi.m[5] * r;
    float const rv = multi.m[8] * r;
    float const planar = eulerB.fFactor * rb * rb;
    float const vertical = eulerV.fFactor * rv * rv;
    return RotateOnly(FrameMatrix(), geo::CVector3(eulerB.vAcc.x * planar, eulerV.fAcc * vertical,
                                                   eulerB.vAcc.z * planar));
}

void CRivalCar::GetLxPacket(SLxPacketRival* out) const {
    SetLxPacketPlace(out, body.mBody, body.vPos, body, slit);
    out->aSteer = aSteer;
    out->fOdoSpeed = slit.GetdOdo();
    out->fOdoMax = slit.fOdoMax;
    out->fSePitch = se.fPitch;
    out->Flags.Clear();
    out->Flags2.Clear();
    out->vVel = RealVelocity();
    out->vAcc = RealAcceleration();
    out->fHeight = body.vPos.y - slit.fY;
}

// The eye is offset in the body's own frame, so it follows the car's yaw and tilt; 8192 angle
// units turn the view by 45 degrees. The view number has no effect.
int CRivalCar::GetInfoCarCamera(SInfoCarCamera* out, int /*view*/) const {
    geo::CVector3 const eye = body.vPos + RotateOnly(body.mBody, geo::CVector3(1700.0f, 200.0f, 3500.0f));
    SetCameraView(out, body.mBody.GetMul(RotY(geo::CAngle(8192))), eye, 45.0f * geo::CAngle::DEG2RAD);
    return 0;
}

}  // namespace vx
