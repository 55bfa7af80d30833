// The sample fonts' atlases: every character of the glyph set is drawn into its own cell.
#include "common/SpriteFontData.h"
#include "data/sprite/sprite_data.h"
#include "toolkit/FontAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Renders the atlas of each font in the table and assigns every pixel with ink to a cell. A glyph
// that spills into a space's cell or past the last glyph, or that is missing, fails the test.
TEST(SpriteFontAtlas, EveryGlyphButTheSpacesIsInkedInsideItsCell) {
    std::vector<wchar_t> characters;
    for (wchar_t const c : nsSpriteFont::GlyphCharacters()) {
        characters.push_back(c);
    }
    // Position in the glyph list is also the cell number. Starting from the space, 0x20, the
    // letter A at 0x41 is number 33.
    ASSERT_EQ(characters[33], L'A');
    ASSERT_EQ(characters.back(), 0xFFE5);
    for (int font = 0; font < FONT_COUNT; ++font) {
        stFontTable const& t = font_table[font];
        stImageFileData const& row = ImageFileList[t.image_list[0]];
        nsToolkit::stFontAtlasLayout layout;
        layout.width = static_cast<int>(row.realSize[0]);
        layout.height = static_cast<int>(row.realSize[1]);
        layout.cellW = t.cell_w;
        layout.cellH = t.cell_h;
        layout.cellsPerRow = t.cells_per_row;
        layout.halfAdvance = t.half_advance;
        layout.fullAdvance = t.full_advance;
        nsToolkit::stImage atlas;
        std::string error;
        // Needs the DejaVu Sans Mono font installed at this path; without an atlas there are no
        // pixels to read, hence the assert.
        ASSERT_TRUE(nsToolkit::RenderFontAtlas("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", layout,
                                               characters, atlas, &error))
            << error;
        std::vector<int> inked(characters.size(), 0);
        int outside = 0;
        for (int y = 0; y < layout.height; ++y) {
            for (int x = 0; x < layout.width; ++x) {
                if (atlas.pixel(x, y)[3] == 0) {
                    continue;
                }
                // With 16 cells per row, a pixel in column 3 of row 2 would belong to cell 2 * 16
                // + 3 = 35.
                std::size_t const cell = static_cast<std::size_t>((y / t.cell_h) * t.cells_per_row + x / t.cell_w);
                // The column is tested on its own, because ink right of the last column would
                // otherwise be counted for the first cell of the next row.
                if (x / t.cell_w < t.cells_per_row && cell < characters.size()) {
                    ++inked[cell];
                } else {
                    ++outside;
                }
            }
        }
        EXPECT_EQ(outside, 0) << "font " << font;
        for (std::size_t g = 0; g < characters.size(); ++g) {
            // 0x3000 is the ideographic space, blank like the ASCII one.
            bool const space = characters[g] == L' ' || characters[g] == 0x3000;
            EXPECT_EQ(inked[g] == 0, space) << "font " << font << " glyph " << g;
        }
    }
}

}  // namespace
