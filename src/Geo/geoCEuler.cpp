/*
 * Reads three axis angles back out of a rotation matrix, the reverse of CMatrix::Set for a CEuler.
 */
#include "Geo/geoCEuler.h"

#include "Geo/geoCMatrix.h"

#include <cmath>

namespace geo {

uint8_t const CEuler::eul_order[6][3] = {
    {0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0},
};

CEuler& CEuler::Set(CMatrix const& matrix, Eorder newOrder) {
    int const i = eul_order[newOrder][0];
    int const j = eul_order[newOrder][1];
    int const k = eul_order[newOrder][2];
    float const (&m)[4][3] = matrix.m;
    float const cy = std::sqrt(m[i][i] * m[i][i] + m[i][j] * m[i][j]);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // cy is the size of the second angle's cosine. Near zero the first and third turns share one
    // axis, so the third is set to 0 and the first takes the whole turn.
    if (cy > 1.6e-5f) {
        x = std::atan2(m[j][k], m[k][k]);
        y = std::atan2(-m[i][k], cy);
        z = std::atan2(m[i][j], m[i][i]);
    } else {
        x = std::atan2(-m[k][j], m[j][j]);
        y = std::atan2(-m[i][k], cy);
        z = 0.0f;
    }
    a[i] = CAngle::FromRad(x);
    a[j] = CAngle::FromRad(y);
    a[k] = CAngle::FromRad(z);
    // CMatrix::Set negates the angles of odd orders in the same way, so the two must change
    // together.
    if ((newOrder & 1) != 0) {
        for (CAngle& angle : a) angle = -angle;
    }
    order = newOrder;
    return *this;
}

}  // namespace geo
