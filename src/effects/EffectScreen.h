#pragma once

#include <GL/glew.h>

class clDrawScreen;
class clFrameBufferObject;

namespace nsEffectScreen {

// Draws a texture over the whole current target with the screen quad, under an orthographic
// projection of the unit square; the matrices are put back afterwards.
void DrawTexture(clDrawScreen& quad, GLuint texture);

// Clears both sides of a frame buffer to transparent black. The caller may be building a scene
// while a frame buffer that the binding chain does not know is bound: that binding, the clear
// colour and the draw buffer come back as they were.
void ClearToNothing(clFrameBufferObject& buffer);

}  // namespace nsEffectScreen
