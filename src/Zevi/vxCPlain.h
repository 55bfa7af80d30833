#pragma once

#include "Geo/geoCMatrix.h"

namespace vx {

// A plane given by a normal (any non-zero length, with a non-zero x or y component: ground
// normals point up) and a point on it (mm).
class CPlain {
public:
    geo::CVector3 vNormal{0.0f, 1.0f, 0.0f};
    geo::CVector3 vPoint;

    // A frame on the plane: y along the normal, x level, z = cross(x, y); position the point.
    geo::CMatrix GetMatrix() const;
};

}  // namespace vx
