// The sample animations of the continue screen: the count with "CONTINUE?", the coins-needed digits
// under their words (ones and tens, their reflections below) or the start step, and the countdown's place, whose
// panel changes colour with the segment the screen plays (short of credits, ready, decided), and
// the new-PIN message panel.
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

// The pictures the count shows; the reflections are the same pictures under them, drawn upside down.
constexpr int TITLE = 817;             // "CONTINUE?"
constexpr int COINS = 550;             // "COINS TO INSERT"
constexpr int STEP = 474;              // "PRESS START"
constexpr int STEP_REFLECTION = 1063;
constexpr int TENS = 1142;             // the coins-needed digits the screen swaps
constexpr int ONES = 1141;
constexpr int TENS_REFLECTION = 1560;
constexpr int ONES_REFLECTION = 1559;
// The countdown's own animation places its digits at the upper right, as on the menus: the
// placeholder stands at the origin so that they stay there.
constexpr int COUNTDOWN_PLACEHOLDER = 75;

stAnmElement Scaled(int image, float x, float y, float scale) {
    stAnmElement e = nsToolkit::AnmPlace(image, x, y);
    e.a = scale;
    e.d = scale;
    return e;
}

// A picture of `height` pixels mirrored under the line y, faint, as a reflection on the floor.
stAnmElement Reflection(int image, float x, float y, float scale, float height) {
    stAnmElement e = Scaled(image, x, y + scale * height, scale);
    e.d = -scale;
    e.mul[3] = 72;
    return e;
}

// The count: 0-20 short of credits (red panel: "COINS TO INSERT" over the coins needed), 20-99
// its loop, 100-120 ready (green panel: "PRESS START"), 120-180 its loop, 181-195 and 81-95 the
// decisions (white panel). "CONTINUE?" stands over the car throughout; the panel lies right of the
// car and under the countdown. The words stand over the count and never after it: the screen
// swaps only the digits, and a noun after them would read "1 COINS".
Elements Count(int frame) {
    bool const decided = (frame >= 81 && frame < 100) || frame >= 181;
    bool const ready = frame >= 100 && frame < 181;
    int const r = decided ? 256 : (ready ? 40 : 220);
    int const g = decided ? 256 : (ready ? 200 : 40);
    int const b = decided ? 256 : 40;
    Elements e = {Box(880.0f, 200.0f, 420.0f, 340.0f, r, g, b, 200), Scaled(TITLE, 480.0f, 84.0f, 1.25f)};
    bool const shortOfCredits = frame < 100;
    if (shortOfCredits) {
        constexpr float S = 0.75f;
        constexpr float ROW = 340.0f;
        constexpr float DIGIT = 128.0f * S;
        constexpr float MIDDLE = 1090.0f;  // the panel's middle
        e.push_back(Scaled(COINS, MIDDLE - 128.0f, 206.0f, 1.0f));
        e.push_back(Scaled(TENS, MIDDLE - DIGIT, ROW, S));
        e.push_back(Scaled(ONES, MIDDLE, ROW, S));
        float const floor = ROW + DIGIT;
        e.push_back(Reflection(TENS_REFLECTION, MIDDLE - DIGIT, floor, S, 128.0f));
        e.push_back(Reflection(ONES_REFLECTION, MIDDLE, floor, S, 128.0f));
    } else {
        e.push_back(Scaled(STEP, 962.0f, 260.0f, 1.0f));
        e.push_back(Reflection(STEP_REFLECTION, 962.0f, 388.0f, 1.0f, 128.0f));
    }
    e.push_back(nsToolkit::AnmPlace(COUNTDOWN_PLACEHOLDER, 0.0f, 0.0f));
    return e;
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
