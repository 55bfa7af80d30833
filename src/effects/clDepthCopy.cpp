#include "effects/clDepthCopy.h"

#include "effects/EffectScreen.h"
#include "graphics/clRenderState.h"

clDepthCopy::clDepthCopy() {
    m_program.bind();
    m_program.setUniform1i(0, 0);
    clShader::unbind();
    m_screen.depthTest = true;
}

void clDepthCopy::Draw(GLuint depthTexture) {
    clRenderState& rs = *clRenderState::getInstance();
    stWriteState write = rs.GetWriteState();
    write.b.is_color_mask_r = write.b.is_color_mask_g = write.b.is_color_mask_b = write.b.is_color_mask_a = 0;
    write.b.is_depth_mask = 1;
    // Every copied depth must land, the cleared far plane included.
    write.depth_func = GL_ALWAYS;
    rs.Push();
    rs.SetWriteState(write);
    rs.SetLighting(false);
    // Sent at this level, so that the pop below knows to send the colour mask back.
    rs.Setup();
    m_program.bind();
    nsEffectScreen::DrawTexture(m_screen, depthTexture);
    rs.Pop();
    rs.Setup();
    clShader::unbind();
}
