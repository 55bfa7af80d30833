#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "effects/EffectVectors.h"

#include <algorithm>
#include <cmath>

// The tumbling that whole objects and their fragments share while they fly.
namespace nsBOTumble {

// The turn of one step in radians: the horizontal speed clamped to [rollMin, rollMax] times the
// rate in degrees per unit of speed and frame.
inline float TurnAngle(clVector3f const& velocity, float rollMin, float rollMax, float rollRate, float frames) {
    constexpr float PI = 3.14159265358979f;
    float const h = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    float const c = rollMin > h ? rollMin : std::min(rollMax, h);
    return c * rollRate * frames * PI / 180.0f;
}

// Turns the matrix's rotation rows about `axis` by twice `theta` (the quaternion of half-angle
// theta) and makes them orthonormal again, Y kept; the translation row is left to the caller.
inline void Turn(clMatrix44f& m, clVector3f const& axis, float theta) {
    using nsEffectVectors::Cross;
    using nsEffectVectors::Normalised;
    using nsEffectVectors::Row;
    using nsEffectVectors::SetRow;
    float const s = std::sin(theta);
    float const x = axis.x * s;
    float const y = axis.y * s;
    float const z = axis.z * s;
    float const w = std::cos(theta);
    float const q[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                           {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                           {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    for (int row = 0; row < 3; ++row) {
        clVector3f const r = Row(m, row);
        SetRow(m, row,
               clVector3f(r.x * q[0][0] + r.y * q[1][0] + r.z * q[2][0], r.x * q[0][1] + r.y * q[1][1] + r.z * q[2][1],
                          r.x * q[0][2] + r.y * q[1][2] + r.z * q[2][2]));
    }
    clVector3f const yAxis = Row(m, 1);
    clVector3f const xAxis = Cross(yAxis, Row(m, 2));
    clVector3f const zAxis = Cross(xAxis, yAxis);
    SetRow(m, 0, Normalised(xAxis));
    SetRow(m, 1, Normalised(yAxis));
    SetRow(m, 2, Normalised(zAxis));
}

}  // namespace nsBOTumble
