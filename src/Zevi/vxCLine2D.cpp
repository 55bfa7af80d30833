/*
 * Line geometry in the plane, solved in closed form with cross and dot products.
 */
#include "Zevi/vxCLine2D.h"

#include <algorithm>
#include <cmath>

namespace vx {

geo::CVector2 CLine2D::GetIntersection(geo::CVector2 const& d2, geo::CVector2 const& p2) const {
    // p1 + s d1 = p2 + t d2, solved for s.
    float const divisor = vDir[1] * d2[0] - vDir[0] * d2[1];
    // Crossing with d2 eliminates t, leaving one equation for s.
    geo::CVector2 const q = p2 - vPoint;
    float const s = (q[1] * d2[0] - q[0] * d2[1]) / divisor;
    return vPoint + vDir * s;
}

float CLine2D::GetIntersectLength(geo::CVector2 const& d2, geo::CVector2 const& p2) const {
    geo::CVector2 const q = vPoint - p2;
    float const e = vDir.Dot(q);
    float const c = vDir.Dot(d2);
    // Squared perpendicular offset over the squared sine between the directions; the clamp stops
    // rounding from giving a negative root.
    return std::sqrt(std::max(0.0f, (q.Dot(q) - e * e) / (1.0f - c * c)));
}

// Crossing with a cancels a's share of v.
geo::CVector2 CLine2D::GetVectorProjection(geo::CVector2 const& a, geo::CVector2 const& v) const {
    return vDir * (a.Cross(v) / a.Cross(vDir));
}

}  // namespace vx
