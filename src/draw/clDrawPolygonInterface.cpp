/*
 * Edits copies of the current write, texture, colour and light states, pushes the render state,
 * applies the copies on the new level and uploads the matrices, checking the draw type only after
 * that, so that the caller's one pop matches the push on both return paths.
 */
#include "draw/clDrawPolygonInterface.h"

#include "graphics/GraphicsMisuse.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <GL/glew.h>

namespace {

// Indexed by the draw type's value, so the order here must follow emDrawType.
constexpr GLenum PRIMITIVES[DrawPolygon::DRAW_TYPE_COUNT] = {
    GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_QUADS};

}  // namespace

int clDrawPolygonInterface::PreDraw(int texture, DrawPolygon::emDrawType type,
                                    clVector4f const& colour, bool depthTest) {
    clRenderState& rs = *clRenderState::getInstance();
    stWriteState write = rs.GetWriteState();
    stTextureState tex = rs.GetTextureState();
    stColorState color = rs.GetColorState();
    stLightState light = rs.GetLightState();

    write.b.is_cull = 0;
    write.b.is_depth_test = depthTest ? 1 : 0;
    write.shade_model = GL_FLAT;
    // Texture 0 switches unit 0 off, so the polygon takes its colour alone; the other units keep
    // what the caller had set on them.
    tex.unit[0].enable = texture != 0 ? 1 : 0;
    tex.unit[0].bind_id = static_cast<GLuint>(texture);
    color.b.is_color_material = 0;
    color.color[0] = colour.x;
    color.color[1] = colour.y;
    color.color[2] = colour.z;
    color.color[3] = colour.w;
    light.b.is_lighting = 0;

    rs.Push();
    rs.SetWriteState(write);
    rs.SetTextureState(tex);
    rs.SetColorState(color);
    rs.SetLightState(light);
    rs.Setup();
    if (clMatrixStack* const ms = clMatrixStack::getInstance()) {
        ms->SetRenderMatrix();
    }
    if (type < 0 || type >= DrawPolygon::DRAW_TYPE_COUNT) {
        ReportGraphicsMisuse("clDrawPolygonInterface::PreDraw: draw type out of range");
        return -1;
    }
    return static_cast<int>(PRIMITIVES[type]);
}
