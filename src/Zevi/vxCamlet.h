#pragma once

#include "Geo/geoCVector3.h"
#include "Zevi/vxSCamInfo.h"

// Camera builders for special shots of the race.
namespace vx {

class CSlit;

// A camera at pos looking at target.
SCamInfo Camlet_FixedPos(geo::CVector3 const& pos, geo::CVector3 const& target, float fov);
// Two cars a and b from behind and above a.
SCamInfo Camlet_TenMcAndRi(geo::CVector3 const& a, geo::CVector3 const& b);
// From 12 m ahead of a car at chord lateral sx, looking back at it.
SCamInfo Camlet_TenMcFront(CSlit const& slit, float sx);
// A rolling shot from 10 m ahead, driven by progress x in 0..1.
SCamInfo Camlet_TenRiRoll(CSlit const& slit, float x);

}  // namespace vx
