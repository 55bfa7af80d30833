#pragma once

#include "common/clMatrix44f.h"

#include <GL/glew.h>

// What the material set-up asks of the running 3-D scene: the scene's environment picture and
// the shadow receivers' matrices. The scene's effect manager and shadow manager install their
// answers while they exist; without them there is no picture (texture 0) and both matrices are
// the identity, as outside 3-D scenes.
namespace nsDrawScene {

using EnvironmentTextureHook = GLuint (*)();
using ShadowBindingHook = void (*)(clMatrix44f* textureMatrix, clMatrix44f* lightMatrix);

// Each returns the previous hook; nullptr removes it.
EnvironmentTextureHook SetEnvironmentTextureHook(EnvironmentTextureHook hook);
ShadowBindingHook SetShadowBindingHook(ShadowBindingHook hook);

GLuint EnvironmentTexture();
// Writes the shadow receivers' texture and light matrices.
void ShadowBinding(clMatrix44f* textureMatrix, clMatrix44f* lightMatrix);

}  // namespace nsDrawScene
