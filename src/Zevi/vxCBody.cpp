/*
 * Moves a car's body and sets its four wheels on a ground plane. Roll and pitch are damped springs
 * that chase the car's own angles, and the position is shifted so that the body leans about a
 * pivot. CBody::PreDrive builds this frame, DriveWheel stores steer and spin, and PostDrive_Basic
 * lifts the body off its bottom stop and places the wheels. DriveWheel has to precede PostDrive
 * for the new steer to count in the same step. The airborne flag found by PostDrive_Basic switches
 * the springs off in the next PreDrive.
 */
#include "Zevi/vxCBody.h"

#include "Zevi/vxCBody_Sub.h"
#include "Zevi/vxRandom.h"

#include <algorithm>
#include <cmath>

namespace vx {

using geo::CAngle;
using geo::CMatrix;
using geo::CVector3;

namespace {

constexpr float DEG_TO_UNITS = 0.017453292f * CAngle::RAD2ANG;

CAngle Units(float value) {
    return CAngle::Wrap(geo::TruncToInt32(value));
}

}  // namespace

CMatrix EulerMatrix(CAngle x, CAngle y, CAngle z) {
    geo::CEuler e;
    e.a[0] = x;
    e.a[1] = y;
    e.a[2] = z;
    e.order = geo::CEuler::ZXY;
    CMatrix m;
    m.Set(e, CVector3());
    return m;
}

void CSway::Init(SSwayData const& data, float dT, float rate, float factor) {
    pData = &data;
    pTable = data.pTable;
    euler = CEulerHelioAngle();
    euler.Set(dT, rate, factor, 1.0f);
    fOut = 0.0f;
}

// Only the motion is zeroed; the step length, rate and factor given to Init stay in force.
void CSway::Clear() {
    euler.aAngle = CAngle(0);
    euler.fVel = 0.0f;
    euler.aStep = CAngle(0);
    euler.fAcc = 0.0f;
    fOut = 0.0f;
}

void CSway::Step(CAngle target, float shiftRadians, bool airborne) {
    SSwayData const& d = *pData;
    float spring = 0.0f;
    float damping = 0.0f;
    if (!airborne) {
        // The shift is added to the deviation, so the spring rests at target minus shift. Beyond
        // fLimit radians the pull stops growing: with a limit of 0.1, a deviation of 0.3 pulls no
        // harder than 0.1.
        float const dev = (euler.aAngle - target + Units(shiftRadians * CAngle::RAD2ANG)).Rad();
        spring = std::fabs(dev) <= d.fLimit ? d.fSpring * dev : std::copysign(d.fSpring * d.fLimit, dev);
        float const m = euler.fVel / d.fScale;
        damping = std::copysign(CTable::Get(*pTable, std::fabs(m)) * d.fScale, m);
    } else {
        // In the air nothing pulls the angle to its target; only a light drag slows it.
        damping = 0.1f * euler.fVel;
    }
    euler.Drive(-(spring + damping) * d.fFactor);
    euler.LimitTh(CAngle(LIMIT_TH));
    // Units divided by a limit in radians and turned back to radians give a plain ratio: 0.05 rad
    // off the target with a limit of 0.1 gives about 0.5.
    float const relative = static_cast<float>((euler.aAngle - target).Units()) / d.fLimit;
    fOut = static_cast<float>(Units(relative).Units()) * CAngle::ANG2RAD;
}

void CSway::Drive(CAngle target, float input, bool airborne) {
    float const u = std::clamp(input * pData->fGain, -1.0f, 1.0f);
    Step(target, u * pData->fLimit, airborne);
}

void CSway::DriveToTarget(CAngle target) {
    Step(target, 0.0f, false);
}

void CBodyBasic::Init(SBodyData const& body, float bottomStop, float topStop, float wheelRadius) {
    pBody = &body;
    fBottomStop = bottomStop;
    fTopStop = topStop;
    fWheelRadius = wheelRadius;
}

void CBodyBasic::SetFirst(CMatrix const& matrix, CVector3 const& position) {
    mBody = matrix;
    mBody.SetRow(3, CVector3());
    vPos = position;
    vPrevPos = position;
    aSteer = CAngle(0);
    for (int i = 0; i < WHEEL_COUNT; ++i) {
        vHub[i] = CVector3();
        mWheel[i] = CMatrix();
        aSpin[i] = CAngle(0);
        vContact[i] = CVector3();
        bTouch[i] = false;
        fHeight[i] = 0.0f;
        mLocal[i] = CMatrix();
        vDisp[i] = CVector3();
    }
    aFrontSpin = aFrontSpinPrev = aRearSpin = aRearSpinPrev = CAngle(0);
    vLift = CVector3();
    bAirborne = bAirbornePrev = bLanding = false;
}

void CBodyBasic::PreDrive_Basic(CMatrix const& matrix, CVector3 const& position) {
    vPrevPos = vPos;
    mBody = matrix;
    vPos = position;
}

CVector3 CBodyBasic::PostDrive_Basic(CPlain const& plane) {
    SBodyData const& b = *pBody;
    CVector3 const x = mBody.Row(0);
    CVector3 const y = mBody.Row(1);
    CVector3 const z = mBody.Row(2);
    CVector3 attach[WHEEL_COUNT] = {
        vPos - x * (b.fTrackF * 0.5f) - z * b.fAxleF,
        vPos + x * (b.fTrackF * 0.5f) - z * b.fAxleF,
        vPos - x * (b.fTrackR * 0.5f) + z * b.fAxleR,
        vPos + x * (b.fTrackR * 0.5f) + z * b.fAxleR,
    };
    CVector3 const& n = plane.vNormal;
    float const yn = y.Dot(n);
    float const k = 1.0f / yn;
    float lowest = 100000.0f;
    for (int i = 0; i < WHEEL_COUNT; ++i) {
        // Height runs along the body's Y, not the normal. An attachment 100 mm off the plane on a
        // body tilted by 60 degrees has yn 0.5 and a height of 200 mm.
        fHeight[i] = (attach[i] - plane.vPoint).Dot(n) * k;
        lowest = std::min(lowest, fHeight[i]);
    }
    float const hub = b.fHubHeight;
    vLift = CVector3();
    if (lowest < hub + fBottomStop) {
        float const d = hub + fBottomStop - lowest;
        // Moving by yn x d along the normal raises each height along Y by d. With a hub height of
        // 150, a bottom stop of -50 and a lowest height of 80, d is 20.
        vLift = n * (yn * d);
        for (int i = 0; i < WHEEL_COUNT; ++i) {
            fHeight[i] += d;
            attach[i] = attach[i] + vLift;
        }
        vPos = vPos + vLift;
    }
    float const top = hub + fTopStop;
    for (int i = 0; i < WHEEL_COUNT; ++i) {
        // The contact is taken before the height is cut to the top stop, so it lies on the plane
        // even for a wheel hanging clear of it.
        vContact[i] = attach[i] - y * fHeight[i];
        bTouch[i] = fHeight[i] <= top;
        fHeight[i] = std::min(fHeight[i], top);
    }
    float shift[WHEEL_COUNT];
    CAngle camber[WHEEL_COUNT];
    for (int i = 0; i < WHEEL_COUNT; ++i) {
        Stroke2WheelAlignment(&shift[i], &camber[i], fHeight[i] - hub);
    }
    mLocal[0] = EulerMatrix(CAngle(0), aSteer, -camber[0]);
    mLocal[1] = EulerMatrix(CAngle(0), aSteer, camber[1]);
    mLocal[2] = EulerMatrix(CAngle(0), CAngle(0), -camber[2]);
    mLocal[3] = EulerMatrix(CAngle(0), CAngle(0), camber[3]);
    for (int i = 0; i < WHEEL_COUNT; ++i) {
        mWheel[i] = mBody.GetMul(mLocal[i]);
    }
    float const rf = b.fRadiusF;
    float const rr = b.fRadiusR;
    vDisp[0] = {b.fTrackF * 0.5f - shift[0], rf - fHeight[0], -b.fAxleF};
    vDisp[1] = {-(b.fTrackF * 0.5f - shift[1]), rf - fHeight[1], -b.fAxleF};
    vDisp[2] = {b.fTrackR * 0.5f - shift[2], rr - fHeight[2], b.fAxleR};
    vDisp[3] = {-(b.fTrackR * 0.5f - shift[3]), rr - fHeight[3], b.fAxleR};
    vHub[0] = attach[0] - y * (fHeight[0] - rf) + x * shift[0];
    vHub[1] = attach[1] - y * (fHeight[1] - rf) - x * shift[1];
    vHub[2] = attach[2] - y * (fHeight[2] - rr) + x * shift[2];
    vHub[3] = attach[3] - y * (fHeight[3] - rr) - x * shift[3];

    bAirbornePrev = bAirborne;
    bool const all = bTouch[0] && bTouch[1] && bTouch[2] && bTouch[3];
    bool const any = bTouch[0] || bTouch[1] || bTouch[2] || bTouch[3];
    bAirborne = !any;
    // A landing starts when a wheel touches after flight and lasts until a later step finds all
    // four touching, so it holds for at least one step.
    if (!bLanding) {
        bLanding = bAirbornePrev && !bAirborne;
    } else {
        bLanding = !all;
    }
    return vLift;
}

CAngle CBodyBasic::GetWheelDif(float spinStep, float period) {
    float const a = std::fabs(spinStep);
    float step = a;
    if (!(a < period * 0.5f)) {
        // A wheel turning by nearly a whole number of spoke gaps per step would look still, so
        // such steps are replaced by 0.375 of a gap, forward or backward. With five spokes the gap
        // is 1.257 rad: a step of 1.3 leaves 0.043, below 0.188, and becomes 0.471.
        float const r = std::fmod(a, period);
        if (r < 0.15f * period) {
            step = 0.375f * period;
        } else if (r > 0.85f * period) {
            step = -0.375f * period;
        } else {
            step = r;
        }
    }
    if (spinStep < 0.0f) {
        step = -step;
    }
    return Units(step * CAngle::RAD2ANG);
}

void CBodyBasic::DriveWheel(CAngle steer, CAngle frontSpin, CAngle rearSpin) {
    aSteer = steer;
    aFrontSpinPrev = aFrontSpin;
    aRearSpinPrev = aRearSpin;
    aFrontSpin = frontSpin;
    aRearSpin = rearSpin;
    int const spokes = pBody != nullptr ? std::max(1, static_cast<int>(pBody->nSpork)) : 1;
    float const period = CAngle::PIF2 / static_cast<float>(spokes);
    CAngle const front = GetWheelDif((aFrontSpin - aFrontSpinPrev).Rad(), period);
    CAngle const rear = GetWheelDif((aRearSpin - aRearSpinPrev).Rad(), period);
    aSpin[0] = aSpin[0] + front;
    aSpin[1] = aSpin[1] + front;
    aSpin[2] = aSpin[2] + rear;
    aSpin[3] = aSpin[3] + rear;
}

CVector3 CBodyBasic::GetScratchPos() const {
    float const b = 0.2f + 0.6f * RandomGlobal::Get();
    // The rear axle is preferred if either of its wheels touches; otherwise the front one is used
    // without a touch test.
    if (bTouch[2] || bTouch[3]) {
        return vContact[2] + (vContact[3] - vContact[2]) * b;
    }
    return vContact[0] + (vContact[1] - vContact[0]) * b;
}

void CBody::Init(SBodyData const& body, float bottomStop, float topStop, float wheelRadius,
                 SSwayData const& rollData, SSwayData const& pitchData, float dT, float rate, float factor) {
    CBodyBasic::Init(body, bottomStop, topStop, wheelRadius);
    roll.Init(rollData, dT, rate, factor);
    pitch.Init(pitchData, dT, rate, factor);
}

void CBody::SetFirst(CMatrix const& matrix, CVector3 const& position) {
    CBodyBasic::SetFirst(matrix, position);
    geo::CEuler e;
    e.Set(matrix, geo::CEuler::ZXY);
    roll.Clear();
    pitch.Clear();
    // Starting from the car's own angles leaves no lag to work off; this must follow Clear, which
    // zeroes them.
    roll.euler.aAngle = e.a[2];
    pitch.euler.aAngle = e.a[0];
}

void CBody::SetRate(float rate) {
    roll.euler.fRate = rate;
    pitch.euler.fRate = rate;
}

void CBody::PreDrive(CMatrix const& car, CVector3 const& position, CPlain const& plane,
                     geo::CVector2 const& acceleration, float rollKick, float pitchKick) {
    vPrevPos = vPos;
    geo::CEuler e;
    e.Set(car, geo::CEuler::ZXY);
    float const az = acceleration.z;
    float const ax = acceleration.x;
    roll.Drive(e.a[2] + Units(rollKick * DEG_TO_UNITS), -ax, bAirborne);
    pitch.Drive(e.a[0] + Units(pitchKick * DEG_TO_UNITS), az, bAirborne);
    mBody = EulerMatrix(pitch.euler.aAngle, e.a[1], roll.euler.aAngle);

    SBodyData const& b = *pBody;
    // A kick counts 0.2 per degree, so 4.5 degrees alone reach 0.9. The outer clamp holds the sum
    // within 0.9 too, which keeps the pivot's Z short of either axle.
    float const r = std::clamp(std::clamp(rollKick * 0.2f, -0.9f, 0.9f) - ax * roll.pData->fGain, -0.9f, 0.9f);
    float const q = std::clamp(std::clamp(pitchKick * 0.2f, -0.9f, 0.9f) + az * pitch.pData->fGain, -0.9f, 0.9f);
    // Track width at the car's origin, interpolated between the axles: tracks of 1500 and 1600
    // with axles 1200 ahead and 1300 behind give 1548.
    float const c = (b.fTrackF * b.fAxleR + b.fTrackR * b.fAxleF) / (b.fAxleF + b.fAxleR);
    float const length = q < 0.0f ? b.fAxleF : b.fAxleR;
    float const track = q < 0.0f ? b.fTrackF : b.fTrackR;
    CVector3 const pivot(-r * (c * (1.0f - q) + track * q) * 0.5f, plane.vNormal.Dot(position - plane.vPoint),
                         length * q);
    // The pivot lands on the same world point under the car's rotation and the body's, so leaning
    // swings the body about it.
    vPos = position + RotateOnly(car, pivot) - RotateOnly(mBody, pivot);
}

}  // namespace vx
