#include "effects/clBlur.h"

#include "common/MathUtil.h"
#include "effects/EffectScreen.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <algorithm>

namespace {

constexpr int SLOT_BASE_TEX = 0;
constexpr int SLOT_BLUR_TEX = 1;
constexpr int SLOT_BASE_ALPHA = 2;
constexpr int SLOT_BLUR_ALPHA = 3;

// The ring's outer corners reach past the screen; the previous image is read there from a
// slightly smaller rectangle, which stretches it outward a little on every pass.
constexpr float OUTER_X = 0.225f;
constexpr float OUTER_Y = 0.15f;
constexpr float PREVIOUS_X = 0.15f;
constexpr float PREVIOUS_Y = 0.1f;
constexpr float OUTER_ALPHA = 0.37f;

struct stRingVertex {
    float x, y;
    float u1, v1;  // the previous image
    float alpha;
};

}  // namespace

clBlur::clBlur() {
    m_program.bind();
    m_program.setUniform1i(SLOT_BASE_TEX, 0);
    m_program.setUniform1i(SLOT_BLUR_TEX, 1);
    m_program.setUniform1f(SLOT_BASE_ALPHA, 0.0f);
    m_program.setUniform1f(SLOT_BLUR_ALPHA, 0.0f);
    clShader::unbind();
    if (clFrameBufferObjectManager::getInstance() == nullptr) return;
    m_buffer = std::make_unique<clFrameBufferObject>(FBO_BLUR);
}

clBlur::~clBlur() = default;

void clBlur::SetNitroBlur(float amount) {
    if (amount > 0.0f) {
        m_amount = std::min(amount, 1.0f);
        m_fade = NITRO_FADE;
        m_finishing = false;
        return;
    }
    if (Idle()) return;
    m_finishing = true;
    m_amount = 0.0f;
    m_fade = 0.0f;
    m_clearPending = true;
}

void clBlur::Finish(bool fadeOut) {
    if (Idle()) return;
    m_finishing = true;
    m_amount = 0.0f;
    m_fade = fadeOut ? FINISH_FADE : 0.0f;
    if (!fadeOut) m_clearPending = true;
}

void clBlur::SetSize(float x, float y) {
    m_sizeX = x;
    m_sizeY = y;
}

// The effect manager stops calling Draw once the blur is idle, so a clear left pending would only
// run when the next burn had already blended its first passes with the last one's streaks: it is
// done as soon as a new burn asks for the buffer, on both images.
void clBlur::ClearBeforeNewBurn() {
    if (!m_buffer || !m_buffer->isComplete()) return;
    if ((!m_cleared || m_clearPending) && IsActive()) {
        nsEffectScreen::ClearToNothing(*m_buffer);
        m_cleared = true;
        m_clearPending = false;
    }
}

// Cleared when first asked for rather than when built: a scene may be built inside another
// sequence's draw, with a frame buffer bound that the binding chain does not know.
GLuint clBlur::GetResultTexture() {
    if (!m_buffer) return 0;
    ClearBeforeNewBurn();
    if (!m_cleared) nsEffectScreen::ClearToNothing(*m_buffer);
    m_cleared = true;
    return m_buffer->getBackColorTexture();
}

GLuint clBlur::GetLatestResultTexture() {
    if (!m_buffer) return 0;
    GetResultTexture();
    return m_buffer->getColorTexture();
}

void clBlur::DropStreaks() {
    if (!m_buffer || !m_buffer->isComplete()) return;
    nsEffectScreen::ClearToNothing(*m_buffer);
    m_cleared = true;
    m_clearPending = false;
}

void clBlur::ClearCurrentImage() {
    clRenderState& rs = *clRenderState::getInstance();
    stWriteState write = rs.GetWriteState();
    write.b.is_depth_test = 1;
    rs.Push();
    rs.SetWriteState(write);
    rs.Setup();
    m_buffer->bind();
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(m_buffer->getBufferBit());
    glPopAttrib();
    m_buffer->unbind();
    m_buffer->swap();
    rs.Pop();
    m_clearPending = false;
}

void clBlur::Draw(int sceneTexture) {
    if (!m_buffer || !m_buffer->isComplete() || clRenderState::getInstance() == nullptr ||
        clMatrixStack::getInstance() == nullptr) {
        return;
    }
    if (!IsActive()) {
        if (m_clearPending) ClearCurrentImage();
        return;
    }
    ClearBeforeNewBurn();
    if (m_finishing) {
        float const f = FADE_STEP * m_fade;
        if (f < ACTIVE_LIMIT) {
            m_fade = 0.0f;
            m_clearPending = true;
        } else {
            m_fade = f;
        }
    }
    m_buffer->swap();
    m_buffer->bind();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    ms.PushAll();
    clMatrix44f ortho;
    CreateOrtho2DMatrix(&ortho, 0.0f, 1.0f, 0.0f, 1.0f);
    ms.LoadIdentity(MATRIX_PROJECTION);
    ms.LoadMatrix(MATRIX_VIEW, ortho);
    ms.LoadIdentity(MATRIX_MODEL);
    ms.SetRenderMatrix();

    clRenderState& rs = *clRenderState::getInstance();
    rs.Push();
    stWriteState write = rs.GetWriteState();
    write.b.is_cull = 1;
    write.cull_face = GL_BACK;
    write.b.is_alpha_test = 0;
    write.b.is_depth_test = 0;
    write.b.is_depth_mask = 0;
    rs.SetWriteState(write);
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = 0;
    colour.b.is_color_material = 0;
    rs.SetColorState(colour);
    rs.SetLighting(false);
    stTextureState texture = rs.GetTextureState();
    GLuint const units[2] = {static_cast<GLuint>(sceneTexture), m_buffer->getBackColorTexture()};
    for (int unit = 0; unit < 2; ++unit) {
        texture.unit[unit].enable = 1;
        texture.unit[unit].bind_type = GL_TEXTURE_2D;
        texture.unit[unit].bind_id = units[unit];
        texture.unit[unit].tex_env = GL_MODULATE;
    }
    rs.SetTextureState(texture);
    rs.Setup();

    m_program.bind();
    m_program.setUniform1f(SLOT_BASE_ALPHA, m_amount);
    m_program.setUniform1f(SLOT_BLUR_ALPHA, m_fade);
    DrawRing();
    clShader::unbind();
    rs.Pop();
    rs.Setup();
    glColor4fv(rs.GetColorState().color);  // the cache's current colour, which it will not send again
    m_buffer->unbind();
    ms.PopAll();
    ms.SetRenderMatrix();
}

// A triangle strip that closes a ring between the inner rectangle [g, 1 - g] x [h, 1 - h] and the
// outer one; the inside of the inner rectangle is never drawn. The scene is read where each
// vertex lies.
void clBlur::DrawRing() const {
    float const g = 0.5f * m_sizeX;
    float const h = 0.5f * m_sizeY;
    stRingVertex const ring[10] = {
        {g, 1.0f - h, g, 1.0f - h, 0.0f},
        {-OUTER_X, 1.0f + OUTER_Y, -PREVIOUS_X, 1.0f + PREVIOUS_Y, OUTER_ALPHA},
        {g, h, g, h, 0.0f},
        {-OUTER_X, -OUTER_Y, -PREVIOUS_X, -PREVIOUS_Y, OUTER_ALPHA},
        {1.0f - g, h, 1.0f - g, h, 0.0f},
        {1.0f + OUTER_X, -OUTER_Y, 1.0f + PREVIOUS_X, -PREVIOUS_Y, OUTER_ALPHA},
        {1.0f - g, 1.0f - h, 1.0f - g, 1.0f - h, 0.0f},
        {1.0f + OUTER_X, 1.0f + OUTER_Y, 1.0f + PREVIOUS_X, 1.0f + PREVIOUS_Y, OUTER_ALPHA},
        {g, 1.0f - h, g, 1.0f - h, 0.0f},
        {-OUTER_X, 1.0f + OUTER_Y, -PREVIOUS_X, 1.0f + PREVIOUS_Y, OUTER_ALPHA},
    };
    glBegin(GL_TRIANGLE_STRIP);
    for (stRingVertex const& v : ring) {
        glColor4f(1.0f, 1.0f, 1.0f, v.alpha);
        glMultiTexCoord2fARB(GL_TEXTURE0_ARB, v.x, v.y);
        glMultiTexCoord2fARB(GL_TEXTURE1_ARB, v.u1, v.v1);
        glVertex2f(v.x, v.y);
    }
    glEnd();
}
