#include "effects/EffectScreen.h"

#include "common/MathUtil.h"
#include "draw/clDrawScreen.h"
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
    ms->LoadIdentity(MATRIX_PROJECTION);
    ms->LoadMatrix(MATRIX_VIEW, ortho);
    ms->LoadIdentity(MATRIX_MODEL);
    quad.draw();
    ms->PopAll();
}

}  // namespace nsEffectScreen
