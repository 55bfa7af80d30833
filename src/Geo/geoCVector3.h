/*
 * Provides the plain value type for 3-D vectors, with each operation returning a new vector.
 */
#pragma once

#include <cmath>

namespace geo {

// A point or direction in the world (mm), y up.
struct CVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    CVector3() = default;
    constexpr CVector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    CVector3 operator+(CVector3 const& o) const { return {x + o.x, y + o.y, z + o.z}; }
    CVector3 operator-(CVector3 const& o) const { return {x - o.x, y - o.y, z - o.z}; }
    CVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    float Dot(CVector3 const& o) const { return x * o.x + y * o.y + z * o.z; }
    // The order of operands sets the sign: x cross y gives z, and y cross x gives -z.
    CVector3 Cross(CVector3 const& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // A zero vector stays zero.
    CVector3 Normalized() const {
        float const length = Length();
        // The test prevents a division by zero. Components so small that their squares underflow
        // also give length 0, and the vector is then returned unscaled.
        return length > 0.0f ? *this * (1.0f / length) : *this;
    }
};

}  // namespace geo
