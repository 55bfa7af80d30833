/*
 * Builds complete camera records for single shots from car positions or a place on the course.
 * Each builder chooses an eye point and a look point, and stores the axis as the unit vector from
 * the look point back to the eye. The functions keep no state, so a moving shot comes from calling
 * them again with new input.
 */
#include "Zevi/vxCamlet.h"

#include "Zevi/vxCSlit.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// Twice the angle whose tangent is half / distance, in degrees of whole angle units.
float FovOf(float half, float distance) {
    geo::CAngle const a = geo::CAngle::FromRad(std::atan2(half, distance));
    // A half size equal to the distance gives 45 degrees, hence a field of 90.
    return 2.0f * static_cast<float>(a.Units()) * geo::CAngle::ANG2DEG;
}

geo::CVector3 Up(float h) {
    return {0.0f, h, 0.0f};
}

}  // namespace

SCamInfo Camlet_FixedPos(geo::CVector3 const& pos, geo::CVector3 const& target, float fov) {
    SCamInfo cam;
    cam.vPos = pos;
    cam.vAxis = (pos - target).Normalized();
    cam.aRoll = geo::CAngle(0);
    cam.fFov = fov;
    return cam;
}

SCamInfo Camlet_TenMcAndRi(geo::CVector3 const& a, geo::CVector3 const& b) {
    geo::CVector3 const a1 = a + Up(500.0f);
    geo::CVector3 const b1 = b + Up(500.0f);
    float const d = (a1 - b1).Length() * 0.001f;
    // With d in metres, k falls from 1 for touching cars to 0.5 at 3 m, so the look point slides
    // from the midpoint towards b as they separate.
    float const k = 1.0f / (d * d * 0.11111111f + 1.0f);
    geo::CVector3 const m = (a1 + b1) * 0.5f;
    geo::CVector3 const u = (m - b1).Normalized();
    SCamInfo cam;
    cam.vPos = m + u * 5000.0f + Up(1500.0f);
    geo::CVector3 const look = b1 + (m - b1) * k;
    cam.vAxis = (cam.vPos - look).Normalized();
    cam.aRoll = geo::CAngle(3640);  // 20 degrees
    // Keeps 2.4 m either side of the look point in view at any distance.
    cam.fFov = FovOf(2400.0f, (look - cam.vPos).Length());
    return cam;
}

SCamInfo Camlet_TenMcFront(CSlit const& slit, float sx) {
    geo::CVector3 const q = slit.OdoSX2World(slit.fOdo + 12000.0f, sx);
    SCamInfo cam;
    cam.vPos = q + Up(1000.0f);
    geo::CVector3 const look{slit.vPos.x, slit.fY + 1400.0f, slit.vPos.z};
    cam.vAxis = (cam.vPos - look).Normalized();
    cam.aRoll = geo::CAngle(0);
    cam.fFov = 22.0f;
    return cam;
}

SCamInfo Camlet_TenRiRoll(CSlit const& slit, float x) {
    geo::CVector3 const q = slit.OdoSX2World(slit.fOdo + 10000.0f, slit.fPX);
    SCamInfo cam;
    cam.vPos = q + Up(1000.0f);
    geo::CVector3 const car{slit.vPos.x, slit.fY, slit.vPos.z};
    cam.vAxis = (cam.vPos - (car + Up(500.0f))).Normalized();
    float const v = Smooth(x, 0.4f, 0.999f, 1.0f, 0.0f);
    // As v goes from 0 to 1 the framed half size shrinks from 10 m to 2.3 m, and the roll below
    // goes from 30 to 330 degrees.
    cam.fFov = std::min(std::max(FovOf(10000.0f - 7700.0f * v, (cam.vPos - car).Length()), 6.0f),
                        90.0f);
    cam.aRoll = geo::CAngle::Wrap(geo::TruncToInt32((30.0f + 300.0f * v) * geo::CAngle::DEG2ANG));
    return cam;
}

}  // namespace vx
