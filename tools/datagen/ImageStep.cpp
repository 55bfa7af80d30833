// The image table's sample pictures (the monitor test's three pictures are real test pictures),
// readable or, with the generator's --labels, labelled with their ids: every file of the image table, at the pixel size and with the
// alpha the table gives (but the font atlases), and every texture that the preload and the scene
// lists name.
#include "datagen/DataGenerator.h"
#include "datagen/MonitorTestPictures.h"
#include "datagen/SampleFiles.h"
#include "datagen/SpritePicture.h"

#include "common/SpriteFontData.h"
#include "data/sprite/sprite_data.h"
#include "game/PreloadList.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace {

constexpr int TEXTURE_SIDE = 64;
constexpr int CUBE_SIDE = 32;

// The pixel sizes of the table are whole 4 x 4 blocks; a side is never below one block.
int PlaceholderSide(float side) {
    return std::max(4, static_cast<int>(side) / 4 * 4);
}

// The font atlases, which the "sprite_fonts" step renders with real glyphs.
std::set<int> FontAtlasIds() {
    std::set<int> ids;
    for (int font = 0; font < FONT_COUNT; ++font) {
        ids.insert(font_table[font].image_list[0]);
    }
    return ids;
}

bool WriteSprites(nsDataGen::stContext const& context) {
    std::set<int> const fonts = FontAtlasIds();
    for (int id = IMAGE_ID_FIRST_VALID; id < IMAGE_FILE_COUNT; ++id) {
        stImageFileData const& row = ImageFileList[id];
        if (row.fileName == nullptr || row.fileName[0] == '\0' || fonts.count(id) != 0) {
            continue;
        }
        int const width = PlaceholderSide(row.realSize[0]);
        int const height = PlaceholderSide(row.realSize[1]);
        std::optional<nsToolkit::stImage> const testPicture = nsDataGen::MonitorTestPicture(id, width, height);
        std::string const picture =
            testPicture ? nsToolkit::WriteDDS(row.alpha != 0 ? nsToolkit::enDDSFormat::DXT5 : nsToolkit::enDDSFormat::DXT1,
                                              *testPicture, false)
                        : nsDataGen::SpritePlaceholder(id, row.fileName, width, height, row.alpha != 0,
                                                      context.labels ? nsDataGen::enSpriteStyle::Labelled
                                                                     : nsDataGen::enSpriteStyle::Readable);
        if (!nsDataGen::WriteFile(context, row.fileName, picture)) {
            return false;
        }
    }
    return true;
}

bool WriteTextures(nsDataGen::stContext const& context) {
    std::set<std::string> paths;
    for (int i = 0; i < Preload::Wakeup::TEXTURE_FILE_COUNT; ++i) {
        paths.insert(Preload::Wakeup::TEXTURE_FILES[i]);
    }
    for (std::string const& path : nsDataGen::SceneListPaths()) {
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".dds") == 0) {
            paths.insert(path);
        }
    }
    for (std::string const& path : paths) {
        bool const cube = nsDataGen::StemOf(path).rfind("cubemap_", 0) == 0;
        bool const alpha = path.find("alpha") != std::string::npos || path.find("_alp") != std::string::npos;
        int const side = cube ? CUBE_SIDE : TEXTURE_SIDE;
        if (!nsDataGen::WriteFile(context, path, nsDataGen::PlaceholderTexture(path, side, side, alpha))) {
            return false;
        }
    }
    return true;
}

bool WriteImages(nsDataGen::stContext const& context) {
    return WriteSprites(context) && WriteTextures(context);
}

}  // namespace

DATAGEN_STEP("images", WriteImages);
