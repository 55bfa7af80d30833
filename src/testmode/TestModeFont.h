#pragma once

#include "common/clPoint2f.h"
#include "common/SpriteFontData.h"
#include "common/clSpriteFont.h"

#include <cstdint>
#include <string>
#include <vector>

// The test mode's text lines: one line of text at a screen position, drawn through a sprite
// font made for that line alone and entered into the graphics front's sequence layer. Main
// thread only.
namespace nsTestMode {

// colour holds red, green, blue and alpha from the top byte down.
void DrawFont(clPoint2f const& pos, char const* text, std::uint32_t colour, DATRUMS_ID anchor, FONT_ID font);

// One printf-formatted line in font type 5; a line longer than the buffer is cut, never overrun.

// colour holds red, green, blue and alpha from the top byte down.
void DrawFontNum(std::uint32_t colour, clPoint2f const& pos, DATRUMS_ID anchor, char const* format, ...)
    __attribute__((format(printf, 4, 5)));

// A line drawn, as the test mode's pages and their tests see it.
struct stDrawnLine {
    std::uint32_t colour = 0;
    clPoint2f pos;
    int anchor = 0;
    std::string text;
    int font = FONT_20;
};
// The lines drawn since the record was last cleared (at most the last 256).
std::vector<stDrawnLine>& DrawnLines();

}  // namespace nsTestMode
