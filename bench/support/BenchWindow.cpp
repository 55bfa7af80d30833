/*
 * Opens one SDL 1.2 GL window for the process, step by step: display check, driver choice, SDL
 * start-up, attributes, video mode, extensions; a step that fails prints its reason to stderr and
 * returns false.
 */
#include "support/BenchWindow.h"

#include "graphics/GLExtensions.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

bool OpenBenchWindow(int width, int height, bool noSync) {
    // An existing surface ends the call here, so a later call's size and noSync have no effect.
    if (SDL_GetVideoSurface() != nullptr) {
        return true;
    }
    // Only X: without a display SDL would otherwise fall back to a text-mode driver, which leaves
    // the terminal in another screen mode.
    char const* const display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        std::fprintf(stderr, "no display: run this benchmark under xvfb-run -a -s \"-screen 0 1360x768x24\"\n");
        return false;
    }
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init failed (run under xvfb-run): %s\n", SDL_GetError());
        return false;
    }
    // Attributes count only if set before SDL_SetVideoMode creates the context.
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
