// Writes the picture a player-photo slot shows while it has no photo.
#include "datagen/DataGenerator.h"
#include "datagen/NoPhotoPicture.h"

#include "common/clFotaviImageResourceManager.h"
#include "toolkit/LabelFont.h"

#include <cstddef>
#include <string>

namespace {

using nsToolkit::Rgba;

constexpr Rgba BACKGROUND{72, 76, 84, 255};
constexpr Rgba SILHOUETTE{128, 132, 140, 255};
constexpr Rgba INK{255, 255, 255, 255};
constexpr int WORDS_SCALE = 3;  // 15-pixel letters: they read in the race HUD's frame
constexpr int WORDS_TOP = 132;

// Inside the head (an upright oval) or the shoulders (the upper half of a wide oval cut by the
// words' band), in photo pixels.
bool InSilhouette(int x, int y) {
    float const hx = (static_cast<float>(x) - 60.0f) / 24.0f;
    float const hy = (static_cast<float>(y) - 52.0f) / 30.0f;
    float const sx = (static_cast<float>(x) - 60.0f) / 50.0f;
    float const sy = (static_cast<float>(y) - 126.0f) / 40.0f;
    bool const head = hx * hx + hy * hy <= 1.0f;
    bool const shoulders = y < WORDS_TOP - 6 && sx * sx + sy * sy <= 1.0f;
    return head || shoulders;
}

bool WriteNoPhoto(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, clFotaviImageResourceManager::NO_DATA_PATH, nsDataGen::NoPhotoPicture());
}

}  // namespace

namespace nsDataGen {

std::string NoPhotoPicture() {
    // No border of its own: the frames that show a photo draw theirs.
    nsToolkit::stImage picture;
    picture.width = FOTAVI_SIZE_W;
    picture.height = FOTAVI_SIZE_H;
    picture.rgba.resize(static_cast<std::size_t>(FOTAVI_SIZE_W) * FOTAVI_SIZE_H * 4);
    for (int y = 0; y < FOTAVI_SIZE_H; ++y) {
        for (int x = 0; x < FOTAVI_SIZE_W; ++x) {
            Rgba const& colour = InSilhouette(x, y) ? SILHOUETTE : BACKGROUND;
            std::size_t const at = (static_cast<std::size_t>(y) * FOTAVI_SIZE_W + static_cast<std::size_t>(x)) * 4;
            for (std::size_t c = 0; c < 4; ++c) picture.rgba[at + c] = colour[c];
        }
    }
    std::string const words = "NO PHOTO";
    int const wordsWidth = static_cast<int>(words.size()) * nsToolkit::LABEL_ADVANCE * WORDS_SCALE - WORDS_SCALE;
    nsToolkit::DrawLabel(picture, words, (FOTAVI_SIZE_W - wordsWidth) / 2, WORDS_TOP, WORDS_SCALE, INK);
    std::string bytes;
    bytes.reserve(FOTAVI_BUFFER_SIZE);
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        bytes.append(reinterpret_cast<char const*>(&picture.rgba[i]), 3);
    }
    return bytes;
}

}  // namespace nsDataGen

DATAGEN_STEP("photo", WriteNoPhoto);
