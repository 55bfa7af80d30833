#pragma once

#include "Geo/geoCVector2.h"

namespace vx {

// A line of the course plane: a unit direction and a point on it.
class CLine2D {
public:
    geo::CVector2 vDir{1.0f, 0.0f};
    geo::CVector2 vPoint;

    // Where this line meets the line through point along dir (parallel lines are not asked).
    geo::CVector2 GetIntersection(geo::CVector2 const& dir, geo::CVector2 const& point) const;
    // Unsigned distance from point along the unit direction dir to this line.
    float GetIntersectLength(geo::CVector2 const& dir, geo::CVector2 const& point) const;
    // The part along this line's direction when v is split along it and along a.
    geo::CVector2 GetVectorProjection(geo::CVector2 const& a, geo::CVector2 const& v) const;
};

}  // namespace vx
