#pragma once

#include "Geo/geoCAngle.h"
#include "Geo/geoCVector3.h"
#include "game/car_interface/carSeqStatus.h"

namespace vx {

// A compact, blendable camera: position (engine mm), viewing axis (unit; the camera's z axis,
// pointing from what it looks at towards the camera), roll and field of view (degrees).
struct SCamInfo {
    geo::CVector3 vPos;
    geo::CVector3 vAxis;
    geo::CAngle aRoll;
    float fFov = 0.0f;

    // From a camera record (view matrix in display units, field of view in radians). A record
    // whose matrix cannot be inverted gives zero position and axis.
    void Set(SInfoCarCamera const& record);
    SInfoCarCamera Get() const;
    // Position and field of view blend linearly, the axis is blended and normalised, the roll
    // turns the short way round.
    SCamInfo Bridge(SCamInfo const& to, float w) const;
    void Print() const;
};

}  // namespace vx
