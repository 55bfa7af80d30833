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

    clSpriteFont line;
    line.setFontType(FONT_20);
    line.setString(std::string(text), false);
    line.setDatrums(anchor);
    line.setPosition(pos.x, pos.y);
    line.setModulateColor(Channel(colour, 24), Channel(colour, 16), Channel(colour, 8), Channel(colour, 0));
    line.draw();

    std::vector<stDrawnLine>& lines = DrawnLines();
    if (lines.size() >= LINES_KEPT) {
        lines.erase(lines.begin());
    }
    lines.push_back(stDrawnLine{colour, pos, anchor, text});
}

}  // namespace nsTestMode
