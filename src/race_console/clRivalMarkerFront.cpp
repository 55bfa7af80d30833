/*
 * Eases one rival board's size, holds its opacity in range and draws a textured quad at that
 * opacity. The owner sets the target size and opacity first and then calls Update; Draw takes the
 * opacity as it stands. The quad drawing is a free function that works from its arguments alone,
 * so the eased size affects the picture only through the matrix the caller passes.
 */
#include "race_console/clRivalMarkerFront.h"

#include "race_console/RivalMarkerFrontDraw.h"

#include "common/clImageResourceManager.h"
#include "draw/clDrawPolygonFixed.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <algorithm>

namespace {

constexpr float LAYOUT_UNIT = 0.045f;  // marker units per layout unit
constexpr float SIZE_FOLLOW = 0.1f;    // share of the size gap closed per call

}  // namespace

clRivalMarkerFront::clRivalMarkerFront(int entry, int image) : m_entry_index(entry), m_image(image) {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->load(image);
    }
}

clRivalMarkerFront::~clRivalMarkerFront() {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->free(m_image, true);
    }
}

void clRivalMarkerFront::Update() {
    if (m_old_scale != m_scale) {
        // The step shrinks with the gap: from 1.0 towards 2.0 the size runs 1.1, 1.19, 1.271, so
        // it slows down near the target and does not overshoot.
        m_old_scale = m_old_scale + (m_scale - m_old_scale) * SIZE_FOLLOW;
    }
    // AddAlpha and SubAlpha have no limit, so without this clamp a board that had long been
    // visible would need as long to fade out.
    m_alpha = std::clamp(m_alpha, 0.0f, 1.0f);
}

void nsRivalMarker::DrawMarkerQuad(int image, stFotaviData const& layout, clMatrix44f const& matrix, float alpha) {
    clRenderState* const rs = clRenderState::getInstance();
    clMatrixStack* const ms = clMatrixStack::getInstance();
    // Returns before anything is pushed, so both stacks stay balanced.
    if (rs == nullptr || ms == nullptr) {
        return;
    }
    clImageResourceManager const* const images = clImageResourceManager::getInstance();
    int const handle = images != nullptr ? images->getTextureHandle(image) : 0;

    ms->PushMatrix(MATRIX_MODEL);
    ms->MultMatrix(MATRIX_MODEL, matrix);

    // Copies of the current states are edited, so fields not set here keep their values. Push
    // comes before the setters so that Pop brings back the caller's states.
    stWriteState write = rs->GetWriteState();
    write.b.is_alpha_test = 1;
    write.alpha_func = GL_NOTEQUAL;
    write.alpha_clamp = 0.0f;
    write.b.is_depth_mask = 0;
    stColorState color = rs->GetColorState();
    color.b.is_color_blend = 1;
    color.b.is_blend_separate = 0;
    color.blend_func_src = GL_SRC_ALPHA;
    color.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    color.blend_equation = GL_FUNC_ADD;
    rs->Push();
    rs->SetWriteState(write);
    rs->SetColorState(color);

    // Width and height are in layout units, base and depth already in marker units. A width of 100
    // gives 4.5 units, so w is 2.25; a height of 100 on a base of 1 puts the top at 5.5.
    float const w = layout.width * LAYOUT_UNIT * 0.5f;
    float const b = layout.base;
    float const t = layout.base + layout.height * LAYOUT_UNIT;
    float const z = layout.depth;
    clDrawPolygonFixed<4, DrawPolygon::stVertex3D> quad;
    // Without a usable handle the quad is still drawn, with texture 0.
    quad.texture = handle > 0 ? static_cast<GLuint>(handle) : 0;
    quad.type = DrawPolygon::DRAW_TRIANGLE_STRIP;
    // Texture rows run from the picture's top edge (as the sprite layer reads them), so the
    // upper edge takes v = 0: the photo stands upright.
    quad.vertex[0] = {-w, t, z, 0.0f, 0.0f};
    quad.vertex[1] = {-w, b, z, 0.0f, 1.0f};
    quad.vertex[2] = {w, t, z, 1.0f, 0.0f};
    quad.vertex[3] = {w, b, z, 1.0f, 1.0f};
    quad.color = clVector4f(1.0f, 1.0f, 1.0f, alpha);
    quad.depthTest = false;  // the shader compares with the scene's depth itself
    quad.draw();

    rs->Pop();
    ms->PopMatrix(MATRIX_MODEL);
}

void clRivalMarkerFront::Draw(int image, stFotaviData const& layout, clMatrix44f const& matrix) const {
    nsRivalMarker::DrawMarkerQuad(image, layout, matrix, m_alpha);
}
