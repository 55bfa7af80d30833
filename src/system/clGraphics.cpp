/*
 * Carries the 2-D layer to the window and reads the window back into BMP files. Drawing between
 * bindSequence and unbindSequence lands in the frame buffer when usesBuffer holds, otherwise in
 * whatever target is bound. flipSequence then draws that picture as a quad, puts the top sprites
 * over it and swaps the buffer. The frozen flag cuts in twice: bindSequence skips its clear and
 * flipSequence does nothing at all.
 */
#include "system/clGraphics.h"

#include "common/MathUtil.h"
#include "common/clConfig.h"
#include "common/clFader.h"
#include "common/clSpriteManager.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "system/BitmapFile.h"
#include "common/ScreenSize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool FinishCall() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->FINISH_CALL;
}

std::uint8_t DepthGrey(float depth) {
    // Truncates rather than rounds: a depth of 0.5 gives 127.5 and so 127. The clamp keeps the
    // cast within a byte.
    return static_cast<std::uint8_t>(std::trunc(std::clamp(depth * 255.0f, 0.0f, 255.0f)));
}

}  // namespace

clGraphics::clGraphics() {
    sm_instance = this;
    m_same_size = SCREEN_REAL_W == SCREEN_W && SCREEN_REAL_H == SCREEN_H;
    // Without the manager m_buffer stays null, and usesBuffer is then false whatever the flags
    // say.
    if (clFrameBufferObjectManager::getInstance() != nullptr) {
        m_buffer = std::make_unique<clFrameBufferObject>(FBO_SEQUENCE);
    }
    m_sprites = std::make_unique<clSpriteManager>(SPRITE_ENTRIES);
    m_topSprites = std::make_unique<clSpriteManager>(SPRITE_ENTRIES);
    clSpriteManager::SetDefault(m_sprites.get());
    m_fader = std::make_unique<clFader>(m_sprites.get());
    m_fader->setFade(1.0f, 1.0f, 0.0f, true);
    // The top layer is open from the start: its sprites may be entered at any time of a frame,
    // and each flip draws them and opens it again.
    m_topSprites->begin();
}

clGraphics::~clGraphics() {
    // The default is cleared only while it is still this object's manager, so one set later by
    // other code stays in place.
    if (clSpriteManager::GetDefault() == m_sprites.get()) {
        clSpriteManager::SetDefault(nullptr);
    }
    // The fader was built with a pointer to m_sprites, so it goes before the manager it points to.
    m_fader.reset();
    m_topSprites.reset();
    m_sprites.reset();
    m_buffer.reset();
}

// The layer goes through the frame buffer when the front uses it or the window has another size.
bool clGraphics::usesBuffer() const {
    // With the buffer switched off and a window of another size this is still true, because the
    // quad does the scaling.
    return m_buffer != nullptr && (m_use_buffer || !m_same_size);
}

void clGraphics::bindSequence() {
    if (!usesBuffer()) {
        return;
    }
    m_buffer->bind();
    // A frozen layer keeps its old picture. With m_use_buffer off the buffer is bound only for
    // scaling, and its colours are not cleared either.
    if (!m_frozen && m_use_buffer) {
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void clGraphics::unbindSequence() {
    if (usesBuffer()) {
        m_buffer->unbind();
    }
}

void clGraphics::beginSprite() {
    m_sprites->begin();
}

void clGraphics::endSprite() {
    m_sprites->end();
}

void clGraphics::drawSprites() {
    m_sprites->draw(0, 0, 0, 0);
}

void clGraphics::drawFader() {
    m_fader->update();
    m_fader->draw();
}

void clGraphics::setFade() {
    m_fader->setFade(1.0f, 1.0f, 0.0f, true);
}

GLuint clGraphics::getEnvironmentTexture() const {
    return m_buffer != nullptr ? m_buffer->getBackColorTexture() : 0u;
}

void clGraphics::drawTopLayer() {
    // The sprite list must be closed before it is drawn and opened again afterwards, or sprites
    // entered before the next flip would find no open list.
    m_topSprites->end();
    m_topSprites->draw(SCREEN_REAL_W, SCREEN_REAL_H, 0, 0);
    m_topSprites->begin();
}

// The sequence picture as one quad over the whole window, without blending or depth.
void clGraphics::drawLayerQuad() {
    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    // Works on copies of the current state, so fields not changed here keep their values.
    stWriteState write = rs.GetWriteState();
    write.b.is_alpha_test = 0;
    write.b.is_depth_test = 0;
    write.b.is_depth_mask = 0;
    write.depth_func = GL_ALWAYS;
    stColorState color = rs.GetColorState();
    color.b.is_color_blend = 0;
    // Pushed before the first change, so that the matching Pop brings the caller's state back.
    // Without the full flip, the state set here stays in force after the quad.
    if (m_full_flip) rs.Push();
    rs.SetWriteState(write);
    rs.SetColorState(color);
    glStateCalls().Viewport(0, 0, SCREEN_REAL_W, SCREEN_REAL_H);
    m_screen.texture = m_buffer->getColorTexture();
    ms.PushAll();
    clMatrix44f ortho;
    // Maps 0 to 1 in both directions onto the whole viewport. The matrix goes into the view slot,
    // so the projection has to be identity.
    CreateOrtho2DMatrix(&ortho, 0.0f, 1.0f, 0.0f, 1.0f);
    ms.LoadIdentity(MATRIX_PROJECTION);
    ms.LoadMatrix(MATRIX_VIEW, ortho);
    m_screen.draw();
    ms.PopAll();
    if (m_full_flip) rs.Pop();
}

void clGraphics::flipSequence() {
    // Returns before the top layer too, so its list stays open and the buffer is not swapped.
    if (m_frozen) {
        return;
    }
    if (!usesBuffer()) {
        drawTopLayer();
        return;
    }
    bool const finish = FinishCall();
    if (finish) {
        glFinish();
    }
    drawLayerQuad();
    if (finish) {
        glFinish();
    }
    drawTopLayer();
    // Swapped last, since the quad above samples the picture that was just drawn.
    m_buffer->swap();
}

bool clGraphics::saveBufferBMP(char const* colourPath, char const* depthPath, int left, int bottom,
                               int right, int top) {
    glFinish();
    int const width = right - left;
    int const height = top - bottom;
    if (width < 1 || height < 1 || width > nsBitmapFile::MAX_SIDE || height > nsBitmapFile::MAX_SIDE) {
        return false;
    }
    // Widened before multiplying, so the product is not formed in int.
    std::size_t const pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    GLint packAlignment = 4;
    // The pack alignment and the bound frame buffer are saved here and put back at the end, so a
    // screenshot leaves the caller's binding as it was.
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    GLint frameBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &frameBuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Rows must be packed tightly to fit the vectors: at width 3 an RGB row has 9 bytes, but
    // alignment 4 would step 12 and run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    bool written = true;
    if (colourPath != nullptr) {
        // Bytes rather than floats: an 8-bit channel read back as a float and scaled by 255 can
        // land a hair below its value and be truncated one step down.
        std::vector<std::uint8_t> rgb(pixels * 3u);
        glReadPixels(left, bottom, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        written = nsBitmapFile::Write(colourPath, width, height, rgb) && written;
    }
    if (depthPath != nullptr) {
        std::vector<float> depth(pixels);
        glReadPixels(left, bottom, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        std::vector<std::uint8_t> grey(pixels * 3u);
        for (std::size_t i = 0; i < pixels; ++i) {
            std::uint8_t const v = DepthGrey(depth[i]);
            grey[i * 3] = v;
            grey[i * 3 + 1] = v;
            grey[i * 3 + 2] = v;
        }
        // Write stands before the && so that the depth file is attempted even after the colour
        // file failed.
        written = nsBitmapFile::Write(depthPath, width, height, grey) && written;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(frameBuffer));
    return written;
}
