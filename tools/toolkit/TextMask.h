#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Words set in a TrueType font (through FreeType) as a coverage mask, for the sample pictures that
// show text: the lines are centred on one another and sized as large as fits a box.
namespace nsToolkit {

// The DejaVu fonts that Debian ships (fonts-dejavu-core): the sprite fonts are rendered from them.
constexpr char TRUETYPE_FONT_DIR[] = "/usr/share/fonts/truetype/dejavu/";

struct stTextMask {
    int width = 0;
    int height = 0;
    int pixelSize = 0;                  // the em size the lines were set at
    std::vector<std::uint8_t> coverage; // width x height, rows from the top
};

// The em size at which the lines fit a boxW x boxH box (lines 1.2 em apart), at most maxPixels;
// 0 when the font cannot be read.
int FittingTextSize(std::string const& fontFile, std::vector<std::string> const& lines, int boxW, int boxH, int maxPixels);

// Sets the lines at pixelSize, each centred on the widest; the mask is cut to the ink's box (empty
// when nothing is inked). False with a message when the font cannot
// be read or a character cannot be rendered.
bool RenderTextMask(std::string const& fontFile, std::vector<std::string> const& lines, int pixelSize, stTextMask& out,
                    std::string* error);

}  // namespace nsToolkit
