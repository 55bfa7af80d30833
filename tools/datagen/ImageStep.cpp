// Labelled placeholder pictures: every file of the image table, sized and with alpha as the table
// says (scaled down to at most 128 pixels a side, keeping the proportions, so the tree stays small),
// and every texture that the preload and the scene lists name.
#include "datagen/DataGenerator.h"
#include "datagen/SampleFiles.h"

#include "data/sprite/sprite_data.h"
#include "game/PreloadList.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

constexpr float MAX_SIDE = 128.0f;
constexpr int TEXTURE_SIDE = 64;
constexpr int CUBE_SIDE = 32;

// A side scaled down and kept to whole 4 x 4 blocks.
int PlaceholderSide(float side, float scale) {
    int const scaled = static_cast<int>(side * scale) / 4 * 4;
    return std::max(4, scaled);
}

bool WriteSprites(nsDataGen::stContext const& context) {
    using namespace nsToolkit;
    for (int id = IMAGE_ID_FIRST_VALID; id < IMAGE_FILE_COUNT; ++id) {
        stImageFileData const& row = ImageFileList[id];
        if (row.fileName == nullptr || row.fileName[0] == '\0') {
            continue;
        }
        float const scale = std::min(1.0f, MAX_SIDE / std::max({row.realSize[0], row.realSize[1], 1.0f}));
        int const width = PlaceholderSide(row.realSize[0], scale);
        int const height = PlaceholderSide(row.realSize[1], scale);
        bool const alpha = row.alpha != 0;
        Rgba const background = nsDataGen::LabelBackground(static_cast<unsigned>(id), alpha ? 160 : 255);
        stImage const image = LabelledImage(width, height, {"ID " + std::to_string(id), nsDataGen::StemOf(row.fileName)},
                                            background, Rgba{0, 0, 0, 255});
        if (!nsDataGen::WriteFile(context, row.fileName,
                                  WriteDDS(alpha ? enDDSFormat::DXT5 : enDDSFormat::DXT1, image, false))) {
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
