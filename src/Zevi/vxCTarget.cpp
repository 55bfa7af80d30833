/*
 * Replays a recorded trail as a car that can be pushed off it and drifts back. Init loads and
 * aligns the trail and SetFirst places the car; a step then needs PreDrive, PrepHit, HitReaction,
 * WallReaction and PostDrive in that order, since they hand on Pos, Vel and the collision results.
 * fTrailSec is the replay's clock, advanced in PostDrive and corrected by a hit into the player's
 * back. Press holds the push away from the trail and SideOfs a steered side offset, both applied
 * anew to the trail point in PreDrive. Once the trail has ended, these five methods do nothing.
 */
#include "Zevi/vxCTarget.h"

#include "Geo/geoCVector2.h"
#include "Zevi/Area/vxSAreaData.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCPlain.h"
#include "Zevi/vxCSettingCommon.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vx {

namespace {

constexpr float RAD_TO_UNITS = 10430.378f;   // binary angle units per radian
constexpr float PRESS_SPRING_DIV = 2800.0f;  // gravity / this = the press spring (1/s^2)
constexpr float PRESS_ALONG = 0.25f;         // share of the push kept along the road
constexpr float SE_GAIN = 7750.0f;
constexpr float HIT_RATIO_MIN = 0.1f;
constexpr float PULSE_ROLL = -0.0007f;       // per mm/s of lateral velocity change
constexpr float PULSE_PITCH = -0.0004f;      // per mm/s of forward velocity change

// Drops the height and passes z before x; Spatial goes back to three dimensions with a height of
// 0.
geo::CVector2 Planar(geo::CVector3 const& v) {
    return geo::CVector2(v.z, v.x);
}

geo::CVector3 Spatial(geo::CVector2 const& v) {
    return geo::CVector3(v.x, 0.0f, v.z);
}

// The engine's heading of a horizontal direction, as the trail shaping measures it.
geo::CAngle HeadingOf(geo::CVector3 const& d) {
    // Heading 0 points along -z. PreDrive uses the difference of two headings, in which this base
    // direction cancels.
    return geo::CAngle::Wrap(geo::TruncToInt32(RAD_TO_UNITS * std::atan2(-d.x, -d.z)));
}

}  // namespace

bool CTarget::Init(int gridSlot, STargetSettingSet const& set, char const* trailPath, float gridOdo, float gridLat,
                   float raceStartOfs, bool burnOut) {
    Sampler = CSampler();
    Sampler.SetFileName(trailPath);
    SamplerDual = CSampler();
    nGridNo = gridSlot;
    nHitKind = set.nReserved;
    m_set = set;
    if (!Sampler.Load()) {
        return false;
    }
    float areaStart = 0.0f;
    if (Sampler.nSampleNum < 2 || Sampler.FindArea(Sampler.pSampleAry[0].nAreaId, &areaStart) == nullptr) {
        std::fprintf(stderr, "target %d: trail %s has nothing to replay\n", gridSlot,
                     trailPath != nullptr ? trailPath : "");
        End();
        return false;
    }
    fStartSec = raceStartOfs;
    // Recording and replay end their count-downs together.
    fTrailSec = Sampler.fStartOfs - raceStartOfs;

    // Shift and smoothing come before the copy so that both trails carry them when GetSample_Dual
    // blends the two.
    Sampler.OffsetGrid(gridOdo, gridLat);
    Sampler.SmoothCarHit(true);
    SamplerDual.Copy(Sampler);

    AreaProc.Init(Sampler.pAreaPtAry.data());
    SlitTrail.Init(AreaProc);
    SlitCar.Init(AreaProc);

    fGravity = m_set.env.fGravity;
    pBodyData = &m_set.body;
    Collision.Init(nGridNo, nHitKind, m_set.hitBox);
    Band.Init(m_set.band, 1);

    float const dT = CElapse::fBasedT;
    Press = CEulerHelio2D();
    Press.Set(dT, 1.0f, 1.0f, 1.0f);
    PlaySpeed.Init();

    SBodyData const& body = m_set.body;
    Basic.Init(body, hardSus.spring.fBottom, hardSus.spring.fTop, body.fRadiusF);
    // The bump spring carries the body's mass: a height in its place would load it with millimetres.
    Bump.Init(body, m_set.sway, m_set.sway, m_set.sus, fGravity, body.fMass, dT, 1.0f, 1.0f);
    Wrap.Init(body, m_set.sway, m_set.sway, dT, 1.0f, 1.0f);
    BurnOut.Init(body);
    Touch.Init();
    Start.Init(burnOut);
    // A trail that never moved would leave the sound's speed scale infinite.
    SE.Init(std::max(Sampler.GetMaxSpeed(), 1.0f), SE_GAIN, 1.0f);
    return true;
}

bool CTarget::IsEnded() const {
    // 601 samples of 0.1 s end at 60 s. Fewer than two samples also count as ended, which covers a
    // trail cleared by End.
    return Sampler.nSampleNum < 2 || fTrailSec >= static_cast<float>(Sampler.nSampleNum - 1) * Sampler.fSampleSec;
}

SSampleInfo091028 CTarget::GetSample_Dual(float t, float rate) const {
    return Sampler.GetSample(t).Bridge(SamplerDual.GetSample(t), rate);
}

float CTarget::GetSampleBoostInv(SSampleInfo091028 const& s) {
    if (s.Boost <= 0.0f) {
        return 1.0f;
    }
    // Boost 2 gives 0.5, while 10 and 0.2 hit the bounds 0.3 and 4. PreDrive's trail speed and
    // PostDrive's clock both use this factor, so they change together.
    return std::clamp(1.0f / s.Boost, 0.3f, 4.0f);
}

geo::CVector3 CTarget::MoveTrail(float odo, float px) {
    SlitTrail.Consist(odo, px);
    return geo::CVector3(SlitTrail.vPos.x, SlitTrail.GetY(), SlitTrail.vPos.z);
}

void CTarget::SetFirst() {
    fDualRate = 1.0f;
    CurInfo = GetSample_Dual(0.0f, 1.0f);

    float base = 0.0f;
    SAreaData const* const area = Sampler.FindArea(CurInfo.nAreaId, &base);
    // The sample's odometer includes the area's start, which the tracker takes separately: 12500
    // with a base of 12000 is passed as 500 and 12000.
    SlitTrail.SetFirst(area, CurInfo.Odo - base, base, CurInfo.fPX);
    SlitCar.SetFirst(area, CurInfo.Odo - base, base, CurInfo.fPX);
    fPrevPX = SlitCar.fPX;
    fPrevOdo = fMaxOdo = fPrevMaxOdo = SlitCar.fOdo;

    TrailPos = PrevTrailPos = MoveTrail(CurInfo.Odo, CurInfo.fPX);
    TrailVel = geo::CVector3();
    TrailRot = CurInfo.rot;

    Press.vPos = geo::CVector2();
    Press.vVel = geo::CVector2();
    PlaySpeed.Reset();
    SideOfs = CEulerHelio1D();
    SideOfs.Set(CElapse::fBasedT, 1.0f, 1.0f, 1.4f);

    SlitCar.Consist(Planar(TrailPos));
    Pos = geo::CVector3(TrailPos.x, CurInfo.H + SlitCar.GetY(), TrailPos.z);
    PrevPos = Pos;
    Vel = geo::CVector3();
    Mat = geo::CMatrix();
    Mat.Set(TrailRot, geo::CVector3());

    Collision.SetFirstPos(Mat, Pos);
    Band.Reset();
    Basic.SetFirst(Mat, Pos);
    Bump.SetFirst();
    Wrap.SetFirst();
    BurnOut.SetFirst();
    Touch.SetFirst(Mat, Pos);
    Touch.SetPlain(Mat, Pos, *pBodyData, SlitCar);
    nWheelRot = geo::CAngle();
    SetRoad();
    Start.SetFirst();
    SE.SetFirst(0.0f);
    BodyPos = Pos;
    BodyMat = Mat;
}

void CTarget::SetBoost() {
    float const mul = CElapse::fMul;
    SideOfs.fRate = mul;
    Press.fRate = mul;
    Bump.SetRate(mul);
    Wrap.SetRate(mul);
}

void CTarget::DrivePress() {
    // For a unit mass the damping ratio is sqrt(1.5) / 2, about 0.61, so the push returns to zero
    // with a slight overshoot.
    float const k = fGravity / PRESS_SPRING_DIV;
    float const c = std::sqrt(1.5f * k);
    Press.Drive(Press.vPos * -k - Press.vVel * c);
}

void CTarget::SetRoad() {
    geo::CVector3 const normal = SlitCar.GetN();
    // Builds right-angled road axes from the normal and the car's forward row. The transpose is
    // their inverse, with which HitReaction turns an impulse into road axes.
    geo::CVector3 const lateral = normal.Cross(Mat.Row(2)).Normalized();
    RoadMat = geo::CMatrix();
    RoadMat.SetRow(0, lateral);
    RoadMat.SetRow(1, normal);
    RoadMat.SetRow(2, lateral.Cross(normal));
    RoadMatT = RoadMat;
    RoadMatT.Transpose();
}

void CTarget::PreDrive() {
    if (IsEnded()) {
        return;
    }
    SetBoost();
    SSampleInfo091028 const s = GetSample_Dual(fTrailSec, fDualRate);

    PrevTrailPos = TrailPos;
    TrailPos = MoveTrail(s.Odo, s.fPX);
    geo::CVector3 const moved = TrailPos - PrevTrailPos;
    float const g = moved.Length();
    // The movement gives the direction and the recording the size; a step without movement has no
    // direction, and the test avoids dividing by 0.
    TrailVel = g > 0.0f ? moved * (s.Speed * GetSampleBoostInv(s) * Band.fRate * PlaySpeed.fRate / g)
                        : geo::CVector3();
    TrailRot = s.rot;

    DrivePress();

    fPrevPX = SlitCar.fPX;
    fPrevOdo = SlitCar.fOdo;
    fPrevMaxOdo = fMaxOdo;
    PrevPos = Pos;

    // The push stays in full across the road and at a quarter along it.
    geo::CMatrix const road = SlitCar.GetMatrix();
    geo::CVector3 const lateral = road.Row(0);
    geo::CVector3 const forward = road.Row(2);
    geo::CVector3 const push = Spatial(Press.vPos);
    // A push of 400 mm both ways moves the car 400 across and 100 along.
    Pos = TrailPos + lateral * push.Dot(lateral) + forward * (PRESS_ALONG * push.Dot(forward));

    SlitCar.Consist(Planar(Pos));
    // The side offset goes through the tracker, so it is measured across the course, and Pos is
    // then rebuilt from the moved tracker.
    SlitCar.MoveSX(SlitCar.fSX + SideOfs.fPos);
    Pos = geo::CVector3(SlitCar.vPos.x, s.H + SlitCar.GetY(), SlitCar.vPos.z);

    Vel = geo::CVector3(TrailVel.x + Press.vVel.x, TrailVel.y, TrailVel.z + Press.vVel.z);

    geo::CEuler rot = s.rot;
    if (SideOfs.fPos != 0.0f && Vel.Length() != 0.0f) {
        geo::CVector3 const steered = Vel + Spatial(SlitCar.vLateral) * SideOfs.fVel;
        // Turns the yaw by the angle that the side velocity adds to the heading; Vel itself is
        // left without it.
        rot.a[1] = rot.a[1] + (HeadingOf(steered) - HeadingOf(Vel));
    }
    Mat = geo::CMatrix();
    Mat.Set(rot, geo::CVector3());

    Start.AutoDrive(fTrailSec < fStartSec);
    Basic.PreDrive_Basic(Mat, Pos);
    Bump.PreDrive();
    Wrap.PreDrive();
    BurnOut.Drive(Start.fBurnPitch * 0.75f, Start.fBurnYaw * 1.2f, Start.fBurnShift * 0.6f);
    SetRoad();
}

void CTarget::PrepHit() {
    if (IsEnded()) {
        return;
    }
    Collision.Prep(Mat, Pos, Vel);
}

void CTarget::HitReaction() {
    if (IsEnded() || fTrailSec <= 0.0f) {
        return;
    }
    SHitPushBack const& hit = Collision.hpCar;
    geo::CVector3 const b = hit.vPushBack;
    geo::CVector3 const dv = hit.vImpulse;
    geo::CVector3 const t = Spatial(SlitCar.vTangent);
    bool const contact = hit.bHit != 0;
    float const a = b.Dot(t);

    if (contact && hit.nPartnerId == 0 && a < 0.0f) {
        // Run into the player's back: the car and its trail point go back by the push and its
        // backward part once more, and the trail time goes back to where the trail had that point.
        geo::CVector3 const back = b + t * a;
        // With tangent (0, 0, 1) and push (0, 0, -100), a is -100 and back is (0, 0, -200).
        // Press.vPos stays as it is, since the trail point itself moves.
        TrailPos = TrailPos + back;
        Pos = Pos + back;
        SlitTrail.Consist(Planar(TrailPos));
        fTrailSec = Sampler.SecFromOdo_Dual(SamplerDual.pSampleAry.data(), fDualRate, SlitTrail.fOdo, fTrailSec);
        SSampleInfo091028 const s = GetSample_Dual(fTrailSec, fDualRate);
        TrailPos = MoveTrail(s.Odo, s.fPX);
        float const n = Vel.Dot(t);
        if (n > 0.0f) {
            // At 20000 mm/s along the course an impulse of -5000 gives 0.75; the upper bound of 1
            // keeps a hit from speeding up the replay. Vel must still be without the impulse here.
            PlaySpeed.InputHitPulse(std::clamp((n + dv.Dot(t)) / n, HIT_RATIO_MIN, 1.0f));
        }
    } else if (contact || b.Length() != 0.0f) {
        // PreDrive rebuilds Pos from the trail and Press, so a push put into Pos alone would be
        // gone in the next step.
        Press.vPos = Press.vPos + Planar(b);
        Pos = Pos + b;
    }
    Press.vVel = Press.vVel + Planar(dv);
    Vel = Vel + dv;

    // bHitPrev limits the body pulse to the first step of a contact; a lasting one would otherwise
    // request it in each step.
    if (contact && hit.bHitPrev == 0) {
        geo::CVector3 const v = RotateOnly(RoadMatT, dv);
        Wrap.RequestPulse(PULSE_ROLL * v.x, PULSE_PITCH * v.z);
    }
}

void CTarget::WallReaction() {
    if (IsEnded()) {
        return;
    }
    Collision.CourseHit(Pos, SlitCar);
    geo::CVector3 const w = Collision.hpWall.vPushBack;
    Press.vPos = Press.vPos + Planar(w);
    Pos = Pos + w;
}

void CTarget::PostDrive() {
    if (IsEnded()) {
        return;
    }
    float const radius = pBodyData->fRadiusF;
    if (radius > 0.0f) {
        // 500 mm on a 250 mm radius is 2 rad, or 20860 units. The distance is taken after the
        // collisions, so pushes turn the wheels too.
        int32_t const roll = geo::TruncToInt32(RAD_TO_UNITS * (Pos - PrevPos).Length() / radius);
        nWheelRot = geo::CAngle::Wrap(int32_t(nWheelRot.Units()) + roll);
    }

    Touch.SetPlain(Mat, Pos, *pBodyData, SlitCar);
    CPlain plane;
    plane.vNormal = Touch.vNormal;
    plane.vPoint = Touch.vCentre;
    Basic.PostDrive_Basic(plane);
    Basic.DriveWheel(geo::CAngle(), nWheelRot + geo::CAngle(Start.nFrontSpin), nWheelRot + geo::CAngle(Start.nRearSpin));
    Bump.RequestBump(Touch.fBankHeight);
    Bump.PostDrive();
    Wrap.PostDrive();

    geo::CMatrix m = Basic.mBody;
    geo::CVector3 p = Basic.vPos;
    // In each of the three stages the position is worked out before the matrix, because GetBodyVec
    // takes the matrix as the stage before left it.
    p = Bump.GetBodyVec(m, p);
    m = Bump.GetBodyMat(m);
    p = Wrap.GetBodyVec(m, p);
    m = Wrap.GetBodyMat(m);
    p = BurnOut.GetBodyVec(m, p);
    m = BurnOut.GetBodyMat(m);
    BodyPos = p;
    BodyMat = m;

    SlitCar.Consist(Planar(Pos));
    fMaxOdo = std::max(fMaxOdo, SlitCar.fOdo);

    PlaySpeed.Drive();
    CurInfo = GetSample_Dual(fTrailSec, fDualRate);
    // With a boost factor of 0.5, a band rate of 1.1 and a play speed of 1, a step of 0.02 s
    // advances the trail by 0.011 s.
    fTrailSec += GetSampleBoostInv(CurInfo) * Band.fRate * PlaySpeed.fRate * CElapse::fdT;
    SE.Drive(Pos, Vel.Length());
}

void CTarget::PrepBand() {
    if (IsEnded()) {
        return;
    }
    Band.fOdometer = SlitCar.fOdo;
}

void CTarget::DriveSideOfs(float steer) {
    SSampleInfo091028 const s = GetSample_Dual(fTrailSec, fDualRate);
    float const w = UnivWedge(s.Speed, 1388.8889f, 16666.666f, 0.0f, 1.0f);
    float const r = AreaSin(std::fabs(SideOfs.fVel), 2700.0f, 0.0f);
    // There is no restoring force within 2500 mm of the trail; at 2600 it is 100 * 53.03, about
    // 5303, back towards it. The first force term draws the side velocity towards 4300 mm/s times
    // steer and w.
    float const e = std::clamp((std::fabs(SideOfs.fPos) - 2500.0f) * 53.033333f, 0.0f, 159100.0f);
    SideOfs.fPos = std::clamp(SideOfs.fPos, -3000.0f, 3000.0f);
    float force = -(3.7f - 0.5f * r) * (SideOfs.fVel - 4300.0f * steer * w);
    force += SideOfs.fPos > 0.0f ? -e : e;
    SideOfs.Drive(force);
}

void CTarget::End() {
    for (CSampler* trail : {&Sampler, &SamplerDual}) {
        trail->pFileName.clear();
        trail->pSampleAry.clear();
        trail->nSampleMax = 0;
        trail->nSampleNum = 0;
        trail->pAreaPtAry.clear();
        trail->nAreaNum = 0;
    }
}

}  // namespace vx
