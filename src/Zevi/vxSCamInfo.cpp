/*
 * Converts a camera record's view matrix to position, axis, roll and field of view and back, and
 * blends two such cameras. Set inverts the view matrix and reads the camera's frame from its rows;
 * Get rebuilds that frame and inverts it again.
 */
#include "Zevi/vxSCamInfo.h"

#include "Geo/geoCEuler.h"
#include "Geo/geoCMatrix.h"
#include "Wraps/vxCSE.h"
#include "Zevi/vxConv.h"

#include <cstring>

namespace vx {

namespace {

constexpr float TO_DISPLAY = 0.01f;   // engine mm to display units
constexpr float TO_ENGINE = 100.0f;
constexpr float DEG_TO_RAD = 0.017453292f;

}  // namespace

void SCamInfo::Set(SInfoCarCamera const& record) {
    clMatrix44f view;
    std::memcpy(view.data(), record.mView, sizeof(record.mView));
    geo::CMatrix const frame = ConvMat(view.inverse());
    vPos = frame.Row(3) * TO_ENGINE;
    vAxis = frame.Row(2);
    geo::CEuler euler;
    euler.Set(frame, geo::CEuler::ZXY);
    aRoll = euler.a[2];
    fFov = record.fFov * geo::CAngle::RAD2DEG;
}

SInfoCarCamera SCamInfo::Get() const {
    // The axis points back towards the camera, so looking forward needs its negative. The frame is
    // built at the origin and the position goes in after the roll.
    geo::CMatrix look;
    look.LookAt(geo::CVector3{}, vAxis * -1.0f, geo::CVector3{0.0f, 1.0f, 0.0f});
    geo::CMatrix roll;
    roll.Set(aRoll, 2, geo::CVector3{});
    geo::CMatrix frame = look.GetMul(roll);
    frame.SetRow(3, vPos * TO_DISPLAY);
    clMatrix44f const view = ConvMat(frame).inverse();
    SInfoCarCamera out;
    std::memcpy(out.mView, view.data(), sizeof(out.mView));
    out.fFov = fFov * DEG_TO_RAD;
    // Set does not keep the distance, so a round trip returns 0 here.
    out.fDistance = 0.0f;
    return out;
}

SCamInfo SCamInfo::Bridge(SCamInfo const& to, float w) const {
    SCamInfo out;
    out.vPos = vPos + (to.vPos - vPos) * w;
    out.fFov = fFov + (to.fFov - fFov) * w;
    geo::CVector3 const axis = vAxis + (to.vAxis - vAxis) * w;
    // Opposite axes at w = 0.5 cancel to zero length and have no direction, so the starting axis
    // is kept.
    out.vAxis = axis.Length() > 0.0f ? axis.Normalized() : vAxis;
    // The difference wraps to 16 bits: from 170 to -170 degrees it is +20, not -340.
    int32_t const turn = (to.aRoll - aRoll).Units();
    out.aRoll = aRoll + geo::CAngle::Wrap(geo::TruncToInt32(static_cast<float>(turn) * w));
    return out;
}

void SCamInfo::Print() const {
    MesPrint("PCam( %d, %d, %d )\n", geo::TruncToInt32(vPos.x), geo::TruncToInt32(vPos.y),
             geo::TruncToInt32(vPos.z));
    MesPrint("View( %4.2f, %4.2f, %4.2f )\n", vAxis.x, vAxis.y, vAxis.z);
    MesPrint("Roll=%4.2f, Fov=%d\n", aRoll.Units() * geo::CAngle::ANG2DEG,
             geo::TruncToInt32(fFov));
}

}  // namespace vx
