#include "effects/clReductionBuffer.h"

#include "common/clShader.h"
#include "draw/clDrawScreen.h"
#include "effects/EffectScreen.h"
#include "game/clGame.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clRenderState.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace {

std::unique_ptr<clFrameBufferObject> View(emFrameBufferID id) {
    if (clFrameBufferObjectManager::getInstance() == nullptr) return nullptr;
    return std::make_unique<clFrameBufferObject>(id);
}

void NoLighting(clRenderState& rs) {
    stLightState light = rs.GetLightState();
    light.b.is_lighting = 0;
    rs.SetLightState(light);
}

// The scene's pixels (x, y, width, height) around area that Flip can change: a particle's pixels in
// the reduced buffer, spread by the blur's one-texel taps and the bilinear reads of the blur and of
// Flip, reach at most two texels of each buffer beyond the area; three each and two pixels are kept.
struct stPixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

stPixelRect FlipRect(nsDrawMath::stScreenArea const& area, int sceneW, int sceneH, clFrameBufferObject const& reduced,
                     clFrameBufferObject const& blurred) {
    auto const margin = [](int scene, int reducedSize, int blurredSize) {
        double const texels = 3.0 * scene / std::max(reducedSize, 1) + 3.0 * scene / std::max(blurredSize, 1);
        return static_cast<int>(std::ceil(texels)) + 2;
    };
    int const mx = margin(sceneW, reduced.getWidth(), blurred.getWidth());
    int const my = margin(sceneH, reduced.getHeight(), blurred.getHeight());
    auto const pixel = [](float ndc, int size) { return static_cast<double>(ndc + 1.0f) * 0.5 * size; };
    int const x0 = std::max(0, static_cast<int>(std::floor(pixel(area.left, sceneW))) - mx);
    int const y0 = std::max(0, static_cast<int>(std::floor(pixel(area.bottom, sceneH))) - my);
    int const x1 = std::min(sceneW, static_cast<int>(std::ceil(pixel(area.right, sceneW))) + mx);
    int const y1 = std::min(sceneH, static_cast<int>(std::ceil(pixel(area.top, sceneH))) + my);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

struct clReductionBuffer::stPimpl {
    clShader draw{SHADER_REDUCTION_DRAW};
    clShader copy{SHADER_REDUCTION_COPY};
    clShader blur{SHADER_REDUCTION_GAUSS};
    std::unique_ptr<clFrameBufferObject> small = View(FBO_REDUCTION_SMALL);
    std::unique_ptr<clFrameBufferObject> large = View(FBO_REDUCTION_LARGE);
    std::unique_ptr<clFrameBufferObject> blurred = View(FBO_REDUCTION_BLUR);
    clDrawScreen screen;
    bool useLarge = false;
    bool bound = false;  // between Bind and Unbind
    nsDrawMath::stScreenArea drawn;  // where everything drawn into the buffer since Bind lies
    int sceneW = 0;
    int sceneH = 0;

    clFrameBufferObject* inUse() const { return useLarge ? large.get() : small.get(); }
    bool ready() const { return small && large && blurred && clRenderState::getInstance() != nullptr; }
};

clReductionBuffer::clReductionBuffer() : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    p.copy.bind();
    p.copy.setUniform1i(0, 0);
    p.copy.setUniform1i(1, 1);
    p.draw.bind();
    p.draw.setUniform1i(0, 0);
    p.blur.bind();
    p.blur.setUniform1i(0, 0);
    float const w = p.blurred ? static_cast<float>(p.blurred->getWidth()) : 512.0f;
    float const h = p.blurred ? static_cast<float>(p.blurred->getHeight()) : 256.0f;
    p.blur.setUniform2f(1, 1.0f / w, 1.0f / h);
    clShader::unbind();
}

clReductionBuffer::~clReductionBuffer() = default;

clFrameBufferObject* clReductionBuffer::GetBuffer() const { return m_pimpl->inUse(); }

void clReductionBuffer::Bind(clFrameBufferObject& scene, float rate) {
    stPimpl& p = *m_pimpl;
    if (!p.ready() || p.bound) return;
    clRenderState& rs = *clRenderState::getInstance();
    rs.Push();
    p.bound = true;
    p.drawn.addWhole();
    p.sceneW = scene.getWidth();
    p.sceneH = scene.getHeight();
    if (clGame const* const game = clGame::getInstance()) p.useLarge = game->m_play_state.eState == 1;
    clFrameBufferObject& target = *p.inUse();
    target.bind();

    // The scene's picture and depth, so that particles behind scenery stay hidden.
    stWriteState write = rs.GetWriteState();
    write.b.is_alpha_test = 0;
    write.b.is_depth_mask = 1;
    write.depth_func = GL_ALWAYS;
    stTextureState texture = rs.GetTextureState();
    texture.unit[1].enable = 1;
    texture.unit[1].bind_type = GL_TEXTURE_2D;
    texture.unit[1].bind_id = scene.getDepthTexture();
    rs.Push();
    rs.SetWriteState(write);
    rs.SetTextureState(texture);
    NoLighting(rs);
    p.copy.bind();
    p.screen.depthTest = true;
    nsEffectScreen::DrawTexture(p.screen, scene.getColorTexture());
    p.screen.depthTest = false;
    rs.Pop();

    p.draw.bind();
    p.draw.setUniform1f(2, (rate - 1.0f) * 0.7f);
}

void clReductionBuffer::SetDrawnArea(nsDrawMath::stScreenArea const& area) {
    if (m_pimpl->bound) m_pimpl->drawn = area;
}

void clReductionBuffer::Unbind() {
    stPimpl& p = *m_pimpl;
    if (!p.bound) return;
    p.bound = false;
    clRenderState& rs = *clRenderState::getInstance();
    clShader::unbind();
    clFrameBufferObject& source = *p.inUse();
    source.change(p.blurred.get());
    // Alpha 0 is "no particle here" for Flip; the caller's clear colour stays.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();

    stWriteState write = rs.GetWriteState();
    write.b.is_alpha_test = 0;
    write.b.is_depth_test = 0;
    write.b.is_depth_mask = 0;
    write.depth_func = GL_ALWAYS;
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = 0;
    colour.blend_func_src = GL_SRC_ALPHA;
    colour.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    rs.Push();
    rs.SetWriteState(write);
    rs.SetColorState(colour);
    NoLighting(rs);
    p.blur.bind();
    nsEffectScreen::DrawTexture(p.screen, source.getColorTexture());
    clShader::unbind();
    rs.Pop();
    p.blurred->unbind();
    rs.Pop();
}

void clReductionBuffer::Flip() {
    stPimpl& p = *m_pimpl;
    if (!p.ready() || p.drawn.isEmpty()) return;
    stPixelRect const rect = FlipRect(p.drawn, p.sceneW, p.sceneH, *p.inUse(), *p.blurred);
    if (rect.width <= 0 || rect.height <= 0) return;
    clRenderState& rs = *clRenderState::getInstance();
    stWriteState write = rs.GetWriteState();
    write.b.is_alpha_test = 1;
    write.alpha_func = GL_NOTEQUAL;
    write.alpha_clamp = 0.0f;
    write.b.is_depth_test = 0;
    write.b.is_depth_mask = 0;
    write.depth_func = GL_ALWAYS;
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = 1;
    colour.b.is_blend_separate = 0;
    colour.blend_func_src = GL_SRC_ALPHA;
    colour.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    colour.blend_equation = GL_FUNC_ADD;
    rs.Push();
    rs.SetWriteState(write);
    rs.SetColorState(colour);
    NoLighting(rs);
    glPushAttrib(GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.width, rect.height);
    nsEffectScreen::DrawTexture(p.screen, p.blurred->getColorTexture());
    glPopAttrib();
    rs.Pop();
}
