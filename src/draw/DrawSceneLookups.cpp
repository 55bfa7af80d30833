/*
 * Keeps two replaceable function pointers and forwards each lookup to the hook installed at that
 * moment, or answers with a default.
 */
#include "draw/DrawSceneLookups.h"

#include <utility>

namespace nsDrawScene {

namespace {

EnvironmentTextureHook s_environment = nullptr;
ShadowBindingHook s_shadow = nullptr;

}  // namespace

EnvironmentTextureHook SetEnvironmentTextureHook(EnvironmentTextureHook hook) {
    return std::exchange(s_environment, hook);
}

ShadowBindingHook SetShadowBindingHook(ShadowBindingHook hook) {
    return std::exchange(s_shadow, hook);
}

GLuint EnvironmentTexture() {
    return s_environment != nullptr ? s_environment() : 0;
}

void ShadowBinding(clMatrix44f* textureMatrix, clMatrix44f* lightMatrix) {
    *textureMatrix = clMatrix44f::Identity();
    *lightMatrix = clMatrix44f::Identity();
    // The identities are written first, so a hook may fill in just one matrix; neither pointer may
    // be null.
    if (s_shadow != nullptr) {
        s_shadow(textureMatrix, lightMatrix);
    }
}

}  // namespace nsDrawScene
