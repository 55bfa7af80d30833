/*
 * Captures a background off screen and draws it back sharp, with an optional blurred copy on top.
 * Begin and End bracket the owner's drawing and remember the outer frame buffer, which Draw needs
 * again once its blur passes are done. Draw runs the vertical pass into one side of the blur
 * buffer, swaps, runs the horizontal pass into the other side and blends the result over the sharp
 * copy. Weights computed by SetDispersion wait behind a flag until a Draw actually blurs.
 */
#include "seq/util/menu/common/clMenuGauss.h"

#include "common/MathUtil.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/system/clMenuCarDispFrame.h"

#include <GL/glew.h>

#include <cmath>

namespace {

enum emUniform { FRAME_TEX = 0, SAMPLE_SIZE = 1, WEIGHT = 2 };

// These uniforms keep their values in the program, so setting them once at construction is enough.
// The program must be bound while they are set.
void SetConstantUniforms(clShader const& shader, float sampleSize) {
    shader.bind();
    shader.setUniform1i(FRAME_TEX, 0);
    shader.setUniform1f(SAMPLE_SIZE, sampleSize);
    clShader::unbind();
}

// Blending of a copy over what is there, by the copy's alpha; alpha test off.
void PushAlphaBlend() {
    clRenderState* const rs = clRenderState::getInstance();
    rs->Push();
    // Changes a copy of the current state, so that the fields not named here keep their values.
    // Each call needs a matching Pop.
    stColorState color = rs->GetColorState();
    color.b.is_color_blend = 1;
    color.blend_func_src = GL_SRC_ALPHA;
    color.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    rs->SetColorState(color);
    stWriteState write = rs->GetWriteState();
    write.b.is_alpha_test = 0;
    rs->SetWriteState(write);
}

}  // namespace

clMenuGauss::tWeights clMenuGauss::Weights(float const d) {
    float const s = d * d;
    float const a = -0.5f / s;  // -infinity at d = 0: every tap but the centre weighs 0
    tWeights w{};
    // The centre is set apart from the loop because at d = 0 its exponent would be 0 times
    // infinity, which is not a number.
    w[0] = 1.0f;
    float total = w[0];
    for (int k = 1; k < TAPS; ++k) {
        w[static_cast<std::size_t>(k)] = std::exp(static_cast<float>(k * k) * a);
        // Each weight serves one tap on either side, hence the factor 2. With d = 7, weight 7 is
        // exp(-49 / 98), about 0.607, the total is about 12.57 and the centre ends near 0.080.
        total += 2.0f * w[static_cast<std::size_t>(k)];
    }
    float const scale = 1.0f / total;
    for (float& weight : w) {
        weight *= scale;
    }
    return w;
}

clMenuGauss::clMenuGauss()
    : m_capture(FBO_MENU_GAUSS),
      m_blur(FBO_MENU_GAUSS_HALF),
      m_vertical(SHADER_MULTI_SAMPLE_16_V),
      m_horizontal(SHADER_MULTI_SAMPLE_16_H) {
    m_quad.texture = 0;
    // The step is one texel of the blur buffer along the direction of the pass: height for the
    // vertical, width for the horizontal.
    SetConstantUniforms(m_vertical, 1.0f / static_cast<float>(m_blur.getHeight()));
    SetConstantUniforms(m_horizontal, 1.0f / static_cast<float>(m_blur.getWidth()));
    SetDispersion(DEFAULT_DISPERSION);
}

void clMenuGauss::SetDispersion(float const d) {
    m_weights = Weights(d);
    m_weights_changed = true;
}

void clMenuGauss::Begin() {
    m_outer_frame_buffer = clMenuCarDispFrame::OuterFrameBuffer();
    m_capture.bind();
    glClear(m_capture.getBufferBit());
}

bool clMenuGauss::End() {
    // Read before the unbind, which would otherwise change the answer.
    bool const wasBound = m_capture.isBound();
    m_capture.unbind();
    clMenuCarDispFrame::RebindOuterFrameBuffer(m_outer_frame_buffer);
    return wasBound;
}

void clMenuGauss::DrawQuad() {
    clMatrixStack* const ms = clMatrixStack::getInstance();
    ms->PushAll();
    clMatrix44f ortho;
    CreateOrtho2DMatrix(&ortho, 0.0f, 1.0f, 0.0f, 1.0f);
    ms->LoadIdentity(MATRIX_PROJECTION);
    // The projection stays identity and the 0..1 orthographic matrix goes in as the view, so the
    // unit square covers the whole target whatever matrices the caller had. PopAll brings those
    // back.
    ms->LoadMatrix(MATRIX_VIEW, ortho);
    m_quad.draw();
    ms->PopAll();
}

// A pass blends into the side it draws on, so the side starts transparent black each time rather
// than holding what an earlier frame left there.
void clMenuGauss::BindBlurSideCleared() {
    m_blur.bind();
    GLfloat previous[4];
    // The clear colour is global GL state, so the caller's value is put back after the clear.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(m_blur.getBufferBit());
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
}

void clMenuGauss::Draw() {
    // The sharp copy is always opaque: the blurred copy's alpha belongs to the blurred copy alone.
    m_quad.texture = m_capture.getColorTexture();
    m_quad.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawQuad();
    // Written as a negated test so that an alpha that is not a number also stops here. The weights
    // flag stays set on this path, and the next blurred Draw still uploads them.
    if (!(m_alpha > 0.0f)) {
        return;
    }

    m_vertical.bind();
    if (m_weights_changed) {
        m_vertical.setUniform1fv(WEIGHT, TAPS, m_weights.data());
    }
    BindBlurSideCleared();
    m_quad.texture = m_capture.getColorTexture();
    DrawQuad();
    m_blur.unbind();
    // The vertical result becomes the back side and is read by the next pass, while the other side
    // is drawn on. A texture must not be sampled while it is the render target.
    m_blur.swap();
    BindBlurSideCleared();

    m_horizontal.bind();
    if (m_weights_changed) {
        m_horizontal.setUniform1fv(WEIGHT, TAPS, m_weights.data());
    }
    PushAlphaBlend();
    m_quad.texture = m_blur.getBackColorTexture();
    m_quad.color = clVector4f(1.0f, 1.0f, 1.0f, m_alpha);
    DrawQuad();
    clRenderState::getInstance()->Pop();
    clShader::unbind();
    m_blur.unbind();
    clMenuCarDispFrame::RebindOuterFrameBuffer(m_outer_frame_buffer);

    PushAlphaBlend();
    m_quad.texture = m_blur.getColorTexture();
    DrawQuad();
    clRenderState::getInstance()->Pop();
    // Cleared only after both shaders have received the new weights.
    m_weights_changed = false;
}
