/*
 * Screen-space helpers for the effects, which leave the caller's matrices, clear colour and
 * frame-buffer binding as they were.
 */
#include "effects/EffectScreen.h"

#include "common/MathUtil.h"
#include "draw/clDrawScreen.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

namespace nsEffectScreen {

void DrawTexture(clDrawScreen& quad, GLuint texture) {
    clMatrixStack* const ms = clMatrixStack::getInstance();
    if (ms == nullptr || clRenderState::getInstance() == nullptr) return;
    quad.texture = texture;
    ms->PushAll();
    clMatrix44f ortho;
    CreateOrtho2DMatrix(&ortho, 0.0f, 1.0f, 0.0f, 1.0f);
    // The orthographic matrix goes into the view slot; with identity in the other two, the product
    // of all three is that matrix.
    ms->LoadIdentity(MATRIX_PROJECTION);
    ms->LoadMatrix(MATRIX_VIEW, ortho);
    ms->LoadIdentity(MATRIX_MODEL);
    quad.draw();
    ms->PopAll();
}

void ClearToNothing(clFrameBufferObject& buffer) {
    GLint bound = 0;
    GLint drawBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    buffer.clearBuffer();
    glPopAttrib();
    // Rebinding comes first: the draw buffer is state of the bound frame buffer, so setting it
    // earlier would change the wrong one.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(bound));
    glDrawBuffer(static_cast<GLenum>(drawBuffer));
}

}  // namespace nsEffectScreen
