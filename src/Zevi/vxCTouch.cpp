/*
 * Fits a ground plane under the four wheels. SetPlain places them from the car's pose, replaces
 * their heights with the road's, then has FinishPlain derive centre, normal and airborne count.
 */
#include "Zevi/vxCTouch.h"

namespace vx {

void CTouch::Init() {
    SetFirst(geo::CMatrix(), geo::CVector3());
}

void CTouch::SetFirst(geo::CMatrix const& pose, geo::CVector3 const& position) {
    for (int i = 0; i < WHEEL_COUNT; ++i) {
        vWheel[i] = geo::CVector3();
        bTouch[i] = true;
        nBankKind[i] = 0;
        fBankHeight[i] = 0.0f;
    }
    nBankKindMax = 0;
    nAirborne = 0;
    vNormal = pose.Row(1);
    vCentre = position;
}

void CTouch::PlaceWheels(geo::CMatrix const& pose, geo::CVector3 const& position, SBodyData const& body) {
    geo::CVector3 const x = pose.Row(0);
    geo::CVector3 const z = pose.Row(2);
    // The front axle lies towards -Z, hence the subtraction here and the addition for the rear.
    vWheel[0] = position - x * (body.fTrackF * 0.5f) - z * body.fAxleF;
    vWheel[1] = position + x * (body.fTrackF * 0.5f) - z * body.fAxleF;
    vWheel[2] = position - x * (body.fTrackR * 0.5f) + z * body.fAxleR;
    vWheel[3] = position + x * (body.fTrackR * 0.5f) + z * body.fAxleR;
}

void CTouch::FinishPlain(geo::CVector3 const& sum) {
    vCentre = sum * 0.25f;
    // The diagonals use all four points, and their order makes the normal point up on flat ground.
    geo::CVector3 const a = vWheel[1] - vWheel[2];
    geo::CVector3 const b = vWheel[0] - vWheel[3];
    vNormal = a.Cross(b).Normalized();
    bool const any = bTouch[0] || bTouch[1] || bTouch[2] || bTouch[3];
    nAirborne = any ? 0 : nAirborne + 1;
}

}  // namespace vx
