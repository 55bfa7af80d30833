/*
 * Produces the wheel spin, body motion and rev sound values of a car revving on the grid. A
 * pattern drawn at Init turns a cosine into an on/off pulse; CStartAuto smooths it with a follower
 * and feeds it to CStart::Drive, while CAutoAccelForStart hands it out raw. The draws come from
 * the shared random state, so the order of Init and SetFirst calls changes the values that follow.
 */
#include "Zevi/vxCStart.h"

#include "Geo/geoCAngle.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxRandom.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

struct SRevPattern {
    float fNoisePhase;
    float fRevAngle;
    float fRevStep;
    float fThreshold;
};

// Five draws; the shared state ends at the fourth draw when revving, else at the fifth.
SRevPattern DrawRevPattern(bool revving) {
    SRevPattern p{};
    p.fNoisePhase = RandomGlobal::Get() * 9.0f;
    float const c = RandomGlobal::Get() * 0.45f - 0.7f;
    float const b = RandomGlobal::Get() / 1.3f;
    float const u4 = RandomGlobal::Get();
    uint32_t const state4 = RandomGlobal::State();
    // A third draw below about 0.464 (0.35714287 times 1.3) leaves the angle at 0, where the
    // cosine stays 1 and above c, so the pulse is held on. A draw of 0.65 gives b = 0.5, half a
    // turn per unit of fBasedT.
    if (b < 0.35714287f) {
        p.fRevAngle = 0.0f;
        p.fRevStep = 0.0f;
    } else {
        p.fRevAngle = u4;
        p.fRevStep = geo::CAngle::PIF2 * b * CElapse::fBasedT;
    }
    float const u5 = RandomGlobal::Get();
    if (revving) {
        p.fThreshold = c;
        RandomGlobal::Reset(state4);
    } else {
        // No cosine exceeds 1000, so this threshold keeps the pulse off until the next Init.
        p.fThreshold = u5 < 0.25f ? 1000.0f : c;
    }
    return p;
}

float WrappedCos(float radians) {
    return std::cos(geo::QuantizeRad(radians));
}

}  // namespace

void CStart::SetFirst() {
    nFrontSpin = 0;
    nRearSpin = 0;
    fFreeRev = fRevVolume = fRevPitch = 0.0f;
    fBurnPitch = fBurnYaw = fStartPitch = fBurnShift = 0.0f;
    fTime = 0.0f;
    fPhase1 = RandomGlobal::Get();
    fPhase2 = RandomGlobal::Get();
    rev.Set(0.0f, 0.009f, 0.17f);
    drive.Set(1.0f, 0.03f, 0.03f);
}

void CStart::Drive(float revRate, int gear, bool driveOn, float pedal, float speedRatio) {
    float const dT = CElapse::fBasedT;
    float const r = Wedge(revRate, 1.0f, 0.55f);
    rev.Drive(r);
    // Keeps the value, cubed below for fPhase2, within 0..1 whatever the follower returns.
    rev.fValue = std::clamp(rev.fValue, 0.0f, 1.0f);
    float const f = rev.fValue;
    fTime += dT;
    fPhase1 += UnivWedge(r, 0.55f, 1.0f, 1.369863f, 2.5f) * dT;
    fBurnPitch = (std::sqrt(std::fabs(GetInvFreq(fPhase1))) * 0.45f + 0.25f) * r * Wedge(-speedRatio, -0.57f, -0.9f);
    fPhase2 += dT * 0.022222223f * r * f * f * f;
    drive.Drive(driveOn ? 0.0f : 1.0f);
    fBurnYaw = GetInvFreq(fPhase2) * 2.3f * drive.fValue;
    fStartPitch = (gear == 1 && driveOn)
                      ? AreaSplitTri(speedRatio, 1.15f, 0.7f, 0.3f, 0.0f) * Wedge(pedal, 1.0f, 0.5f) * 3.3f
                      : 0.0f;
    float const n = GetInvFreqNormal(fTime * 2.857143f);
    float const d = 1.0f - n * n;
    fRevVolume = r > 0.0f ? UnivWedge(r, 0.0f, 0.7f, 0.78f, 0.94f) - 0.12f * d : 0.0f;
    fRevPitch = UnivWedge(r, 0.0f, 1.0f, 10000.0f, 14500.0f) - 4500.0f * d;
    fBurnShift = std::fabs(GetInvFreq(fTime * 0.02631579f)) * -85.0f * r * drive.fValue;
    // The front spin follows the shift instead of accumulating: -60 mm gives 0.11 rad, or 1147 of
    // the 65536 units in a turn.
    nFrontSpin = geo::CAngle::Wrap(geo::TruncToInt32(-fBurnShift * 0.0018333334f * 10430.378f)).Units();
    fFreeRev = driveOn ? 0.0f : r;
    if (!driveOn) {
        int32_t const add = geo::TruncToInt32(Wedge(r, 0.03f, 0.0f) *
                                              (GetInvFreqNormal(fTime * 0.22222222f) * 0.37f + 1.0f) * 47.0f *
                                              0.017453292f * 10430.378f);
        // With both factors at 1 a step adds 47 degrees, 8556 units; the sum is formed in 32 bits
        // and then wrapped to fit the 16-bit field.
        nRearSpin = geo::CAngle::Wrap(int32_t(nRearSpin) + add).Units();
    }
}

void CStartAuto::Init(bool revving) {
    SRevPattern const p = DrawRevPattern(revving);
    fNoisePhase = p.fNoisePhase;
    fRevAngle = p.fRevAngle;
    fRevStep = p.fRevStep;
    fThreshold = p.fThreshold;
    pulse.Set(0.0f, 0.04f, 0.06f);
    bRevving = revving;
}

void CStartAuto::AutoDrive(bool countingDown) {
    // fNoisePhase is not advanced here, so the noise gets the same argument, the original draw, in
    // each step.
    fRevAngle += (GetInvFreqNormal(fNoisePhase / 9.0f) * 0.15f + 1.0f) * fRevStep;
    float const p = WrappedCos(fRevAngle) > fThreshold ? 1.0f : 0.0f;
    pulse.Drive(p);
    if (countingDown) {
        Drive(pulse.fValue, 1, false, p, 0.0f);
    } else {
        Drive(0.0f, 1, true, 0.0f, 0.0f);
    }
    if (!bRevving) {
        // Drive has just written fFreeRev, so this has to follow it; the volume, pitch and spin it
        // set stay.
        fFreeRev = 0.0f;
    }
}

void CAutoAccelForStart::Init(bool revving) {
    SRevPattern const p = DrawRevPattern(revving);
    fNoisePhase = p.fNoisePhase;
    fRevAngle = p.fRevAngle;
    fRevStep = p.fRevStep;
    fThreshold = p.fThreshold;
}

float CAutoAccelForStart::DriveAndGet() {
    fRevAngle += (GetInvFreqNormal(fNoisePhase / 9.0f) * 0.15f + 1.0f) * fRevStep;
    return WrappedCos(fRevAngle) > fThreshold ? 1.0f : 0.0f;
}

}  // namespace vx
