/*
 * Builds a frame on a plane: rows 0 to 2 are perpendicular unit axes, and row 3 is the point.
 */
#include "Zevi/vxCPlain.h"

namespace vx {

geo::CMatrix CPlain::GetMatrix() const {
    float const a = vNormal.x, b = vNormal.y, c = vNormal.z;
    geo::CMatrix out;
    out.SetRow(0, geo::CVector3(b, -a, 0.0f).Normalized());
    out.SetRow(1, vNormal.Normalized());
    out.SetRow(2, geo::CVector3(-c * a, -c * b, a * a + b * b).Normalized());
    out.SetRow(3, vPoint);
    return out;
}

}  // namespace vx
