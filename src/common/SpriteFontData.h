#pragma once

#include <array>
#include <cstdint>

// The eight bitmap fonts of the sprite layer. They share one glyph set of 193 characters
// (printable ASCII, most full-width forms, a few signs); each font's atlas is one image of the
// image table, a grid of equal cells laid out from its top-left corner, glyph g in cell g.
enum FONT_ID : int {
    FONT_11 = 0,
    FONT_16 = 1,
    FONT_16_B = 2,
    FONT_16_I = 3,
    FONT_16_BLACK = 4,
    FONT_20 = 5,
    FONT_28 = 6,
    FONT_28_BLACK = 7,
    FONT_COUNT = 8,
};

struct stFontTable {
    std::int32_t glyphs;        // 193 in every font
    std::int32_t half_advance;  // pixels, codes below 128
    std::int32_t full_advance;  // pixels, codes of 128 and above; also the line height
    std::int32_t cell_w;
    std::int32_t cell_h;
    std::int32_t cells_per_row;
    std::int32_t row_bound;
    std::int32_t cells_per_image;
    std::int32_t const* image_list;  // image ids of the atlas images
    std::int16_t const* mapping;     // font_mapping
};

constexpr int FONT_GLYPH_COUNT = 193;
constexpr int FONT_MAPPING_SIZE = 2432;  // a directory of 2048 pages, then 12 pages of 32 glyphs

extern stFontTable const font_table[FONT_COUNT];
extern std::array<std::int16_t, FONT_MAPPING_SIZE> const font_mapping;

constexpr wchar_t WSPC = 0x3000;   // full-width space: advances, never drawn
constexpr wchar_t WHSPC = 0x0020;  // half-width space: advances, never drawn

namespace nsSpriteFont {

// The glyph of a character code (0 to 0xFFFF), -1 when the font set has none.
int GlyphOf(std::uint32_t code);
// The full-width form of a code: codes 0 to 31 and 128 and above stay as they are.
wchar_t ToFullWidth(wchar_t code);
// Every character that has a glyph, by glyph number (the atlas writer's table).
std::array<wchar_t, FONT_GLYPH_COUNT> GlyphCharacters();

}  // namespace nsSpriteFont
