// The sample animations of the battle rule screen: the ready title (111), 160 frames whose
// entrance 0-59 slides a banner in, loop 60-119 pulses it and exit 120-159 fades it out, and the
// rival car's layout (66), whose element of image 75 marks where the car stands, and the battle
// wait's animation (119), 120 frames whose bar shows which range plays: red at the left for the
// intro 0-29, green in the middle for the loop 30-89, blue at the right for the outro 90-119.
// Runs after "anime" and writes over its default files for these animations.
#include "datagen/DataGenerator.h"

#include "data/anime/sprite_anime_data.h"
#include "toolkit/AnmWriter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using nsToolkit::stAnmElement;

constexpr int WHITE_PICTURE = 54;  // the full-screen white picture, scaled into bars
constexpr int CAR_PLACE = 75;
constexpr float SCREEN_W = 1360.0f;
constexpr float SCREEN_H = 768.0f;

stAnmElement Banner(float x, float alpha, float glow) {
    stAnmElement e = nsToolkit::AnmPlace(WHITE_PICTURE, x, 120.0f);
    e.a = 900.0f / SCREEN_W;
    e.d = 120.0f / SCREEN_H;
    int const g = std::clamp(static_cast<int>(160.0f + 96.0f * glow), 0, 256);
    e.mul = {256, g, 40, std::clamp(static_cast<int>(256.0f * alpha), 0, 256)};
    return e;
}

std::vector<stAnmElement> Title(int frame) {
    if (frame < 60) {
        float const t = static_cast<float>(frame + 1) / 60.0f;
        return {Banner(SCREEN_W - (SCREEN_W - 230.0f) * t, 1.0f, 0.0f)};
    }
    if (frame < 120) {
        float const glow = 0.5f + 0.5f * std::sin(static_cast<float>(frame - 60) * 6.2831853f / 60.0f);
        return {Banner(230.0f, 1.0f, glow)};
    }
    return {Banner(230.0f, 1.0f - static_cast<float>(frame - 119) / 40.0f, 0.0f)};
}

constexpr int WAIT_FRAMES = 120;

std::vector<stAnmElement> Wait(int frame) {
    int const range = frame < 30 ? 0 : (frame < 90 ? 1 : 2);
    stAnmElement e = nsToolkit::AnmPlace(WHITE_PICTURE, 180.0f + 400.0f * static_cast<float>(range), 600.0f);
    e.a = 300.0f / SCREEN_W;
    e.d = 80.0f / SCREEN_H;
    e.mul = {range == 0 ? 256 : 0, range == 1 ? 256 : 0, range == 2 ? 256 : 0, 256};
    return {e};
}

bool WriteBattleRuleSamples(nsDataGen::stContext const& context) {
    std::vector<nsToolkit::stAnmFrame> title(160);
    for (int f = 0; f < 160; ++f) {
        title[static_cast<std::size_t>(f)].elements = Title(f);
    }
    std::vector<nsToolkit::stAnmFrame> place(1);
    place[0].elements = {nsToolkit::AnmPlace(CAR_PLACE, 480.0f, 360.0f)};
    std::vector<nsToolkit::stAnmFrame> wait(WAIT_FRAMES);
    for (int f = 0; f < WAIT_FRAMES; ++f) {
        wait[static_cast<std::size_t>(f)].elements = Wait(f);
    }
    return nsDataGen::WriteFile(context, sprite_anime_data_file[111], nsToolkit::WriteAnm(title)) &&
           nsDataGen::WriteFile(context, sprite_anime_data_file[119], nsToolkit::WriteAnm(wait)) &&
           nsDataGen::WriteFile(context, sprite_anime_data_file[66], nsToolkit::WriteAnm(place));
}

}  // namespace

DATAGEN_STEP("anime_battle_rule", WriteBattleRuleSamples);
