#pragma once

#include "Geo/geoCMatrix.h"
#include "Geo/geoCVector3.h"

namespace vx {

// Rotation of v by a matrix's axes, without its position: the car body, the cameras and the
// sound positions all turn offsets this way.
geo::CVector3 RotateOnly(geo::CMatrix const& m, geo::CVector3 const& v);

}  // namespace vx
