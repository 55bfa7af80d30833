/*
 * Draws one line of text per call through a temporary clSpriteFont. showNum formats into a stack
 * buffer and DrawPrint fills in a colour and an anchor; both end in DrawPrintEx, which sets up the
 * font object and draws it once.
 */
#include "debug/PelnorText.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace nsPelnor {

void DrawPrintEx(clPoint2f const& position, char const* text, int rgba, int anchor, int font) {
    clSpriteFont line(nullptr);
    line.setFontType(font);
    line.setPosition(position.x, position.y);
    line.setDatrums(anchor);
    line.setString(text != nullptr ? text : "", false);
    // Unsigned, so that shifting a colour whose top bit is set brings in no sign bits: 0xFF8000FF
    // gives 1.0, about 0.5, 0.0 and 1.0.
    std::uint32_t const word = static_cast<std::uint32_t>(rgba);
    line.setModulateColor(static_cast<float>((word >> 24) & 0xFFu) / 255.0f,
                          static_cast<float>((word >> 16) & 0xFFu) / 255.0f,
                          static_cast<float>((word >> 8) & 0xFFu) / 255.0f, static_cast<float>(word & 0xFFu) / 255.0f);
    line.draw();
}

void DrawPrint(clPoint2f const& position, char const* text, int font) {
    DrawPrintEx(position, text, static_cast<int>(0xFFFFFFFFu), DATRUMS_LEFT_MIDDLE, font);
}

void showNum(int rgba, clPoint2f const& position, int anchor, char const* format, ...) {
    char text[SHOW_NUM_BUFFER];
    va_list args;
    va_start(args, format);
    // A longer text is cut at the buffer's end rather than written past it.
    std::vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
    va_end(args);
    DrawPrintEx(position, text, rgba, anchor, FONT_20);
}

}  // namespace nsPelnor
