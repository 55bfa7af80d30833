// What a target car hands the display, the effects, the hit outline, the camera and the race link
// after each race step.
#include "Zevi/vxCTarget.h"

#include "Zevi/Area/vxSAreaData.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCarRecords.h"
#include "Zevi/vxConv.h"

#include <algorithm>

namespace vx {

namespace {

constexpr float DISPLAY = 0.01f;              // display units per mm
// About 73 degrees.
constexpr float CAMERA_FOV = 1.2740903f;      // rad
constexpr float CAMERA_ABOVE = 1800.0f;       // mm over the body's hub height
constexpr float CAMERA_BEHIND = 5000.0f;      // mm
// Swaps the two wheels of each axle: wheel 0 fills slot 1 and wheel 1 slot 0, likewise 2 and 3.
constexpr int CONTACT_SLOT[4] = {1, 0, 3, 2};  // record slot of each wheel's contact point

int32_t AreaIdOf(CSlit const& slit) {
    // A slit without an area reports 0, which a reader cannot tell from an area whose id is 0.
    SAreaData const* const area = slit.GetArea();
    return area != nullptr ? area->eId : 0;
}

}  // namespace

void CTarget::GetInfoCarDisp(SInfoCarDisp* out) const {
    out->bVisible = 1;
    SetDispBody(out, BodyMat, BodyPos);
    SetDispWheels(out, Basic);
    SEffectFlags flags;
    // The lamp follows the flag word of the trail's sample, not the car's own motion.
    flags.nWord = CurInfo.nFlag;
    out->bBrakeLamp = flags.GetBrakeLamp() ? 1 : 0;
    out->bLamp2 = 0;
    out->bHeadLight = 1;
}

// The record is reset first, so fields not written below keep their defaults.
void CTarget::GetInfoCarEffect(SInfoCarEffect* out) const {
    *out = SInfoCarEffect();
    for (int i = 0; i < CBodyBasic::WHEEL_COUNT; ++i) {
        geo::CVector3 c = Basic.vContact[i];
        // Lifts a copy of the contact point by 1.4 times that wheel's bump; Basic itself stays
        // unchanged.
        c.y += 1.4f * Bump.fBump[i];
        StoreVec(out->vContact[CONTACT_SLOT[i]], c * DISPLAY);
    }
    // Unlike the contact points, the velocity stays in mm/s.
    StoreVec(out->vVelocity, Vel);
    // Three blocks of four per-tire levels follow the flag byte: black marks, fire marks, tyre
    // smoke. A replayed car marks with its rear tires only.
    SEffectFlags flags;
    flags.nWord = CurInfo.nFlag;
    out->fSmoke[2] = out->fSmoke[3] = flags.GetBlackMark();
    out->fNitro[0] = out->fNitro[1] = flags.GetFireMark();
    out->fRearMark[0] = out->fRearMark[1] = flags.GetTireSmoke();
    out->bAfterFire = flags.GetBackFire() ? 1 : 0;
    out->bAid = flags.GetBackFireWAccel() ? 1 : 0;
    out->bNitro = flags.GetBackFireNitro() ? 1 : 0;
    out->fStartAid = Start.fFreeRev;
}

void CTarget::GetInfoCarHit(SInfoCarHit* out) const {
    int const n = std::clamp(Collision.Count(), 0, CHit::MAX_VRT);
    out->nOutline = n;
    // Writes all eight slots, so unused ones hold zero vectors instead of stale points. Heights
    // are flattened to 0.
    for (int i = 0; i < 8; ++i) {
        geo::CVector3 const p =
            i < n ? geo::CVector3(Collision.aVrt[i].x, 0.0f, Collision.aVrt[i].z) * DISPLAY : geo::CVector3();
        StoreVec(out->vOutline[i], p);
    }
    // The transpose of a rotation is its inverse, so this turns the world velocity into the car's
    // axes.
    geo::CMatrix toCar = Mat;
    toCar.Transpose();
    StoreVec(out->vMotion, RotateOnly(toCar, Vel * DISPLAY));
}

void CTarget::GetInfoCarCamera(SInfoCarCamera* out, int /*view*/) const {
    float const above = (pBodyData != nullptr ? pBodyData->fHubHeight : 0.0f) + CAMERA_ABOVE;
    // The car's front lies towards -Z, so a positive z offset puts the eye behind it.
    geo::CVector3 const eye = Pos + Mat.GetMul(geo::CVector3(0.0f, above, CAMERA_BEHIND));
    SetCameraView(out, Mat, eye, CAMERA_FOV);
}

void CTarget::GetLxPacket(SLxPacketRival* out) const {
    SetLxPacketPlace(out, BodyMat, BodyPos, Basic, SlitCar);
    out->aSteer = Basic.aSteer;
    // Uses the odometer saved at the step's start, so it must run before that is refreshed. With
    // fInvdT at 60, 500 mm in a step gives 30000 mm/s.
    out->fOdoSpeed = (SlitCar.fOdo - fPrevOdo) * CElapse::fInvdT;
    out->fOdoMax = fMaxOdo;
    out->fSePitch = SE.fPitch;
    out->Flags.nWord = CurInfo.nFlag;
    // Clearing must come first, as it would wipe the burn-out value set next.
    out->Flags2.Clear();
    out->Flags2.SetBurnOut(Start.fFreeRev);
    out->vVel = Vel;
    out->vAcc = geo::CVector3();
    out->fHeight = Basic.vPos.y - SlitCar.fY;
}

// Describes the car where it really stands, pushes included, whereas CurInfo holds the trail's
// sample.
SSampleInfo091028 CTarget::GetSampleInfo() const {
    SSampleInfo091028 s;
    s.Odo = SlitCar.fOdo;
    s.fPX = SlitCar.fPX;
    s.H = Pos.y - SlitCar.fY;
    s.Speed = Vel.Length();
    s.rot.Set(Mat, geo::CEuler::ZXY);
    s.nAreaId = AreaIdOf(SlitCar);
    // With fMul 1 and a band rate of 1.25 this stores 1.25, which GetSampleBoostInv turns into
    // 0.8.
    s.Boost = CElapse::fMul * Band.fRate;
    s.Wall = Collision.hpWall.bHit != 0 ? Collision.hpWall.fPBSpeed : 0.0f;
    s.Hit = Collision.hpCar.fPBSpeed;
    // The id is capped before it is narrowed to 16 bits.
    s.Id = static_cast<int16_t>(std::min(Collision.hpCar.nPartnerId, HIT_PARTNER_NONE));
    s.nFlag = 0;
    return s;
}

SPotentialInfo CTarget::GetPotentialInfo() const {
    SPotentialInfo p{};
    p.nVehicleId = nGridNo;
    p.nCarId = nHitKind;
    p.fOdo = SlitCar.fOdo;
    // Both rates come from the trail at the current trail time, while the positions are the car's
    // own, so a push shows only in the positions.
    p.fdOdo = SamplerDual.GetdOdo(fTrailSec);
    p.fPX = SlitCar.fPX;
    p.fdPX = SamplerDual.GetdPX(fTrailSec);
    return p;
}

}  // namespace vx
