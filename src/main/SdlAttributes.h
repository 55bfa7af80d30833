#pragma once

#include <SDL/SDL.h>

#include <vector>

// One OpenGL attribute that start-up sets before the video mode.
struct stSdlAttribute {
    char const* name;
    SDL_GLattr attribute;
    int value;
};

// The attributes in the order they are set: 8-bit colour and alpha, a 16- or 24-bit depth
// buffer, double buffering, an accelerated visual, and the swap control (0 with "-nosync").
std::vector<stSdlAttribute> SdlAttributes(bool depth16, bool noSync);

// The video mode's flags: OpenGL, and full screen with "-full" (0x2 or 0x80000002).
Uint32 VideoModeFlags(bool fullScreen);
