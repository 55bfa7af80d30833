// The error screen's frame: a dark panel with a red border in the middle of the 1360 x 768
// screen (over the labelled placeholder of its picture), and its animation, whose placeholders
// 72, 71 and 73 mark where the code, the description and the coin line are written. Runs after
// the pictures and the animations, over theirs.
#include "datagen/DataGenerator.h"

#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "toolkit/AnmWriter.h"
#include "toolkit/DdsWriter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int ANIME_NUMBER = 74;
constexpr int PANEL_IMAGE = 417;
constexpr int FRAMES = 60;
constexpr float SCREEN_CENTRE_X = 680.0f;
constexpr float SCREEN_CENTRE_Y = 384.0f;
constexpr int BORDER = 10;

nsToolkit::stImage PanelPicture(int width, int height) {
    nsToolkit::stImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int const edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
            std::uint8_t* const p = &image.rgba[4 * (static_cast<std::size_t>(y) * width + x)];
            if (edge < BORDER) {
                p[0] = 220, p[1] = 30, p[2] = 30, p[3] = 255;  // the red border
            } else if (edge < BORDER + 2) {
                p[0] = 255, p[1] = 255, p[2] = 255, p[3] = 255;
            } else {
                p[0] = 24, p[1] = 24, p[2] = 40, p[3] = 232;  // the dark panel
            }
        }
    }
    return image;
}

bool WriteErrorFrame(nsDataGen::stContext const& context) {
    stImageFileData const& panel = ImageFileList[PANEL_IMAGE];
    int const width = static_cast<int>(panel.realSize[0]);
    int const height = static_cast<int>(panel.realSize[1]);
    if (!nsDataGen::WriteFile(context, panel.fileName,
                              nsToolkit::WriteDDS(nsToolkit::enDDSFormat::DXT5, PanelPicture(width, height), false))) {
        return false;
    }
    std::vector<nsToolkit::stAnmFrame> frames(FRAMES);
    for (nsToolkit::stAnmFrame& frame : frames) {
        frame.elements = {
            nsToolkit::AnmPlace(PANEL_IMAGE, SCREEN_CENTRE_X - panel.size[0] / 2.0f,
                                SCREEN_CENTRE_Y - panel.size[1] / 2.0f),
            nsToolkit::AnmPlace(72, SCREEN_CENTRE_X, SCREEN_CENTRE_Y - 50.0f),  // the code
            nsToolkit::AnmPlace(71, SCREEN_CENTRE_X, SCREEN_CENTRE_Y + 10.0f),  // the description
            nsToolkit::AnmPlace(73, SCREEN_CENTRE_X, SCREEN_CENTRE_Y + 60.0f),  // the coin line
        };
    }
    return nsDataGen::WriteFile(context, sprite_anime_data_file[ANIME_NUMBER], nsToolkit::WriteAnm(frames));
}

}  // namespace

DATAGEN_STEP("sprite_error_frame", WriteErrorFrame);
