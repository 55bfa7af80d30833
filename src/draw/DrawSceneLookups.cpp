#include "draw/DrawSceneLookups.h"

namespace nsDrawScene {

namespace {

EnvironmentTextureHook s_environment = nullptr;
ShadowBindingHook s_shadow = nullptr;

}  // namespace

EnvironmentTextureHook SetEnvironmentTextureHook(EnvironmentTextureHook hook) {
    EnvironmentTextureHook const previous = s_environment;
    s_environment = hook;
    return previous;
}

ShadowBindingHook SetShadowBindingHook(ShadowBindingHook hook) {
    ShadowBindingHook const previous = s_shadow;
    s_shadow = hook;
    return previous;
}

GLuint EnvironmentTexture() {
    return s_environment != nullptr ? s_environment() : 0;
}

void ShadowBinding(clMatrix44f* textureMatrix, clMatrix44f* lightMatrix) {
    *textureMatrix = clMatrix44f::Identity();
    *lightMatrix = clMatrix44f::Identity();
    if (s_shadow != nullptr) {
        s_shadow(textureMatrix, lightMatrix);
    }
}

}  // namespace nsDrawScene
