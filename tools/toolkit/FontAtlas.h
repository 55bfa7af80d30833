#pragma once

#include "toolkit/DdsWriter.h"

#include <string>
#include <vector>

// Renders a bitmap-font atlas of the sprite layer from a TrueType font (through FreeType): glyph g
// of the character list goes into cell g of a grid of cellW x cellH cells, cellsPerRow to a row
// from the top-left corner. Each cell centres its advance box (fullAdvance square) on the cell;
// a character below 128 is drawn centred in the box's left halfAdvance, any other in the whole
// box. Pixels are the colour given with the glyph's coverage as alpha.
namespace nsToolkit {

struct stFontAtlasLayout {
    int width = 0;
    int height = 0;
    int cellW = 0;
    int cellH = 0;
    int cellsPerRow = 0;
    int halfAdvance = 0;
    int fullAdvance = 0;
    bool black = false;  // black glyphs (else white)
};

// The glyph drawn for a character: full-width forms draw their ASCII character, the katakana
// middle dot the middle dot, the full-width yen the yen sign.
wchar_t SourceCharacter(wchar_t code);

bool RenderFontAtlas(std::string const& fontFile, stFontAtlasLayout const& layout,
                     std::vector<wchar_t> const& characters, stImage& out, std::string* error);

}  // namespace nsToolkit
