#include "common/clSpriteManager.h"

#include "common/MathUtil.h"
#include "draw/clDrawPolygonFixed.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <algorithm>

clSpriteManager::clSpriteManager(int entries) : m_capacity(std::max(entries, 0)) {
    m_quads.reserve(static_cast<std::size_t>(m_capacity));
}

void clSpriteManager::begin() {
    m_quads.clear();
    m_open = true;
}

void clSpriteManager::end() {
    m_open = false;
    std::stable_sort(m_quads.begin(), m_quads.end(),
                     [](stQuad const& a, stQuad const& b) { return a.depth > b.depth; });
}

bool clSpriteManager::entry(stQuad const& quad) {
    if (!m_open || getCount() >= m_capacity) {
        return false;
    }
    m_quads.push_back(quad);
    return true;
}

void clSpriteManager::draw(int width, int height, int, int) {
    clRenderState* const rs = clRenderState::getInstance();
    clMatrixStack* const ms = clMatrixStack::getInstance();
    if (m_open || m_quads.empty() || rs == nullptr || ms == nullptr) {
        return;
    }
    if (width <= 0 || height <= 0) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        width = viewport[2];
        height = viewport[3];
    }
    stWriteState write = rs->GetWriteState();
    write.b.is_alpha_test = 0;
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
    ms->PushAll();
    clMatrix44f layer;
    CreateOrtho2DMatrix(&layer, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
    ms->LoadIdentity(MATRIX_PROJECTION);
    ms->LoadMatrix(MATRIX_VIEW, layer);
    ms->LoadIdentity(MATRIX_MODEL);
    for (stQuad const& q : m_quads) {
        clDrawPolygonFixed<4, DrawPolygon::stVertex> polygon;
        polygon.texture = q.texture;
        polygon.type = DrawPolygon::DRAW_TRIANGLE_STRIP;
        polygon.vertex[0] = {q.x, q.y, 0.0f, 0.0f};
        polygon.vertex[1] = {q.x, q.y + q.height, 0.0f, 1.0f};
        polygon.vertex[2] = {q.x + q.width, q.y, 1.0f, 0.0f};
        polygon.vertex[3] = {q.x + q.width, q.y + q.height, 1.0f, 1.0f};
        polygon.color = q.color;
        polygon.depthTest = false;
        polygon.draw();
    }
    ms->PopAll();
    rs->Pop();
}
