#pragma once

// The pictures a test takes of the game's window on a display of its own, where the window is the
// only one, at the origin.

// Google Test (through the picture type) before Xlib, whose macros (None, Bool) would otherwise
// break its headers.
#include "support/GLTestWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>

namespace nsRunningGame {

// The top left width x height pixels of the display's screen as the X server holds them (rows from
// the bottom, as the test pictures keep them); empty when the display cannot be read.
inline RgbaImage GrabScreen(std::string const& name, int width, int height) {
    RgbaImage shot;
    Display* const display = XOpenDisplay(name.c_str());
    if (display == nullptr) return shot;
    XImage* const image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        shot.width = width;
        shot.height = height;
        shot.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned long const pixel = XGetPixel(image, x, y);
                std::size_t const i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x)) * 4;
                shot.pixels[i] = static_cast<std::uint8_t>(pixel >> 16 & 0xFF);
                shot.pixels[i + 1] = static_cast<std::uint8_t>(pixel >> 8 & 0xFF);
                shot.pixels[i + 2] = static_cast<std::uint8_t>(pixel & 0xFF);
                shot.pixels[i + 3] = 255;
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return shot;
}

}  // namespace nsRunningGame
