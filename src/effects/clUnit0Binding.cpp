/*
 * Binds a texture to unit 0 for a scope by pushing the render state and popping it again, so
 * nested objects must end in reverse order.
 */
#include "effects/clUnit0Binding.h"

#include "graphics/clRenderState.h"

clUnit0Binding::clUnit0Binding(GLuint texture, GLenum environment) {
    clRenderState& rs = *clRenderState::getInstance();
    stTextureState state = rs.GetTextureState();
    state.unit[0].enable = 1;
    state.unit[0].bind_type = GL_TEXTURE_2D;
    state.unit[0].bind_id = texture;
    state.unit[0].tex_env = environment;
    rs.Push();
    rs.SetTextureState(state);
    rs.Setup();
    rs.SetActiveTexture(GL_TEXTURE0);
}

clUnit0Binding::~clUnit0Binding() {
    clRenderState::getInstance()->Pop();
}
