#pragma once

#include <GL/glew.h>

class clDrawScreen;

namespace nsEffectScreen {

// Draws a texture over the whole current target with the screen quad, under an orthographic
// projection of the unit square; the matrices are put back afterwards.
void DrawTexture(clDrawScreen& quad, GLuint texture);

}  // namespace nsEffectScreen
