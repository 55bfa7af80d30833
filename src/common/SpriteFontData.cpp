/*
 * Maps character codes to glyph numbers and describes the cell grids of the bitmap fonts.
 * GLYPH_RANGES alone sets the glyph order: BuildMapping turns it into a two-level table, GlyphOf
 * reads that table, and GlyphCharacters walks the same ranges for the reverse direction. The fonts
 * share one mapping, so a change to the ranges can renumber glyphs in every atlas.
 */
#include "common/SpriteFontData.h"

namespace {

std::int32_t const font_11_image_list[] = {43};
std::int32_t const font_16_image_list[] = {44};
std::int32_t const font_16_b_image_list[] = {52};
std::int32_t const font_16_i_image_list[] = {53};
std::int32_t const font_16_black_image_list[] = {197};
std::int32_t const font_20_image_list[] = {45};
std::int32_t const font_28_image_list[] = {46};
std::int32_t const font_28_black_image_list[] = {198};

// Both ends are inclusive.
struct stRange {
    std::uint32_t first;
    std::uint32_t last;
};

// The characters of the glyph set in glyph order.
stRange const GLYPH_RANGES[] = {
    {0x0020, 0x007E}, {0x00D7, 0x00D7}, {0x00F7, 0x00F7}, {0x2019, 0x2019}, {0x201D, 0x201D},
    {0x3000, 0x3000}, {0x30FB, 0x30FB}, {0xFF01, 0xFF01}, {0xFF03, 0xFF06}, {0xFF08, 0xFF58},
    {0xFF5A, 0xFF5E}, {0xFFE5, 0xFFE5},
};

std::array<std::int16_t, FONT_MAPPING_SIZE> BuildMapping() {
    std::array<std::int16_t, FONT_MAPPING_SIZE> map{};
    for (int i = 0; i < 2048; ++i) {
        map[static_cast<std::size_t>(i)] = -1;
    }
    int pages = 0;
    int glyph = 0;
    for (stRange const& range : GLYPH_RANGES) {
        for (std::uint32_t code = range.first; code <= range.last; ++code, ++glyph) {
            std::size_t const dir = code / 32;
            // A page is allotted when the first code of its 32-code block turns up. The ranges
            // touch 12 blocks, which exactly fills the array: 2048 + 12 * 32 = 2432. A thirteenth
            // would write past it.
            if (map[dir] < 0) {
                map[dir] = static_cast<std::int16_t>(pages);
                std::size_t const base = 2048 + 32 * static_cast<std::size_t>(pages);
                for (std::size_t k = 0; k < 32; ++k) {
                    map[base + k] = -1;
                }
                ++pages;
            }
            // 'A' is 0x41 = 65: directory entry 2 holds page 1, so slot 2048 + 32 + 1 = 2081
            // receives glyph 33.
            map[2048 + 32 * static_cast<std::size_t>(map[dir]) + code % 32] = static_cast<std::int16_t>(glyph);
        }
    }
    return map;
}

}  // namespace

std::array<std::int16_t, FONT_MAPPING_SIZE> const font_mapping = BuildMapping();

// Rows follow FONT_ID order; cells_per_image is cells_per_row times row_bound, as in 68 * 68 =
// 4624.
stFontTable const font_table[FONT_COUNT] = {
    {FONT_GLYPH_COUNT, 7, 11, 15, 15, 68, 68, 4624, font_11_image_list, font_mapping.data()},
    {FONT_GLYPH_COUNT, 8, 16, 20, 20, 51, 51, 2601, font_16_image_list, font_mapping.data()},
    {FONT_GLYPH_COUNT, 8, 16, 20, 20, 51, 51, 2601, font_16_b_image_list, font_mapping.data()},
    {FONT_GLYPH_COUNT, 8, 16, 20, 20, 51, 51, 2601, font_16_i_image_list, font_mapping.data()},
    {FONT_GLYPH_COUNT, 8, 16, 20, 20, 51, 51, 2601, font_16_black_image_list, font_mapping.data()},
    {FONT_GLYPH_COUNT, 12, 20, 30, 30, 34, 34, 1156, font_20_image_list, font_mapping.data()},
    {FONT_GLYPH_COUNT, 16, 28, 32, 32, 32, 32, 1024, font_28_image_list, font_mapping.data()},
    {FONT_GLYPH_COUNT, 16, 28, 32, 32, 32, 32, 1024, font_28_black_image_list, font_mapping.data()},
};

namespace nsSpriteFont {

int GlyphOf(std::uint32_t code) {
    // The directory covers 2048 * 32 = 65536 codes; a larger code would index into the glyph pages
    // instead.
    if (code > 0xFFFF) {
        return -1;
    }
    int const page = font_mapping[code / 32];
    if (page < 0) {
        return -1;
    }
    return font_mapping[2048 + 32 * static_cast<std::size_t>(page) + code % 32];
}

wchar_t ToFullWidth(wchar_t code) {
    switch (code) {
        case 0x20:
        case 0x7F:
            return 0x3000;
        // Adding 0xFEE0 to the two quotes would give 0xFF02 and 0xFF07, which have no glyph.
        case 0x22:
            return 0x201D;
        case 0x27:
            return 0x2019;
        case 0x2D:
            return 0x2015;
        case 0x7E:
            return 0xFFE3;
        default:
            return code > 0x20 && code < 0x7F ? static_cast<wchar_t>(code + 0xFEE0) : code;
    }
}

std::array<wchar_t, FONT_GLYPH_COUNT> GlyphCharacters() {
    std::array<wchar_t, FONT_GLYPH_COUNT> out{};
    std::size_t glyph = 0;
    for (stRange const& range : GLYPH_RANGES) {
        for (std::uint32_t code = range.first; code <= range.last; ++code) {
            // The ranges must hold exactly FONT_GLYPH_COUNT codes in total: more would overrun the
            // array, fewer would leave zero entries.
            out[glyph++] = static_cast<wchar_t>(code);
        }
    }
    return out;
}

}  // namespace nsSpriteFont
