/*
 * Draws one line of text per call through its own sprite font and records the same line in a list
 * that pages and tests can read back. DrawFontNum formats its arguments and hands the result to
 * DrawFont, so both kinds of line end up in the record.
 */
#include "testmode/TestModeFont.h"

#include <cstdarg>
#include <cstdio>

namespace nsTestMode {

namespace {

constexpr std::size_t LINES_KEPT = 256;
constexpr std::size_t LINE_SIZE = 256;

float Channel(std::uint32_t colour, int shift) {
    return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

}  // namespace

std::vector<stDrawnLine>& DrawnLines() {
    static std::vector<stDrawnLine> lines;
    return lines;
}

void DrawFontNum(std::uint32_t colour, clPoint2f const& pos, DATRUMS_ID anchor, char const* format, ...) {
    char text[LINE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    DrawFont(pos, text, colour, anchor, FONT_20);
}

void DrawFont(clPoint2f const& pos, char const* text, std::uint32_t colour, DATRUMS_ID anchor, FONT_ID font) {
    std::string const line = text != nullptr ? std::string(text) : std::string();
    clSpriteFont sprite;
    sprite.setFontType(font);
    sprite.setString(line, false);
    sprite.setDatrums(anchor);
    sprite.setPosition(pos.x, pos.y);
    sprite.setModulateColor(Channel(colour, 24), Channel(colour, 16), Channel(colour, 8), Channel(colour, 0));
    sprite.draw();

    std::vector<stDrawnLine>& lines = DrawnLines();
    // The oldest line goes first: with 256 held, the next call erases index 0 before it appends.
    if (lines.size() >= LINES_KEPT) {
        lines.erase(lines.begin());
    }
    lines.push_back(stDrawnLine{colour, pos, anchor, line, font});
}

}  // namespace nsTestMode
