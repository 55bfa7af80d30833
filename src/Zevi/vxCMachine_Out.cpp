/*
 * Turns the simulated car's state into the records that drawing, effects, cameras, collision, the
 * network packet and samples read. The physics works in millimetres, and positions are multiplied
 * by 0.01 as they enter the display records. GetInfoCarCamera is the one getter here that changes
 * the car: it drives camSway and rebuilds effectFlags. GetLxPacket and GetSampleInfo copy those
 * flags, so they carry what the last camera call left. The smoke, mark and spark levels come from
 * Set_SE_Effect_Reactive, so that step has to run first for them to be current.
 */
#include "Geo/geoCEuler.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCarRecords.h"
#include "Zevi/vxConv.h"
#include "Geo/vxShape.h"
#include "common/clMatrix44f.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr float DISPLAY = 0.01f;
constexpr float DEG2RAD = 0.017453292f;

// The angle is in units of which 32768 make half a turn, so 8192 turns by 45 degrees about axis 1,
// the up axis.
geo::CMatrix RotY(int32_t units) {
    geo::CMatrix r;
    r.Set(geo::CAngle::Wrap(units), 1, geo::CVector3());
    return r;
}

// A rotation from Euler angles (radians) of order 4.
geo::CMatrix EulerRad(float pitch, float yaw, float roll) {
    geo::CEuler e;
    e.order = geo::CEuler::ZXY;
    e.a[0] = geo::CAngle::FromRad(pitch);
    e.a[1] = geo::CAngle::FromRad(yaw);
    e.a[2] = geo::CAngle::FromRad(roll);
    geo::CMatrix m;
    m.Set(e, geo::CVector3());
    return m;
}

// Splits a matrix in the same ZXY order that EulerRad builds with, so angles taken here can be
// blended and handed back to EulerRad.
geo::CEuler EulerOf(geo::CMatrix const& m) {
    geo::CEuler e;
    e.Set(m, geo::CEuler::ZXY);
    return e;
}

void Store(float out[3], clVector3f const& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void Store(float out[3], geo::CVector3 const& v) {
    Store(out, ConvVec(v));
}

// The record's view matrix: the camera frame at the eye (display units), inverted.
void SetView(SInfoCarCamera* out, geo::CMatrix orientation, geo::CVector3 const& eye) {
    // The matrix is passed by value, so writing the eye into row 3 leaves the caller's copy alone.
    // The eye must arrive in millimetres, because the scaling happens here.
    orientation.SetRow(3, eye * DISPLAY);
    clMatrix44f const m = ConvMat(orientation).inverse();
    std::copy(m.m.begin(), m.m.end(), out->mView);
}

// Averages all four contact points without asking whether the wheels touch, so the result also
// exists for a car in the air.
geo::CVector3 ContactMean(CBodyBasic const& body) {
    geo::CVector3 c;
    for (int i = 0; i < 4; ++i) {
        c = c + body.vContact[i];
    }
    return c * 0.25f;
}

}  // namespace

void CMachine::GetInfoCarDisp(SInfoCarDisp* out) const {
    out->bVisible = 1;
    geo::CMatrix m = mBodyDisp.GetMul(RotY(32768));
    // Row 3 is written after the half turn, so the product cannot disturb the position.
    m.SetRow(3, vBodyDisp * DISPLAY);
    out->mBody = ConvMat(m);
    // Source and destination use the same index, so this order decides only the sequence of the
    // writes. The contact points in GetInfoCarEffect really do change slots.
    for (int i : {1, 0, 3, 2}) {
        geo::CMatrix spin;
        spin.Set(-body.aSpin[i], 0, geo::CVector3());
        geo::CMatrix w = body.mWheel[i].GetMul(spin);
        w.SetRow(3, body.vHub[i] * DISPLAY);
        out->mWheel[i] = ConvMat(w);
        geo::CMatrix d = body.mLocal[i];
        d.SetRow(3, body.vDisp[i] * DISPLAY);
        out->mWheelDraw[i] = ConvMat(d);
        // The factor is pi / 32768, which turns angle units into radians: 16384 units give 1.5708.
        out->fWheelSpin[i] = static_cast<float>(body.aSpin[i].Units()) * 9.58738e-5f;
    }
    out->bBrakeLamp = brakeSw.fRate > 0.2f ? 1 : 0;
    out->bLamp2 = 0;
    out->bHeadLight = passing.bLight ? 0 : 1;
}

void CMachine::GetInfoCarEffect(SInfoCarEffect* out) const {
    // Swaps the slots within each axle: the contact of wheel 0 goes to slot 1 and that of wheel 3
    // to slot 2.
    static constexpr int SLOT[4] = {1, 0, 3, 2};
    for (int i = 0; i < 4; ++i) {
        geo::CVector3 c = body.vContact[i];
        c.y += 1.4f * bodyBump.fBump[i];
        Store(out->vContact[SLOT[i]], c * DISPLAY);
    }
    Store(out->vVelocity, vVel);
    out->bFlag = 0;
    // Both boosts add smoke to wheels 2 and 3 only. The sums are clamped because they can pass
    // full level: 0.7 with an addition of 0.5 is stored as 1.
    float const rearAdd = nitro.fSmokeAdd + wAccel.fRearSmokeAdd;
    out->fSmoke[0] = effect.fSmoke[0];
    out->fSmoke[1] = effect.fSmoke[1];
    out->fSmoke[2] = std::clamp(effect.fSmoke[2] + rearAdd, 0.0f, 1.0f);
    out->fSmoke[3] = std::clamp(effect.fSmoke[3] + rearAdd, 0.0f, 1.0f);
    out->fSpare0[0] = out->fSpare0[1] = 0.0f;
    out->fNitro[0] = out->fNitro[1] = nitro.fFireMark;
    out->fSpare1[0] = out->fSpare1[1] = 0.0f;
    // The pair is filled crosswise, element 0 from wheel 3 and element 1 from wheel 2, as are the
    // two rear speed pairs below.
    out->fRearMark[0] = std::clamp(effect.fRearMark[3] + wAccel.fFrontSmokeAdd, 0.0f, 1.0f);
    out->fRearMark[1] = std::clamp(effect.fRearMark[2] + wAccel.fFrontSmokeAdd, 0.0f, 1.0f);
    out->fSpare2[0] = out->fSpare2[1] = 0.0f;
    out->fRearSpeed[0] = effect.fRearSpeed[3];
    out->fRearSpeed[1] = effect.fRearSpeed[2];
    out->fSpare3[0] = out->fSpare3[1] = 0.0f;
    out->fRearSpeed2[0] = effect.fRearSpeed2[3];
    out->fRearSpeed2[1] = effect.fRearSpeed2[2];
    out->fSparkWall = effect.wall.fLevel;
    Store(out->vSparkWallPos, effect.wall.vPos * DISPLAY);
    Store(out->vSparkWallVel, effect.wall.vVel * DISPLAY);
    out->fSparkCar = effect.car.fLevel;
    Store(out->vSparkCarPos, effect.car.vPos * DISPLAY);
    Store(out->vSparkCarVel, effect.car.vVel * DISPLAY);
    out->bAfterFire = effect.bAfterFire ? 1 : 0;
    out->bAid = wAccel.bBackFire ? 1 : 0;
    out->bNitro = nitro.bBackFire ? 1 : 0;
    out->fVapor = 0.0f;
    if (nitro.IsOn()) {
        float const d = slit.GetAZ();
        float const w =
            std::clamp((GetInvFreq(d * 4.2194092e-6f) + GetInvFreq(d * 5.7803468e-6f)) * 0.37f, -1.0f, 1.0f);
        // Speed sets the base level and the wave moves it by up to 0.35 either way. The speed term
        // is 0 at 69444 mm/s (250 km/h); at 76389 it is about 0.45, so the vapor swings between
        // about 0.10 and 0.80.
        out->fVapor = std::clamp(0.35f * w + (fRatedSpeed - 69444.445f) * 6.5454544e-5f, 0.0f, 1.0f);
    }
    out->fStartAid = start.fFreeRev;
}

void CMachine::GetInfoCarHit(SInfoCarHit* out) const {
    // The record holds eight outline points, so the count is limited to that. Unused slots are
    // filled with zero vectors and keep nothing from an earlier call, and used points are
    // flattened to height 0.
    int const n = std::clamp(hit.Count(), 0, 8);
    out->nOutline = n;
    for (int i = 0; i < 8; ++i) {
        geo::CVector3 const p = i < n ? geo::CVector3(hit.aVrt[i].x, 0.0f, hit.aVrt[i].z) * DISPLAY : geo::CVector3();
        Store(out->vOutline[i], p);
    }
    // The plane-frame velocity is the physics' own speed; rated by the car's speed factor of hits
    // it is the speed the other cars meet, the real motion every other car's record gives.
    Store(out->vMotion, vLocalVel * (HitScale() * DISPLAY));
}

void CMachine::GetInfoCarCamera(SInfoCarCamera* out, EPlayView view, bool withDistance) {
    // Driven on each call whatever the view, so asking for the camera twice in one step drives the
    // sway twice.
    camSway.Drive(slit.fOdo, fRatedSpeed);
    float const swayA = camSway.fOutA;
    float const swayB = camSway.fOutB;
    out->fFov = 0.8f;
    // Stays at 5 unless the chase view is asked for a distance. It equals that branch's minimum,
    // 0.01 * 500.
    out->fDistance = 5.0f;
    out->fNitroBlur[0] = nitro.fCamWobble;
    out->fNitroBlur[1] = nitro.fCamRunning;
    out->fSpare[0] = out->fSpare[1] = out->fSpare[2] = 0.0f;
    bool const nitroRuns = nitro.bOn;
    geo::CVector3 const x = mPlane.Row(0);
    geo::CVector3 const y = mPlane.Row(1);
    geo::CVector3 const z = mPlane.Row(2);

    if (view == EPlayView_Chase) {
        geo::CMatrix const shake = EulerRad(camEff.fOutA * DEG2RAD, (camEff.fOutB - 1.5f * fDriftRate) * DEG2RAD, 0.0f);
        // h is the level direction square to the car's x axis, and f moves z 40 percent of the way
        // to it, so the camera takes over only part of the car's pitch. In the same way g halves
        // the roll. For a level car with x = (1,0,0) and z = (0,0,1), h equals z and g equals x,
        // and nothing changes.
        geo::CVector3 const h = geo::CVector3(-x.z, 0.0f, x.x).Normalized();
        geo::CVector3 const f = (z + (h - z) * 0.4f).Normalized();
        geo::CVector3 const g = geo::CVector3(z.z, 0.0f, -z.x).Normalized();
        geo::CVector3 const xh = x + (g - x) * 0.5f;
        // The blended axes are no longer square to each other. Two cross products rebuild a
        // right-angled basis that keeps f exact and corrects the other two.
        geo::CVector3 const u = f.Cross(xh).Normalized();
        geo::CVector3 const r = u.Cross(f);
        geo::CMatrix basis;
        basis.SetRow(0, r);
        basis.SetRow(1, u);
        basis.SetRow(2, f);
        geo::CVector3 const c = ContactMean(body);
        // The camera follows three quarters of the body's travel along the plane's up axis: 40 mm
        // above the hub height lifts the base by 30 mm.
        geo::CVector3 const base = c + y * (0.75f * ((body.vPos - c).Dot(y) - pBody->fHubHeight));
        // The two boosts do not add up: while nitro runs, its pull alone counts.
        float pull = 0.0f;
        if (nitroRuns) {
            pull = nitro.fCamPull;
        } else if (wAccel.bActive) {
            pull = wAccel.fCamPull;
        }
        geo::CVector3 eye = base + basis.GetMul(shake.GetMul(geo::CVector3(0.0f, fCamHeight, fCamDistance + pull)));
        float pitch = 0.0f;
        float yaw = 0.0f;
        if (nitroRuns) {
            eye.y += nitro.fCamHeightVib;
            pitch = std::atan2(fCamHeight - 1400.0f - nitro.fCamHeightKick + nitro.fCamLookDrop, fCamDistance) +
                    geo::CAngle(nitro.nCamPitchShake).Rad();
            yaw = geo::CAngle(nitro.nCamYawShake).Rad();
        } else {
            // The pitch is zero at a camera height of 1400 without sway. With height 1900 and
            // distance 5000 it is atan2(500, 5000), about 5.7 degrees.
            pitch = std::atan2(fCamHeight - 1400.0f - 40.0f * swayB, fCamDistance);
            yaw = std::atan2(15.0f * swayA, fCamDistance);
        }
        // The camera looks along its -z: the basis turned half round its up axis (a rotation;
        // negating all three rows would mirror the view), then back by one unit less than half a turn.
        geo::CMatrix turned = basis;
        turned.SetRow(0, r * -1.0f);
        turned.SetRow(2, f * -1.0f);
        geo::CMatrix const orientation = turned.GetMul(EulerRad(pitch, yaw, 0.0f)).GetMul(RotY(32767));
        SetView(out, orientation, eye);
        out->fFov = (2.5f * nitro.fCamBlur + 57.5f) * DEG2RAD;
        if (withDistance) {
            float const hd = slit.aPhi.Rad();
            // q is the sideways share of the camera's offset relative to the course direction, so
            // X is the lateral position of the eye on the course.
            float const q = z.z * std::sin(hd) - z.x * std::cos(hd);
            float const X = fCamDistance * q + slit.fPX;
            float const a = std::fabs(q);
            float d = 500.0f;
            if (a > 0.001f) {
                // The two pieces meet at 0.68 when a is 0.85, and the second reaches 1 at a = 1.
                // An eye 1000 mm beyond an edge with a = 0.5 gives k2 = 0.4, d = 2500 and a
                // distance of 25. Between the edges d stays 500, and the test on a keeps the
                // division away from zero.
                float const k2 = a < 0.85f ? 0.8f * a : (a - 0.85f) * 2.1333337f + 0.68f;
                if (X < slit.fPXLeft) {
                    d = (slit.fPXLeft - X) / k2;
                } else if (X > slit.fPXRight) {
                    d = (X - slit.fPXRight) / k2;
                }
            }
            out->fDistance = 0.01f * std::max(500.0f, d);
        }
    } else if (view == EPlayView_InCar) {
        geo::CMatrix p;
        if (nitroRuns) {
            p.Set(geo::CAngle::FromRad(std::atan2(nitro.fViewHeightKick - nitro.fViewKick, fCamDistance)), 0,
                  geo::CVector3());
        } else {
            p.Set(geo::CAngle::FromRad(std::atan2(-wAccel.fCamPitchKick, fCamDistance)), 0, geo::CVector3());
        }
        float const roll = -5.5f * fDriftRate * DEG2RAD;
        geo::CMatrix look;
        if (nitroRuns) {
            look = EulerRad(0.48f * camEff.fOutA * DEG2RAD + geo::CAngle(nitro.nViewPitchShake).Rad(),
                            (0.48f * camEff.fOutB + fDriftRate) * DEG2RAD + geo::CAngle(nitro.nViewYawShake).Rad(),
                            roll);
        } else {
            look = EulerRad((0.48f * camEff.fOutA + 0.5f * swayB) * DEG2RAD,
                            (0.48f * camEff.fOutB + 0.05f * swayA + fDriftRate) * DEG2RAD, roll);
        }
        geo::CEuler const ea = EulerOf(mPlane);
        geo::CEuler const eb = EulerOf(mBodyView);
        // Takes the body's pitch less 40 percent of the plane's: 10 and 5 degrees give 8. The roll
        // is the plane's plus 90 percent of the body's extra roll, so 2 and 12 degrees give 11.
        // Yaw comes from the plane alone.
        float const pitch = eb.a[0].Rad() - 0.4f * ea.a[0].Rad();
        float const rollBlend = ea.a[2].Rad() + 0.9f * (geo::CAngle(eb.a[2] - ea.a[2]).Rad());
        geo::CMatrix const R = EulerRad(pitch, ea.a[1].Rad(), rollBlend);
        geo::CMatrix const orientation = R.GetMul(p).GetMul(look);
        geo::CMatrix rot = mBodyView;
        rot.SetRow(3, geo::CVector3());
        // The last two offsets are equal and opposite, but only the first of them turns with the
        // body, so they cancel when the body has no rotation.
        geo::CVector3 eye = vBodyView + RotateOnly(mBodyView, geo::CVector3(0.0f, fCamLookHeight, 600.0f)) +
                            RotateOnly(rot, geo::CVector3(0.0f, -500.0f, -1300.0f)) +
                            geo::CVector3(0.0f, 500.0f, 1300.0f);
        if (nitroRuns) {
            eye.y += nitro.fViewHeightVib;
        }
        SetView(out, orientation, eye);
        out->fFov = (3.5f * nitro.fCamBlur + 52.0f) * DEG2RAD;
    } else {
        // Any other view looks from a frame turned 45 degrees from the body, with the eye offset
        // given in that turned frame.
        geo::CMatrix orientation = body.mBody.GetMul(RotY(8192));
        orientation.SetRow(3, geo::CVector3());
        geo::CVector3 const eye = body.vPos + RotateOnly(orientation, geo::CVector3(3500.0f, 1000.0f, 3500.0f));
        SetView(out, orientation, eye);
        out->fFov = 1.0444f;
    }

    // Cleared first so that a flag which has gone off does not survive from the previous call.
    // This runs for all views.
    effectFlags.Clear();
    effectFlags.SetBrakeLamp(brakeSw.fRate > 0.2f);
    effectFlags.SetBackFire(effect.bAfterFire);
    effectFlags.SetBackFireNitro(nitro.bBackFire);
    effectFlags.SetBackFireWAccel(wAccel.bBackFire);
    // The flags hold one level for both rear wheels, hence the mean: 0.4 and 0.6 with 0.3 of nitro
    // smoke give 0.8.
    effectFlags.SetBlackMark(std::clamp(0.5f * (effect.fSmoke[2] + effect.fSmoke[3]) + nitro.fSmokeAdd +
                                            wAccel.fRearSmokeAdd,
                                        0.0f, 1.0f));
    effectFlags.SetFireMark(nitro.fFireMark);
    effectFlags.SetTireSmoke(
        std::clamp(0.5f * (effect.fRearMark[2] + effect.fRearMark[3]) + wAccel.fFrontSmokeAdd, 0.0f, 1.0f));
    effectFlags.SetAccel(ioLast.fAccel);
}

void CMachine::GetInfoCarMirror(SInfoCarCamera* out) const {
    // The factor 0.0036 turns mm/s into km/h. The shake begins at 220 km/h, is at half strength at
    // 275 and full from 330.
    float const s = std::clamp((fRatedSpeed * 0.0036f - 220.0f) * 0.0090909088f, 0.0f, 1.0f) *
                    GetInvFreq(slit.fOdo * 2.5e-6f);
    geo::CVector3 const c = ContactMean(body);
    // Scaled here already, so the target offsets below are in display units: 10 along the plane's
    // z axis and 1 down.
    geo::CVector3 const eye = (c + RotateOnly(mPlane, geo::CVector3(0.0f, 1300.0f, 700.0f))) * DISPLAY;
    geo::CVector3 target = eye + RotateOnly(mPlane, geo::CVector3(0.0f, -1.0f, 10.0f));
    target.y -= 0.18f * s;
    geo::CMatrix m;
    m.LookAt(eye, target, geo::CVector3(0.0f, 1.0f, 0.0f));
    clMatrix44f const v = ConvMat(m).inverse();
    std::copy(v.m.begin(), v.m.end(), out->mView);
    out->fFov = 1.0821f;
    out->fDistance = 5.0f;
    out->fNitroBlur[0] = out->fNitroBlur[1] = 0.0f;
    out->fSpare[0] = out->fSpare[1] = out->fSpare[2] = 0.0f;
}

SPotentialInfo CMachine::GetPotentialInfo() const {
    return SPotentialInfo{nVehicleId, nCarId, slit.fOdo, slit.GetdOdo(), slit.fPX, slit.GetdPX()};
}

bool CMachine::GetRevLamp() const {
    return trans.engine.GetRevRate() > 0.86f;
}

void CMachine::GetLxPacket(SLxPacketRival* out) const {
    SetLxPacketPlace(out, mBodyDisp, vBodyDisp, body, slit);
    out->aSteer = body.aSteer;
    // Mean speed over the last step, from the change of the odometer.
    out->fOdoSpeed = (slit.fOdo - slit.fOdo_) * CElapse::fInvdT;
    out->fOdoMax = slit.fOdoMax;
    out->fSePitch = infoSE.fRpm;
    out->Flags = effectFlags;
    out->Flags2.Clear();
    out->Flags2.SetBurnOut(start.fFreeRev);
    // The integrators run in the car's own time; the record carries what an onlooker sees.
    float const r = eulerP.fRate;
    float const rv = eulerV.fRate;
    float const kp = eulerP.fFactor;
    float const kv = eulerV.fFactor;
    // A clock running r times as fast multiplies velocity by r and acceleration by r squared: a
    // rate of 1.1 scales them by 1.1 and 1.21. The vertical part has its own integrator and rate.
    out->vVel = RotateOnly(mPlane, geo::CVector3(eulerP.vVel.x * kp * r, eulerV.fVel * kv * rv, eulerP.vVel.z * kp * r));
    out->vAcc = RotateOnly(mPlane, geo::CVector3(eulerP.vAcc.x * kp * r * r, eulerV.fAcc * kv * rv * rv,
                                                 eulerP.vAcc.z * kp * r * r));
    out->fHeight = vBodyDisp.y - slit.fY;
}

SSampleInfo091028 CMachine::GetSampleInfo() const {
    SSampleInfo091028 s;
    s.Odo = slit.fOdo;
    s.fPX = slit.fPX;
    s.H = vBodyDisp.y - slit.fY;
    s.Speed = vVel.Length() * HitScale();
    s.rot.Set(mBodyDisp, geo::CEuler::ZXY);
    // A car without an area is recorded as EAreaId_NONE, so the pointer is tested before it is
    // read.
    s.nAreaId = slit.GetArea() != nullptr ? slit.GetArea()->eId : EAreaId_NONE;
    s.Boost = CElapse::fMul * band.fRate;
    s.Wall = hit.hpWall.bHit != 0 ? hit.hpWall.fPBSpeed : 0.0f;
    s.Hit = hit.hpCar.fPBSpeed;
    s.Id = static_cast<int16_t>(hit.hpCar.nPartnerId);
    s.nFlag = effectFlags.nWord;
    return s;
}

}  // namespace vx
