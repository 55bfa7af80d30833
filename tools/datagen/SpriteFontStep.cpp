// The eight sprite fonts' atlases, rendered from the DejaVu fonts that Debian ships
// (fonts-dejavu-core, fonts-dejavu-extra): every glyph of the 193-character set in its cell, so
// that text on screen is real text. Written after the placeholder images, over theirs.
#include "datagen/DataGenerator.h"

#include "common/SpriteFontData.h"
#include "data/sprite/sprite_data.h"
#include "toolkit/DdsWriter.h"
#include "toolkit/FontAtlas.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char FONT_DIR[] = "/usr/share/fonts/truetype/dejavu/";

// Picks the face by font index; an index without a case of its own gets the regular mono face. The
// black fonts share the bold file with FONT_16_B, so the file alone does not tell them apart:
// WriteFonts also sets the layout's black flag for them.
char const* FontFile(int font) {
    switch (font) {
        case FONT_16_B:
            return "DejaVuSansMono-Bold.ttf";
        case FONT_16_I:
            return "DejaVuSansMono-Oblique.ttf";
        case FONT_16_BLACK:
        case FONT_28_BLACK:
            return "DejaVuSansMono-Bold.ttf";
        default:
            return "DejaVuSansMono.ttf";
    }
}

bool WriteFonts(nsDataGen::stContext const& context) {
    std::vector<wchar_t> characters;
    for (wchar_t const c : nsSpriteFont::GlyphCharacters()) {
        characters.push_back(c);
    }
    for (int font = 0; font < FONT_COUNT; ++font) {
        stFontTable const& t = font_table[font];
        // Only the first entry of the font's image list is used. That row gives both the atlas
        // size and the output path, so the image written has the dimensions the sprite table
        // records for it.
        stImageFileData const& row = ImageFileList[t.image_list[0]];
        nsToolkit::stFontAtlasLayout layout;
        layout.width = static_cast<int>(row.realSize[0]);
        layout.height = static_cast<int>(row.realSize[1]);
        layout.cellW = t.cell_w;
        layout.cellH = t.cell_h;
        layout.cellsPerRow = t.cells_per_row;
        layout.halfAdvance = t.half_advance;
        layout.fullAdvance = t.full_advance;
        // Keep these two fonts in step with the black cases in FontFile.
        layout.black = font == FONT_16_BLACK || font == FONT_28_BLACK;
        nsToolkit::stImage atlas;
        std::string error;
        // The first failure ends the step: atlases of lower font indices are already written, and
        // later ones are not attempted.
        if (!nsToolkit::RenderFontAtlas(std::string(FONT_DIR) + FontFile(font), layout, characters, atlas, &error)) {
            std::fprintf(stderr, "[DATAGEN] font %d: %s\n", font, error.c_str());
            return false;
        }
        if (!nsDataGen::WriteFile(context, row.fileName, nsToolkit::WriteDDS(nsToolkit::enDDSFormat::DXT5, atlas, false))) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("sprite_fonts", WriteFonts);
