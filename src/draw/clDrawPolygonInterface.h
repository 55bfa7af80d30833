#pragma once

#include "common/clVector4f.h"
#include "draw/DrawPolygon.h"

// The shared step before a polygon's vertices: a flat, unlit, optionally textured render state.
class clDrawPolygonInterface {
public:
    // Pushes the render state, sets it up for the polygon and uploads the matrices; returns the
    // OpenGL primitive of type, or -1 for a type outside the table (nothing is to be drawn then).
    // Either way the caller pops the render state after drawing.
    static int PreDraw(int texture, DrawPolygon::emDrawType type, clVector4f const& colour,
                       bool depthTest);
};
