/*
 * Turns the packet record of a remotely driven car into the data that drawing, effects, collision
 * and ranking read. PreDrive copies the record and builds mPose from it, and PrepHit, PostDrive,
 * PrepBand and the getters all read these two, so it has to run first in a step. mPose holds
 * rotation only; positions are added from the record where needed. Until a record has arrived
 * since Init or SetFirst, the display, effect and hit getters return cleared results.
 */
#include "Zevi/vxCLxRival.h"

#include "Geo/geoCEuler.h"
#include "Wraps/vxCSE.h"
#include "Zevi/vxCBody_Sub.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxConv.h"

#include <algorithm>

namespace vx {

namespace {

constexpr float DISPLAY = 0.01f;  // display units per mm
constexpr int WHEELS = 4;
// The effect record names the contact slots with the sides swapped against the wheel numbering.
constexpr int CONTACT_SLOT[WHEELS] = {1, 0, 3, 2};

// A pure rotation, so that products of these matrices carry no translation and row 3 can be set at
// the end.
geo::CMatrix AxisRotation(geo::CAngle angle, int axis) {
    geo::CMatrix m;
    m.Set(angle, axis, geo::CVector3());
    return m;
}

// A front wheel's rotation: steering about y, camber about z, in axis order 0.
geo::CMatrix SteeredWheel(geo::CAngle steer, geo::CAngle camber) {
    geo::CEuler e;
    e.a[0] = geo::CAngle(0);
    e.a[1] = steer;
    e.a[2] = camber;
    e.order = geo::CEuler::XYZ;
    geo::CMatrix m;
    m.Set(e, geo::CVector3());
    return m;
}

// The wheel's backward spin as the renderer takes it: formed in single precision through radians,
// so that some values come out one unit short of the exact negation.
geo::CAngle BackSpin(geo::CAngle spin) {
    float const units = static_cast<float>(spin.Units()) * -geo::CAngle::ANG2RAD * geo::CAngle::RAD2ANG;
    return geo::CAngle::Wrap(geo::TruncToInt32(units));
}

}  // namespace

void CLxRival::Init(int16_t gridSlot, SLxRivalSettingSet const& set, bool burnOutShown) {
    nGridSlot = gridSlot;
    nKind = set.nReserved;
    bBurnOutShown = burnOutShown;
    Env = set.env;
    pGeometry = &set.body;
    Hit.Init(gridSlot, nKind, set.hitBox);
    Band.Init(set.band, 1);
    Sound = SSound();
    bReceived = false;
}

void CLxRival::SetFirst() {
    // Only the flag is dropped. The old record stays in memory, but the display, effect, hit and
    // sample getters test the flag before they read it.
    bReceived = false;
    Band.Reset();
}

void CLxRival::PreDrive(SLxPacketRival const& record) {
    bReceived = true;
    Record = record;
    mPose = geo::CMatrix();
    mPose.Set(Record.Euler, geo::CVector3());
}

void CLxRival::PrepHit() {
    // Needs the pose of this step's PreDrive; called earlier it would pair the previous record's
    // position and rotation.
    Hit.Prep(mPose, Record.vPos, Record.vVel);
}

void CLxRival::PostDrive() {
    Sound.vPos = Record.vPos;
    Sound.fGain = 1.0f;
    Sound.fValue = Record.fSePitch;
}

void CLxRival::PrepBand() {
    Band.fOdometer = Record.fOdo;
}

void CLxRival::WheelLocal(int i, geo::CMatrix* rotation, geo::CVector3* position) const {
    SBodyData const& g = *pGeometry;
    float const stroke = Record.fStrokeAry[i];
    float dx = 0.0f;
    geo::CAngle camber;
    Stroke2WheelAlignment(&dx, &camber, stroke - g.fHubHeight);
    // Wheels 0 and 1 are the front pair at -z, 2 and 3 the rear pair at +z, with even numbers on
    // the +x side. The sides mirror each other, so dx and camber change sign between them. Height
    // is radius minus stroke: 300 and 250 put the wheel centre 50 above the origin.
    switch (i) {
    case 0:
        *rotation = SteeredWheel(Record.aSteer, -camber);
        *position = geo::CVector3(g.fTrackF * 0.5f - dx, g.fRadiusF - stroke, -g.fAxleF);
        break;
    case 1:
        *rotation = SteeredWheel(Record.aSteer, camber);
        *position = geo::CVector3(-g.fTrackF * 0.5f + dx, g.fRadiusF - stroke, -g.fAxleF);
        break;
    case 2:
        *rotation = AxisRotation(-camber, 2);
        *position = geo::CVector3(g.fTrackR * 0.5f - dx, g.fRadiusR - stroke, g.fAxleR);
        break;
    default:
        *rotation = AxisRotation(camber, 2);
        *position = geo::CVector3(-g.fTrackR * 0.5f + dx, g.fRadiusR - stroke, g.fAxleR);
        break;
    }
}

void CLxRival::GetInfoCarDisp(SInfoCarDisp* disp) const {
    *disp = SInfoCarDisp();
    if (!bReceived) {
        MesPrint("CLxRival %d: asked for its display before its first record\n", nGridSlot);
        return;
    }
    // -32768 is half a turn of a 16-bit angle, so the body is drawn turned round against mPose.
    // The wheels below use mPose without that turn.
    geo::CMatrix body = mPose.GetMul(AxisRotation(geo::CAngle(static_cast<int16_t>(-32768)), 1));
    // Set after the product, which holds rotation only. Positions shrink to display units here:
    // 12000 mm becomes 120.
    body.SetRow(3, Record.vPos * DISPLAY);
    disp->mBody = ConvMat(body);
    for (int i = 0; i < WHEELS; ++i) {
        geo::CMatrix local;
        geo::CVector3 at;
        WheelLocal(i, &local, &at);
        geo::CAngle const spin = i < 2 ? Record.aSpinF : Record.aSpinR;
        // The world matrix chains body pose, wheel alignment and spin. mWheelDraw leaves out pose
        // and spin, and the spin is handed over separately in radians.
        geo::CMatrix world = mPose.GetMul(local).GetMul(AxisRotation(BackSpin(spin), 0));
        world.SetRow(3, (mPose.GetMul(at) + Record.vPos) * DISPLAY);
        disp->mWheel[i] = ConvMat(world);
        local.SetRow(3, at * DISPLAY);
        disp->mWheelDraw[i] = ConvMat(local);
        disp->fWheelSpin[i] = static_cast<float>(spin.Units()) * geo::CAngle::ANG2RAD;
    }
    disp->bVisible = 1;
    disp->bBrakeLamp = Record.Flags.GetBrakeLamp() ? 1 : 0;
    disp->bLamp2 = 0;
    disp->bHeadLight = 1;
}

void CLxRival::GetInfoCarEffect(SInfoCarEffect* effect) const {
    *effect = SInfoCarEffect();
    if (!bReceived) {
        return;
    }
    SBodyData const& g = *pGeometry;
    geo::CVector3 const contact[WHEELS] = {
        {g.fTrackF * 0.5f, -Record.fStrokeAry[0], -g.fAxleF},
        {-g.fTrackF * 0.5f, -Record.fStrokeAry[1], -g.fAxleF},
        {g.fTrackR * 0.5f, -Record.fStrokeAry[2], g.fAxleR},
        {-g.fTrackR * 0.5f, -Record.fStrokeAry[3], g.fAxleR},
    };
    for (int i = 0; i < WHEELS; ++i) {
        // The contact point lies one stroke below the car origin. It is stored in the swapped
        // slot, so wheel 0 goes to slot 1 and wheel 2 to slot 3.
        StoreVec(effect->vContact[CONTACT_SLOT[i]], (mPose.GetMul(contact[i]) + Record.vPos) * DISPLAY);
    }
    StoreVec(effect->vVelocity, Record.vVel);
    // The record's three per-wheel level blocks (black mark, fire mark, tyre smoke) carry the
    // rear wheels' levels in their last two places; the front wheels stay 0.
    float const blackMark = Record.Flags.GetBlackMark();
    float const fireMark = Record.Flags.GetFireMark();
    float const smoke = Record.Flags.GetTireSmoke();
    // The field names do not follow the levels: the black mark goes into fSmoke, the fire mark
    // into fNitro and the tyre smoke into fRearMark. Go by the positions, not the names.
    effect->fSmoke[2] = effect->fSmoke[3] = blackMark;
    effect->fNitro[0] = effect->fNitro[1] = fireMark;
    effect->fRearMark[0] = effect->fRearMark[1] = smoke;
    effect->bAfterFire = Record.Flags.GetBackFire() ? 1 : 0;
    effect->bAid = Record.Flags.GetBackFireWAccel() ? 1 : 0;
    effect->bNitro = Record.Flags.GetBackFireNitro() ? 1 : 0;
    // The burn-out level is passed on only if Init was told to show it; otherwise it reads 0.
    effect->fStartAid = bBurnOutShown ? Record.Flags2.GetBurnOut() : 0.0f;
}

void CLxRival::GetInfoCarHit(SInfoCarHit* hit) const {
    *hit = SInfoCarHit();
    if (!bReceived) {
        return;
    }
    // The count bounds the loop over the outline, so it is held to the vertex capacity.
    int const n = std::clamp(Hit.Count(), 0, CHit::MAX_VRT);
    hit->nOutline = n;
    for (int i = 0; i < n; ++i) {
        StoreVec(hit->vOutline[i], geo::CVector3(Hit.aVrt[i].x, 0.0f, Hit.aVrt[i].z) * DISPLAY);
    }
    geo::CMatrix inverse = mPose;
    // Transposing inverts mPose because it is a pure rotation; the product below then gives the
    // velocity along the car's own axes.
    inverse.Transpose();
    StoreVec(hit->vMotion, inverse.GetMul(Record.vVel) * DISPLAY);
}

SSampleInfo091028 CLxRival::GetSampleInfo() const {
    SSampleInfo091028 s;
    if (!bReceived) {
        MesPrint("CLxRival %d: asked for a sample before its first record\n", nGridSlot);
        return s;
    }
    s.Odo = Record.fOdo;
    s.fPX = Record.fLat;
    s.H = Record.fHeight;
    // The full vector length, so vertical motion counts towards the speed as well.
    s.Speed = Record.vVel.Length();
    s.rot = Record.Euler;
    s.nAreaId = Record.nAreaId;
    s.Boost = CElapse::fMul;
    s.Wall = 0.0f;
    s.Hit = Hit.hpCar.fPBSpeed;
    s.Id = SSampleInfo091028::NO_HIT_ID;
    s.nFlag = 0;
    return s;
}

}  // namespace vx
