#pragma once

// What the tests that run the whole program make of the pictures they take of its display.

// Google Test before Xlib, whose macros (None, Bool) would otherwise break its headers.
#include <gtest/gtest.h>

#include "ScreenGrab.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

namespace nsRunningGame {

// The colours of a picture, each channel in steps of 8: a flat page or a black screen has one or
// two, a drawn scene many.
inline std::size_t ColourCount(RgbaImage const& shot) {
    std::set<unsigned> colours;
    for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
        colours.insert(static_cast<unsigned>(shot.pixels[i] >> 3) << 10 | static_cast<unsigned>(shot.pixels[i + 1] >> 3) << 5 |
                       static_cast<unsigned>(shot.pixels[i + 2] >> 3));
    }
    return colours.size();
}

// Pixels with a channel above a dark grey.
inline int LitPixels(RgbaImage const& shot) {
    int lit = 0;
    for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
        if (shot.pixels[i] > 48 || shot.pixels[i + 1] > 48 || shot.pixels[i + 2] > 48) ++lit;
    }
    return lit;
}

// Writes the picture where a developer asked for it (GL_TEST_PICTURES names a directory).
inline void KeepPicture(RgbaImage const& shot, std::string const& name) {
    if (char const* const dir = std::getenv("GL_TEST_PICTURES")) {
        shot.SavePPM(std::string(dir) + "/" + name + ".ppm");
    }
}

// Takes pictures until `done` says one will do, `stop` says that no later picture can (what is to
// be seen is over) or the deadline passes, with `pause` between two (it reads the game's output, so
// that the game is never held up by a full pipe): the first that will do, else the best one by
// `better` (the first taken when none is better). A picture that will do is kept even when an
// earlier one was better: judging only the best so far would wait past every later picture that
// does. `stop` is asked after each pause, before the next picture: nothing is taken once what is
// looked for is over, so a picture of what follows it never takes the place of one taken before.
inline RgbaImage BestPicture(std::function<RgbaImage()> const& take, std::function<bool(RgbaImage const&)> const& done,
                             std::function<bool(RgbaImage const&, RgbaImage const&)> const& better,
                             std::function<void()> const& pause, std::chrono::seconds limit,
                             std::function<bool()> const& stop = [] { return false; }) {
    auto const deadline = std::chrono::steady_clock::now() + limit;
    RgbaImage best = take();
    while (!done(best) && std::chrono::steady_clock::now() < deadline) {
        pause();
        if (stop()) break;
        RgbaImage shot = take();
        if (done(shot) || better(shot, best)) best = std::move(shot);
    }
    return best;
}

}  // namespace nsRunningGame
