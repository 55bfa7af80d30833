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

// The pixels (x, y, width, height) of a target that one pass touches.
struct stPixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// The part of the screen (texture coordinates 0..1) where the blurred alpha can be other than 0:
// a particle's pixels in the reduced buffer, spread by the blur's one-texel taps and the bilinear
// reads of the blur and of Flip, reach at most two texels of each buffer beyond the drawn area;
// three of each are kept.
struct stReach {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
};

stReach Reach(nsDrawMath::stScreenArea const& area, clFrameBufferObject const& reduced,
              clFrameBufferObject const& blurred) {
    double const mu = 3.0 / std::max(reduced.getWidth(), 1) + 3.0 / std::max(blurred.getWidth(), 1);
    double const mv = 3.0 / std::max(reduced.getHeight(), 1) + 3.0 / std::max(blurred.getHeight(), 1);
    auto const uv = [](float ndc) { return (static_cast<double>(ndc) + 1.0) * 0.5; };
    return {uv(area.left) - mu, uv(area.bottom) - mv, uv(area.right) + mu, uv(area.top) + mv};
}

// The pixels of a width x height target over reach, widened by extra pixels.
stPixelRect PixelsOf(stReach const& reach, int width, int height, int extra) {
    int const x0 = std::max(0, static_cast<int>(std::floor(reach.left * width)) - extra);
    int const y0 = std::max(0, static_cast<int>(std::floor(reach.bottom * height)) - extra);
    int const x1 = std::min(width, static_cast<int>(std::ceil(reach.right * width)) + extra);
    int const y1 = std::min(height, static_cast<int>(std::ceil(reach.top * height)) + extra);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Draws the screen quad only over rect of the bound target.
void DrawTextureIn(clDrawScreen& screen, GLuint texture, stPixelRect const& rect) {
    glPushAttrib(GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.width, rect.height);
    nsEffectScreen::DrawTexture(screen, texture);
    glPopAttrib();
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
    // Flip reads the blurred texels within one of the pixels it lays over: those are blurred as
    // ever, the rest stay cleared.
    if (!p.drawn.isEmpty()) {
        stPixelRect const rect =
            PixelsOf(Reach(p.drawn, source, *p.blurred), p.blurred->getWidth(), p.blurred->getHeight(), 3);
        if (!rect.isEmpty()) DrawTextureIn(p.screen, source.getColorTexture(), rect);
    }
    clShader::unbind();
    rs.Pop();
    p.blurred->unbind();
    rs.Pop();
}

void clReductionBuffer::Flip() {
    stPimpl& p = *m_pimpl;
    if (!p.ready() || p.drawn.isEmpty()) return;
    stPixelRect const rect = PixelsOf(Reach(p.drawn, *p.inUse(), *p.blurred), p.sceneW, p.sceneH, 2);
    if (rect.isEmpty()) return;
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
    DrawTextureIn(p.screen, p.blurred->getColorTexture(), rect);
    rs.Pop();
}
