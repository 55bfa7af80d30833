#pragma once

#include "common/clVector4f.h"
#include "draw/DrawPolygon.h"
#include "draw/clDrawPolygonInterface.h"
#include "graphics/clRenderState.h"

#include <GL/glew.h>

namespace DrawPolygon {

inline void EmitVertex(stVertex const& v, bool textured) {
    if (textured) {
        glTexCoord2f(v.u, v.v);
    }
    glVertex2f(v.x, v.y);
}

inline void EmitVertex(stVertex3D const& v, bool textured) {
    if (textured) {
        glTexCoord2f(v.u, v.v);
    }
    glVertex3f(v.x, v.y, v.z);
}

}  // namespace DrawPolygon

// A polygon of N vertices of type V (DrawPolygon::stVertex or stVertex3D), drawn in immediate mode.
template <int N, typename V>
class clDrawPolygonFixed {
public:
    GLuint texture = 0;  // 0: untextured
    DrawPolygon::emDrawType type = DrawPolygon::DRAW_POINTS;
    V vertex[N] = {};
    clVector4f color{1.0f, 1.0f, 1.0f, 1.0f};
    bool depthTest = false;

    // PreDraw, the vertices (with texture coordinates when textured), then the render state's pop.
    void draw() const {
        int const primitive = clDrawPolygonInterface::PreDraw(static_cast<int>(texture), type, color, depthTest);
        if (primitive >= 0) {
            glBegin(static_cast<GLenum>(primitive));
            for (V const& v : vertex) {
                DrawPolygon::EmitVertex(v, texture != 0);
            }
            glEnd();
        }
        clRenderState::getInstance()->Pop();
    }
};
