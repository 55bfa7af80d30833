// The boot check page's sample animation (70): its picture, image 553 at the size the image table
// gives it, in the upper right corner, the one part of the page that no text of the boot reaches:
// the steering line runs along y 90 from x 112, the link lines and the merge screen start at y 192,
// the notices and the error screen fill the middle, and the count-down and the boot run's loading
// text sit at the bottom. The default layout of the "anime" step put the picture over "STEERING
// CHECK". Named to run after that step, whose default animation of the same file it overwrites.
#include "datagen/DataGenerator.h"

#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "toolkit/AnmWriter.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int ANIME_NUMBER = 70;
constexpr int IMAGE = 553;
constexpr int FRAMES = 60;
constexpr int FADE_FRAMES = 10;
constexpr float MAIN_W = 1360.0f;
constexpr float MARGIN = 16.0f;

// Fades in over the first frames, so that a restart shows, then blinks once a second.
int Alpha(int frame) {
    if (frame < FADE_FRAMES) {
        return 64 + 192 * frame / FADE_FRAMES;
    }
    return frame < FRAMES / 2 ? 256 : 128;
}

bool WriteBootPage(nsDataGen::stContext const& context) {
    float const width = ImageFileList[IMAGE].size[0];
    std::vector<nsToolkit::stAnmFrame> frames(FRAMES);
    for (int f = 0; f < FRAMES; ++f) {
        nsToolkit::stAnmElement e = nsToolkit::AnmPlace(IMAGE, MAIN_W - MARGIN - width, MARGIN);
        e.mul[3] = std::clamp(Alpha(f), 0, 256);
        frames[static_cast<std::size_t>(f)].elements.push_back(e);
    }
    return nsDataGen::WriteFile(context, sprite_anime_data_file[ANIME_NUMBER], nsToolkit::WriteAnm(frames));
}

}  // namespace

DATAGEN_STEP("widgets_boot_page", WriteBootPage);
