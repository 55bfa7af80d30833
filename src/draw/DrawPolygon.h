#pragma once

// Types of the immediate-mode polygons that screens, menus and effects draw.
namespace DrawPolygon {

enum emDrawType {
    DRAW_POINTS = 0,
    DRAW_LINES = 1,
    DRAW_LINE_STRIP = 2,
    DRAW_TRIANGLES = 3,
    DRAW_TRIANGLE_STRIP = 4,
    DRAW_QUADS = 5,
    DRAW_TYPE_COUNT = 6,
};

// A 2-D vertex: position and texture coordinates.
struct stVertex {
    float x;
    float y;
    float u;
    float v;
};

// A 3-D vertex: position and texture coordinates.
struct stVertex3D {
    float x;
    float y;
    float z;
    float u;
    float v;
};

}  // namespace DrawPolygon
