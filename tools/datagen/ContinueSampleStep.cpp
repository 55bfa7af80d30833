// The sample animations of the continue screen: the count with the coins-needed digits (ones and
// tens, their reflections below) and the countdown's place, whose panel changes colour with the
// segment the screen plays (short of credits, ready, decided), and the new-PIN message panel.
// Runs after "anime" and writes over its default files for these animations.
#include "datagen/DataGenerator.h"

#include "data/anime/sprite_anime_data.h"
#include "toolkit/AnmWriter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using nsToolkit::stAnmElement;
using Elements = std::vector<stAnmElement>;

constexpr int WHITE_PICTURE = 54;  // the full-screen white picture, scaled into boxes
constexpr float SCREEN_W = 1360.0f;
constexpr float SCREEN_H = 768.0f;

stAnmElement Box(float x, float y, float w, float h, int r, int g, int b, int alpha = 256) {
    stAnmElement e = nsToolkit::AnmPlace(WHITE_PICTURE, x, y);
    e.a = w / SCREEN_W;
    e.d = h / SCREEN_H;
    e.mul = {r, g, b, std::clamp(alpha, 0, 256)};
    return e;
}

// The count: 0-20 short of credits (red panel), 20-99 its loop, 100-120 ready (green panel),
// 120-180 its loop, 181-195 and 81-95 the decisions (white panel).
Elements Count(int frame) {
    bool const decided = (frame >= 81 && frame < 100) || frame >= 181;
    bool const ready = frame >= 100 && frame < 181;
    int const r = decided ? 256 : (ready ? 40 : 220);
    int const g = decided ? 256 : (ready ? 200 : 40);
    int const b = decided ? 256 : 40;
    return {Box(880.0f, 80.0f, 400.0f, 260.0f, r, g, b, 200), nsToolkit::AnmPlace(1142, 960.0f, 120.0f),
            nsToolkit::AnmPlace(1141, 1040.0f, 120.0f), nsToolkit::AnmPlace(1560, 960.0f, 220.0f),
            nsToolkit::AnmPlace(1559, 1040.0f, 220.0f), nsToolkit::AnmPlace(75, 1140.0f, 140.0f)};
}

// The new-PIN message: opening 0-19, loop 54-113, closing 140-159.
Elements NewPin(int frame) {
    int const alpha = frame < 20 ? 64 + 10 * frame : (frame >= 140 ? 256 - 12 * (frame - 140) : 256);
    return {Box(80.0f, 560.0f, 560.0f, 120.0f, 60, 60, 220, alpha)};
}

std::string Animation(int count, Elements (*frame)(int)) {
    std::vector<nsToolkit::stAnmFrame> frames(static_cast<std::size_t>(count));
    for (int f = 0; f < count; ++f) frames[static_cast<std::size_t>(f)].elements = frame(f);
    return nsToolkit::WriteAnm(frames);
}

bool WriteContinueSamples(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, sprite_anime_data_file[62], Animation(200, Count)) &&
           nsDataGen::WriteFile(context, sprite_anime_data_file[64], Animation(160, NewPin));
}

}  // namespace

DATAGEN_STEP("anime_continue", WriteContinueSamples);
