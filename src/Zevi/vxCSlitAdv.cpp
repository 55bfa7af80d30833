/*
 * Keeps the previous step's and furthest course values beside the tracker's current ones; KeepPrev
 * before a move and RaiseMax after it supply the rates and the reverse limit.
 */
#include "Zevi/vxCSlitAdv.h"

#include "Zevi/vxCElapse.h"

#include <cmath>

namespace vx {

void CSlitAdv::StartValues() {
    fPX_ = fPX;
    fOdo_ = fOdo;
    fOdoMax = fOdo;
    fOdoMax_ = fOdo;
}

void CSlitAdv::SetFirst(SFirstPoint const& first) {
    CSlit::SetFirst(first);
    StartValues();
}

void CSlitAdv::SetFirst(SAreaData const* area, float odo, float base, float px) {
    CSlit::SetFirst(area, odo, base, px);
    StartValues();
}

void CSlitAdv::KeepPrev() {
    fPX_ = fPX;
    fOdo_ = fOdo;
    fOdoMax_ = fOdoMax;
}

void CSlitAdv::RaiseMax() {
    if (fOdo > fOdoMax) {
        fOdoMax = fOdo;
    }
}

float CSlitAdv::GetdOdo() const {
    return (fOdo - fOdo_) * CElapse::fInvdT;
}

float CSlitAdv::GetdPX() const {
    return (fPX - fPX_) * CElapse::fInvdT;
}

// With a best odometer of 10000, dist 3000 and the car at 6900, the limit is 7000 and the push
// leads to 7020 at the car's present PX; the result is 1 if a step covers less than 100 mm.
int CSlitAdv::LimitReverse(geo::CVector3* push, geo::CVector3 const& pos, float dist,
                           float speed) const {
    float const best = fOdoMax;
    if (fOdo > best - dist) {
        *push = {};
        return 0;
    }
    geo::CVector2 const target = OdoPX2World_OfNeighbor(best + 20.0f - dist, fPX);
    *push = {target.x - pos.x, 0.0f, target.z - pos.z};
    return speed * CElapse::fdT < best - fOdo - dist ? 1 : 0;
}

// Takes the direction of the chord from h behind to h ahead of the shifted odometer; zero points
// along +z.
geo::CAngle CSlitAdv::GetApproxPhi_Sporadically(float a, float h) const {
    geo::CVector2 const ahead = CenterAt(fOdo + a + h);
    geo::CVector2 const behind = CenterAt(fOdo + a - h);
    geo::CVector2 const d = ahead - behind;
    return geo::CAngle::FromRad(std::atan2(d.x, d.z));
}

}  // namespace vx
