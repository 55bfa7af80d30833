#pragma once

#include "draw/clDrawPolygonFixed.h"

// The full-screen quad: the unit square as a triangle strip with texture coordinates equal to its
// positions, drawn by its owner under an orthographic projection of the unit square after setting
// the texture (and, where needed, the colour).
class clDrawScreen : public clDrawPolygonFixed<4, DrawPolygon::stVertex> {
public:
    using tePolygon = clDrawPolygonFixed<4, DrawPolygon::stVertex>;

    // Constant-initialised, so that other static data may copy it safely.
    static constexpr tePolygon POLY_DATA = {
        0,
        DrawPolygon::DRAW_TRIANGLE_STRIP,
        {{0, 1, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 0, 1, 0}},
        clVector4f(1, 1, 1, 1),
        false,
    };

    clDrawScreen() : tePolygon(POLY_DATA) {}
};
