/*
 * Draws a list of characters into a grid of cells, taking glyph coverage from FreeType and storing
 * it as alpha over a single colour. RenderFontAtlas opens the library and the font, picks a pixel
 * size from the layout, clears the picture, then places glyphs by their position in the list. It
 * stops at the first failure; one that comes after the picture was cleared leaves it partly drawn.
 * The caller must pass a non-null error and a cellsPerRow above zero.
 */
#include "toolkit/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <memory>

namespace nsToolkit {

namespace {

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

int Half(int v) {
    return v / 2;
}

}  // namespace

wchar_t SourceCharacter(wchar_t code) {
    if (code >= 0xFF01 && code <= 0xFF5E) {
        // 0xFF21 becomes 0x41, the letter A.
        return static_cast<wchar_t>(code - 0xFEE0);
    }
    switch (code) {
        case 0x30FB:
            return 0x00B7;
        case 0xFFE5:
            return 0x00A5;
        default:
            return code;
    }
}

bool RenderFontAtlas(std::string const& fontFile, stFontAtlasLayout const& layout,
                     std::vector<wchar_t> const& characters, stImage& out, std::string* error) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        *error = "FreeType does not start";
        return false;
    }
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> const library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(rawLibrary, fontFile.c_str(), 0, &rawFace) != 0) {
        *error = "cannot open the font " + fontFile;
        return false;
    }
    // Declared after the library so that it is destroyed first; FT_Done_FreeType also frees the
    // faces still open, which would leave this pointer dangling.
    std::unique_ptr<FT_FaceRec_, FaceDeleter> const face(rawFace);
    // A monospaced face whose advance (0.6 em) fills the half advance box.
    FT_UInt const pixels = static_cast<FT_UInt>(std::max(6, layout.halfAdvance * 10 / 6));
    // A half advance of 12 gives 20 pixels, as 0.6 × 20 = 12; the width of 0 means the same as the
    // height.
    if (FT_Set_Pixel_Sizes(rawFace, 0, pixels) != 0) {
        *error = "the font has no size " + std::to_string(pixels);
        return false;
    }
    out.width = layout.width;
    out.height = layout.height;
    out.rgba.assign(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height) * 4u, 0);
    std::uint8_t const shade = layout.black ? 0 : 255;
    // Metrics are 26.6 fixed point, hence the shift by 6, and the descender is negative below the
    // baseline, hence the sign change.
    int const ascender = static_cast<int>(rawFace->size->metrics.ascender >> 6);
    int const descender = static_cast<int>(-(rawFace->size->metrics.descender >> 6));
    for (std::size_t g = 0; g < characters.size(); ++g) {
        wchar_t const code = characters[g];
        if (code == 0x20 || code == 0x3000) {
            continue;  // spaces are never drawn
        }
        if (FT_Load_Char(rawFace, static_cast<FT_ULong>(SourceCharacter(code)), FT_LOAD_RENDER) != 0) {
            *error = "the font cannot render character " + std::to_string(static_cast<long>(code));
            return false;
        }
        FT_GlyphSlot const slot = rawFace->glyph;
        int const cellX = static_cast<int>(g % static_cast<std::size_t>(layout.cellsPerRow)) * layout.cellW;
        int const cellY = static_cast<int>(g / static_cast<std::size_t>(layout.cellsPerRow)) * layout.cellH;
        int const boxX = cellX + Half(layout.cellW - layout.fullAdvance);
        int const boxY = cellY + Half(layout.cellH - layout.fullAdvance);
        // Tests the listed code, not its source character, so a full-width A is centred in the
        // full box although it draws the ASCII glyph.
        int const boxW = code < 128 ? layout.halfAdvance : layout.fullAdvance;
        int const advance = static_cast<int>(slot->advance.x >> 6);
        int const penX = boxX + (boxW - advance) / 2;
        // Centres the line height in the box, then goes down to the baseline: with box 24,
        // ascender 18 and descender 4 it is 1 + 18 = 19 below boxY.
        int const baseline = boxY + (layout.fullAdvance - (ascender + descender)) / 2 + ascender;
        FT_Bitmap const& bitmap = slot->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned col = 0; col < bitmap.width; ++col) {
                int const x = penX + slot->bitmap_left + static_cast<int>(col);
                // bitmap_top counts upwards from the baseline while rows grow downwards, hence the
                // subtraction.
                int const y = baseline - slot->bitmap_top + static_cast<int>(row);
                // Each glyph stays inside its own cell.
                if (x < cellX || x >= cellX + layout.cellW || y < cellY || y >= cellY + layout.cellH ||
                    x >= layout.width || y >= layout.height) {
                    continue;
                }
                std::uint8_t const coverage = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col];
                std::uint8_t* const p = &out.rgba[4u * (static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.width) +
                                                        static_cast<std::size_t>(x))];
                p[0] = p[1] = p[2] = shade;
                p[3] = std::max(p[3], coverage);
            }
        }
    }
    return true;
}

}  // namespace nsToolkit
