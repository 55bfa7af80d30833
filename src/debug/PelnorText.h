#pragma once

#include "common/SpriteFontData.h"
#include "common/clPoint2f.h"
#include "common/clSpriteFont.h"

// One-call text drawing for developer screens and the clock check: each call builds a temporary
// text on the default sprite manager (the graphics front's sequence layer) and enters its glyphs
// once, so it is called while that manager's frame is open. Colours are 0xRRGGBBAA words.
namespace nsPelnor {

constexpr int SHOW_NUM_BUFFER = 64;  // showNum keeps at most 63 characters of its text

// printf-style; font 5, in colour rgba, placed by the anchor.
void showNum(int rgba, clPoint2f const& position, int anchor, char const* format, ...)
    __attribute__((format(printf, 4, 5)));
// White, middle left.
void DrawPrint(clPoint2f const& position, char const* text, int font);
void DrawPrintEx(clPoint2f const& position, char const* text, int rgba, int anchor, int font);

}  // namespace nsPelnor
