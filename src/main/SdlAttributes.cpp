/*
 * Keeps the OpenGL settings as rows of data, so that StartVideo can set them in one loop and print
 * the name of a refused one.
 */
#include "main/SdlAttributes.h"

std::vector<stSdlAttribute> SdlAttributes(bool depth16, bool noSync) {
    return {
        {"SDL_GL_RED_SIZE", SDL_GL_RED_SIZE, 8},
        {"SDL_GL_GREEN_SIZE", SDL_GL_GREEN_SIZE, 8},
        {"SDL_GL_BLUE_SIZE", SDL_GL_BLUE_SIZE, 8},
        {"SDL_GL_ALPHA_SIZE", SDL_GL_ALPHA_SIZE, 8},
        {"SDL_GL_DEPTH_SIZE", SDL_GL_DEPTH_SIZE, depth16 ? 16 : 24},
        {"SDL_GL_DOUBLEBUFFER", SDL_GL_DOUBLEBUFFER, 1},
        {"SDL_GL_ACCELERATED_VISUAL", SDL_GL_ACCELERATED_VISUAL, 1},
        {"SDL_GL_SWAP_CONTROL", SDL_GL_SWAP_CONTROL, noSync ? 0 : 1},
    };
}

Uint32 VideoModeFlags(bool fullScreen) {
    // The cast gives both arms of the choice the same unsigned type.
    return SDL_OPENGL | (fullScreen ? static_cast<Uint32>(SDL_FULLSCREEN) : 0u);
}
