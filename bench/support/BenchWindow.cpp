#include "support/BenchWindow.h"

#include "graphics/GLExtensions.h"

#include <SDL.h>

#include <cstdio>
#include <string>

bool OpenBenchWindow(int width, int height, bool noSync) {
    if (SDL_GetVideoSurface() != nullptr) {
        return true;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init failed (run under xvfb-run): %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, noSync ? 0 : 1);
    if (SDL_SetVideoMode(width, height, 0, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "SDL_SetVideoMode failed: %s\n", SDL_GetError());
        return false;
    }
    std::string message;
    if (!InitGLExtensions(message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return false;
    }
    return true;
}
