#include "system/clGraphics.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

clGraphics::clGraphics() {
    sm_instance = this;
    setFade();
}

clGraphics::~clGraphics() = default;

void clGraphics::bindSequence() {
    if (!m_frozen && SDL_GetVideoSurface() != nullptr) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}
