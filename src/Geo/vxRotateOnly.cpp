/*
 * Sums the axis rows weighted by v, without the position row that CMatrix::GetMul adds.
 */
#include "Geo/vxRotateOnly.h"

namespace vx {

geo::CVector3 RotateOnly(geo::CMatrix const& m, geo::CVector3 const& v) {
    return m.Row(0) * v.x + m.Row(1) * v.y + m.Row(2) * v.z;
}

}  // namespace vx
