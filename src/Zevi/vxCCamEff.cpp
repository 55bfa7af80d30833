/*
 * Computes two camera offsets per step in two independent ways. The shake advances two phases and
 * lets their amplitudes decay, while the sway is a periodic function of a phase, scaled by a speed
 * band. The sway reads its settings through a kept pointer, so Init must come before Drive and the
 * data must outlive it.
 */
#include "Zevi/vxCCamEff.h"

#include "Geo/vxShape.h"

#include <cmath>

namespace vx {

using geo::CAngle;

void CCamEff::SetFirst() {
    *this = CCamEff();
}

void CCamEff::Request(float ampA, float ampB, float decay, float degPerStepA, float degPerStepB) {
    // One stronger component is enough to replace both, so the other may drop.
    if (!(ampA > fAmpA || ampB > fAmpB)) {
        return;
    }
    fDecay = decay;
    fAmpA = ampA;
    fAmpB = ampB;
    aStepA = CAngle::Wrap(geo::TruncToInt32(degPerStepA * 0.017453292f * CAngle::RAD2ANG));
    aStepB = CAngle::Wrap(geo::TruncToInt32(degPerStepB * 0.017453292f * CAngle::RAD2ANG));
    aPhaseA = CAngle(0);
    aPhaseB = CAngle(0);
}

void CCamEff::Drive() {
    aPhaseB = aPhaseB + aStepB;
    aPhaseA = aPhaseA + aStepA;
    float const sa = std::sin(aPhaseA.Rad());
    float const sb = std::sin(aPhaseB.Rad());
    // Squaring keeps the output between 0 and the amplitude.
    fOutA = sa * sa * fAmpA;
    fOutB = sb * sb * fAmpB;
    fAmpA *= fDecay;
    fAmpB *= fDecay;
}

void CCamSway::Init(SData const& data) {
    pData = &data;
    fOutA = 0.0f;
    fOutB = 0.0f;
}

void CCamSway::Drive(float phase, float speed) {
    SData const& d = *pData;
    float amp = 0.0f;
    if (speed > d.fSpeed[0]) {
        amp = d.fAmp[0];
    } else if (speed > d.fSpeed[1]) {
        amp = d.fAmp[1];
    } else if (speed > d.fSpeed[2]) {
        amp = d.fAmp[2];
    }
    fOutA = GetInvFreq(phase * d.fScale) * amp;
    fOutB = amp * GetInvFreq(phase * d.fScale + 0.33f);
}

}  // namespace vx
