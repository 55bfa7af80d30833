/*
 * Draws shadow volumes in two passes over the stencil buffer. createShadow claims a table entry,
 * setPostureMatrix places it, drawShadow counts the volumes' faces per pixel, and fillShadowArea
 * then blends one dark quad over the counted pixels. The fill depends on the counts and on the
 * stencil operations that drawShadow leaves behind, so it has to come second. Neither pass clears
 * the stencil buffer.
 */
#include "common/clStencilShadow.h"

#include "common/MathUtil.h"
#include "draw/clDrawObject.h"
#include "draw/clDrawScreen.h"
#include "graphics/GraphicsMisuse.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <GL/glew.h>

#include <vector>

namespace {

// One shadow volume of the table.
struct clShadow {
    std::uint8_t used = 0;
    std::int32_t key = -1;
    std::unique_ptr<clDrawObject> object;
    clMatrix44f posture = clMatrix44f::Identity();
};

// The darkening quad: the screen quad untextured, black at half opacity.
clDrawScreen DarkQuad() {
    clDrawScreen quad;
    quad.texture = 0;
    // With the blend set in fillShadowArea, a channel at 0.8 becomes 0 * 0.5 + 0.8 * 0.5 = 0.4.
    quad.color = clVector4f(0.0f, 0.0f, 0.0f, 0.5f);
    return quad;
}

}  // namespace

struct clStencilShadow::stPimpl {
    std::vector<clShadow> entries;
    clDrawScreen quad = DarkQuad();

    // Gives null for an index outside the table, which the callers turn into their own default.
    // The table keeps its size from the constructor to the destructor, so indices stay valid in
    // between.
    clShadow* entry(int index) {
        if (index < 0 || index >= static_cast<int>(entries.size())) {
            return nullptr;
        }
        return &entries[static_cast<std::size_t>(index)];
    }
};

clStencilShadow::clStencilShadow(int count) : m_pimpl(std::make_unique<stPimpl>()) {
    sm_instance = this;
    // A negative count gives an empty table, in which createShadow finds no entry.
    m_pimpl->entries.resize(static_cast<std::size_t>(count > 0 ? count : 0));
}

clStencilShadow::~clStencilShadow() {
    // Last entry first, as they were made.
    while (!m_pimpl->entries.empty()) {
        m_pimpl->entries.back().object.reset();
        m_pimpl->entries.pop_back();
    }
}

int clStencilShadow::getCount() const {
    return static_cast<int>(m_pimpl->entries.size());
}

bool clStencilShadow::isUsed(int index) const {
    clShadow const* const shadow = m_pimpl->entry(index);
    return shadow != nullptr && shadow->used != 0;
}

// A result of -1 can mean an index outside the table or an entry that has not been taken yet.
int clStencilShadow::getKey(int index) const {
    clShadow const* const shadow = m_pimpl->entry(index);
    return shadow != nullptr ? shadow->key : -1;
}

// The result includes the POSTURE_SCALE growth, so it is not the matrix that was passed to
// setPostureMatrix.
clMatrix44f clStencilShadow::getPosture(int index) const {
    clShadow const* const shadow = m_pimpl->entry(index);
    return shadow != nullptr ? shadow->posture : clMatrix44f::Identity();
}

int clStencilShadow::createShadow(int key) {
    for (std::size_t i = 0; i < m_pimpl->entries.size(); ++i) {
        clShadow& shadow = m_pimpl->entries[i];
        if (shadow.used != 0) {
            continue;
        }
        shadow.key = key;
        shadow.object = std::make_unique<clDrawObject>(MODEL_PATH, false, false, false, COURSE_ID_NONE);
        // Set only after the model object exists, so an exception from its construction leaves the
        // entry free.
        shadow.used = 1;
        return static_cast<int>(i);
    }
    return -1;
}

void clStencilShadow::destroyShadow(int /*index*/) {}

void clStencilShadow::setPostureMatrix(int index, clMatrix44f const& matrix) {
    clShadow* const shadow = m_pimpl->entry(index);
    if (shadow == nullptr) {
        // An index outside the table is reported as a caller's mistake, while an unused entry is
        // skipped silently below.
        ReportGraphicsMisuse("clStencilShadow::setPostureMatrix: no such entry");
        return;
    }
    if (shadow->used == 0) {
        return;
    }
    shadow->posture = matrix;
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            // Scales the upper 3 x 3 part, stored column by column (column 2, row 1 is element 9).
            // The translation in elements 12 to 14 stays as it is, so the volume grows about its
            // own origin: a point 2 units from it moves to 2.2.
            shadow->posture[column * 4 + row] *= POSTURE_SCALE;
        }
    }
}

void clStencilShadow::drawShadow() {
    clRenderState& rs = *clRenderState::getInstance();
    stWriteState write = rs.GetWriteState();
    // Front and back faces are both counted in one pass, so neither may be culled.
    write.b.is_cull = 0;
    write.b.is_alpha_test = 0;
    write.b.is_color_mask_r = 0;
    write.b.is_color_mask_g = 0;
    write.b.is_color_mask_b = 0;
    write.b.is_color_mask_a = 0;
    // The volumes leave colour and depth untouched. Writing depth would make one volume hide the
    // faces of another and upset the counts.
    write.b.is_depth_mask = 0;
    write.b.is_depth_test = 1;
    write.shade_model = GL_FLAT;
    stColorState color = rs.GetColorState();
    color.b.is_color_blend = 0;
    color.b.is_color_material = 0;
    stLightState light = rs.GetLightState();
    light.b.is_lighting = 0;
    stTextureState texture = rs.GetTextureState();
    texture.unit[0].enable = 0;
    rs.Push();
    rs.SetWriteState(write);
    rs.SetColorState(color);
    rs.SetLightState(light);
    rs.SetTextureState(texture);
    rs.Setup();

    // Depth-pass counting: a pixel ends inside a volume when the volume's front face lies in
    // front of the scene there and its back face behind it.
    glEnable(GL_STENCIL_TEST);
    glStencilMask(~0u);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    // The wrapping operations make the order of faces irrelevant: in an 8-bit buffer a back face
    // drawn first takes 0 to 255, and the front face brings it back to 0. A clamped decrement
    // would stay at 0 and end at 1.
    glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    for (clShadow& shadow : m_pimpl->entries) {
        if (shadow.used == 0 || shadow.object == nullptr) {
            continue;
        }
        *shadow.object->getMatrix() = shadow.posture;
        shadow.object->drawMeshOnly(0.0f, 0.0f);
    }
    // The stencil settings are made directly on GL, so they are put back here by hand. Keeping the
    // values also lets fillShadowArea test the counts without changing them.
    glStencilOpSeparate(GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_STENCIL_TEST);
    rs.Pop();
}

void clStencilShadow::fillShadowArea() {
    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    stWriteState write = rs.GetWriteState();
    write.b.is_cull = 0;
    write.b.is_alpha_test = 0;
    // The quad has to reach every counted pixel whatever the depth of the scene there.
    write.b.is_depth_test = 0;
    write.b.is_depth_mask = 0;
    write.shade_model = GL_FLAT;
    stColorState color = rs.GetColorState();
    color.b.is_color_blend = 1;
    color.b.is_blend_separate = 0;
    color.blend_func_src = GL_SRC_ALPHA;
    color.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    stLightState light = rs.GetLightState();
    light.b.is_lighting = 0;
    rs.Push();
    rs.SetWriteState(write);
    rs.SetColorState(color);
    rs.SetLightState(light);
    rs.Setup();

    // Darkened once wherever any volume counted, however many overlap.
    glEnable(GL_STENCIL_TEST);
    // Passes where the count differs from 0. A pixel inside two volumes holds 2 and is still
    // darkened once, because a single quad is drawn.
    glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    ms.PushAll();
    clMatrix44f ortho;
    CreateOrtho2DMatrix(&ortho, 0.0f, 1.0f, 0.0f, 1.0f);
    ms.LoadIdentity(MATRIX_PROJECTION);
    // The orthographic matrix sits in the view slot with the projection at identity, which gives
    // the same product as the usual arrangement. It maps the range 0 to 1 on both axes to the full
    // viewport.
    ms.LoadMatrix(MATRIX_VIEW, ortho);
    ms.LoadIdentity(MATRIX_MODEL);
    ms.SetRenderMatrix();
    m_pimpl->quad.draw();
    ms.PopAll();
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glDisable(GL_STENCIL_TEST);
    rs.Pop();
}
