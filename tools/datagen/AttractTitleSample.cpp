#include "datagen/AttractTitleSample.h"

#include "toolkit/AnmWriter.h"

#include <algorithm>
#include <cmath>

namespace nsDataGen {

namespace {

using nsToolkit::AnmPlace;
using nsToolkit::stAnmElement;
using nsToolkit::stAnmFrame;

constexpr float MAIN_W = 1360.0f;
constexpr float MAIN_H = 768.0f;

stAnmElement Place(int image, float x, float y, int alpha) {
    stAnmElement e = AnmPlace(image, x, y);
    e.mul[3] = std::clamp(alpha, 0, 256);
    return e;
}

// One picture in the middle of the screen on every frame, slowly pulsing.
std::string Centred(int image, float w, float h, int frameCount) {
    std::vector<stAnmFrame> frames(static_cast<std::size_t>(frameCount));
    for (int f = 0; f < frameCount; ++f) {
        int const alpha = 192 + static_cast<int>(std::lround(64.0 * std::cos(6.2831853 * f / frameCount)));
        frames[static_cast<std::size_t>(f)].elements.push_back(
            Place(image, (MAIN_W - w) / 2.0f, (MAIN_H - h) / 2.0f, alpha));
    }
    return nsToolkit::WriteAnm(frames);
}

// The background stretched over the whole screen with the lettering at the top, left of where
// the link badge comes to rest and above the city's name; the single frame the title shows is the
// last one.
std::string TitleAnimation() {
    std::vector<stAnmFrame> frames(TITLE_SAMPLE_FRAMES);
    for (int f = 0; f < TITLE_SAMPLE_FRAMES; ++f) {
        stAnmElement background = AnmPlace(360, 0.0f, 0.0f);  // sel_title_bg_SF, 1024 x 512
        background.a = MAIN_W / 1024.0f;
        background.d = MAIN_H / 512.0f;
        auto& e = frames[static_cast<std::size_t>(f)].elements;
        e.push_back(background);
        e.push_back(Place(210, TITLE_LETTERING_X, TITLE_LETTERING_Y, 256 * f / (TITLE_SAMPLE_FRAMES - 1)));  // sel_title_okg
    }
    return nsToolkit::WriteAnm(frames);
}

std::string BadgeAnimation() {
    std::vector<stAnmFrame> frames(TITLE_BADGE_SAMPLE_FRAMES);
    for (int f = 0; f < TITLE_BADGE_SAMPLE_FRAMES; ++f) {
        float const slide = 20.0f * static_cast<float>(TITLE_BADGE_SAMPLE_FRAMES - 1 - f);
        frames[static_cast<std::size_t>(f)].elements.push_back(Place(448, TITLE_BADGE_X + slide, TITLE_BADGE_Y, 256));
    }
    return nsToolkit::WriteAnm(frames);
}

std::string LinkMarkAnimation() {
    std::vector<stAnmFrame> frames(LINK_MARK_SAMPLE_FRAMES);
    for (int f = 0; f < LINK_MARK_SAMPLE_FRAMES; ++f) {
        int const alpha = f < LINK_MARK_SAMPLE_FRAMES / 2 ? 256 : 96;
        frames[static_cast<std::size_t>(f)].elements.push_back(Place(553, 16.0f, 16.0f, alpha));
    }
    return nsToolkit::WriteAnm(frames);
}

}  // namespace

std::vector<stSampleAnime> AttractTitleAnimes() {
    return {{88, Centred(161, 256.0f, 128.0f, LOGO_SAMPLE_FRAMES)},
            {76, Centred(753, 512.0f, 128.0f, LOGO_SAMPLE_FRAMES)},
            {117, TitleAnimation()},
            {118, BadgeAnimation()},
            {71, LinkMarkAnimation()}};
}

}  // namespace nsDataGen
