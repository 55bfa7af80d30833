/*
 * Moves one traffic car along a list of points and builds its world matrix. Start picks the line
 * and the point; each Update then turns the heading towards the next point, steps the position and
 * rewrites the matrix. The heading is steered gradually, while the position follows the line
 * exactly, so the two directions can differ in bends. The position must be stepped before either
 * matrix is built, as both copy it.
 */
#include "effects/clOtherCar.h"

#include "common/FastMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float HALF_PI = 1.5707964f;

clVector3f Cross(clVector3f const& a, clVector3f const& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero.
clVector3f Normalised(clVector3f const& v) {
    float const length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? clVector3f{v.x / length, v.y / length, v.z / length} : v;
}

void SetRow(clMatrix44f& m, int row, clVector3f const& v) {
    m[4 * row] = v.x;
    m[4 * row + 1] = v.y;
    m[4 * row + 2] = v.z;
    m[4 * row + 3] = 0.0f;
}

}  // namespace

clOtherCar::clOtherCar() : m_matrix(clMatrix44f::Identity()) {
    m_matrix[12] = -1000.0f;
    m_matrix[13] = -1000.0f;
    m_matrix[14] = -1000.0f;
}

void clOtherCar::Start(stLineData const* line, int point, int model, bool pathFacing) {
    if (line == nullptr || line->GetCount() == 0) {
        return;
    }
    m_line = line;
    // Point 50 on a line of 20 points becomes 19, the last one, and the first Update then removes
    // the car.
    m_point = std::max(0, std::min(point, line->GetCount() - 1));
    m_position = line->points[static_cast<std::size_t>(m_point)];
    m_model = model;
    m_frames = 0;
    m_path_facing = pathFacing;
    m_active = true;
}

void clOtherCar::Update() {
    int const count = m_line != nullptr ? m_line->GetCount() : 0;
    int const next = m_point + 1;
    // Also taken without a line, since the count is then 0.
    if (next >= count) {
        Erase();
        return;
    }
    clVector3f const& target = m_line->points[static_cast<std::size_t>(next)];
    clVector3f const d{target.x - m_position.x, target.y - m_position.y, target.z - m_position.z};

    // Turn towards the next point, quickly while the car settles after its spawn. A next point
    // straight above or below gives no horizontal direction: the heading is kept.
    float const sinYaw = std::sin(m_yaw);
    float const cosYaw = std::cos(m_yaw);
    float const flat = std::sqrt(d.x * d.x + d.z * d.z);
    float const cosine = flat > 0.0f ? (d.x * sinYaw + d.z * cosYaw) /
                                           (flat * std::sqrt(sinYaw * sinYaw + cosYaw * cosYaw))
                                     : 1.0f;
    float const limit = m_frames <= SETTLE_FRAMES ? SETTLE_TURN : TURN;
    // The turn grows with 1 - cosine: 0.1 radians off gives about 0.005, while a right angle gives
    // 1 and is cut to the limit.
    float const amount = std::min(limit, 1.0f - cosine);
    // The sign picks the shorter way round: at yaw 0 a target at positive x gives a positive
    // value, and the yaw grows towards it.
    m_yaw += d.x * cosYaw - sinYaw * d.z < 0.0f ? -amount : amount;

    float const length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    clVector3f const dn = length > 0.0f ? clVector3f{d.x / length, d.y / length, d.z / length} : d;
    // The sine of the slope stands in for its angle, close on gentle slopes. Climbing gives a
    // negative pitch, which SetHeadingMatrix turns into an upward forward row.
    m_pitch = -dn.y;

    float step = m_speed;
    if (step >= length) {
        // With 2.0 units left and a speed of 3.7 the car moves 2.0 and stops on the point; the
        // rest is dropped.
        step = length;
        m_point = next;
        if (m_point + 1 >= count) {
            // A car never stands on the last point of its line.
            Erase();
            return;
        }
    }
    m_position = {m_position.x + dn.x * step, m_position.y + dn.y * step, m_position.z + dn.z * step};

    if (m_path_facing) {
        SetPathFacingMatrix(dn);
        // Returns before the frame count, so these cars keep the quick settling turn for good.
        return;
    }
    ++m_frames;
    if (m_frames <= SETTLE_FRAMES) {
        SetPathFacingMatrix(dn);
    } else {
        SetHeadingMatrix();
    }
}

void clOtherCar::SetPathFacingMatrix(clVector3f const& forward) {
    clVector3f side = Normalised(Cross({0.0f, 1.0f, 0.0f}, forward));
    if (side.x == 0.0f && side.z == 0.0f) {
        // A path straight up or down: the side stays that of the heading.
        side = {std::cos(m_yaw), 0.0f, -std::sin(m_yaw)};
    }
    clVector3f const up = Normalised(Cross(forward, side));
    SetRow(m_matrix, 0, side);
    SetRow(m_matrix, 1, up);
    SetRow(m_matrix, 2, forward);
    m_matrix[12] = m_position.x;
    m_matrix[13] = m_position.y + HEIGHT;
    m_matrix[14] = m_position.z;
    m_matrix[15] = 1.0f;
}

void clOtherCar::SetHeadingMatrix() {
    float const sinYaw = fsin(m_yaw);
    // The cosine is the sine a quarter turn further on, so fsin serves for both.
    float const cosYaw = fsin(m_yaw + HALF_PI);
    float const sinPitch = fsin(m_pitch);
    float const cosPitch = fsin(m_pitch + HALF_PI);
    SetRow(m_matrix, 0, {cosYaw, 0.0f, -sinYaw});
    SetRow(m_matrix, 1, {sinYaw * sinPitch, cosPitch, cosYaw * sinPitch});
    SetRow(m_matrix, 2, {sinYaw * cosPitch, -sinPitch, cosYaw * cosPitch});
    m_matrix[12] = m_position.x;
    m_matrix[13] = m_position.y + HEIGHT;
    m_matrix[14] = m_position.z;
    m_matrix[15] = 1.0f;
}
