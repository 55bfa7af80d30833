#pragma once

#include "Geo/geoCAngle.h"

#include <cstdint>

namespace geo {

class CMatrix;

// Rotation angles about world x, y and z (each in the slot of its axis) and the order in which
// they apply.
class CEuler {
public:
    enum Eorder : int32_t { XYZ = 0, XZY = 1, YZX = 2, YXZ = 3, ZXY = 4, ZYX = 5 };

    // First, second and third axis of each order (0 x, 1 y, 2 z); odd orders are odd parity.
    static uint8_t const eul_order[6][3];

    CAngle a[3];
    Eorder order = ZXY;

    CEuler& Set(CMatrix const& matrix, Eorder newOrder);
};

}  // namespace geo
