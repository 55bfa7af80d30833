#pragma once

#include <cmath>

namespace geo {

// A point or direction of the course plane: first world z, then world x (mm).
struct CVector2 {
    float z = 0.0f;
    float x = 0.0f;

    CVector2() = default;
    constexpr CVector2(float zValue, float xValue) : z(zValue), x(xValue) {}

    float operator[](int i) const { return i == 0 ? z : x; }
    CVector2 operator+(CVector2 const& o) const { return {z + o.z, x + o.x}; }
    CVector2 operator-(CVector2 const& o) const { return {z - o.z, x - o.x}; }
    CVector2 operator*(float s) const { return {z * s, x * s}; }
    float Dot(CVector2 const& o) const { return z * o.z + x * o.x; }
    // u0 w1 - u1 w0
    float Cross(CVector2 const& o) const { return z * o.x - x * o.z; }
    float Length() const { return std::sqrt(z * z + x * x); }
};

}  // namespace geo
