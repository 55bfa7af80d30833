#include "datagen/AttractPagesSample.h"

#include "toolkit/AnmWriter.h"

#include <algorithm>
#include <cmath>

namespace nsDataGen {

namespace {

using nsToolkit::AnmPlace;
using nsToolkit::stAnmElement;
using nsToolkit::stAnmFrame;

constexpr int ADDITIVE = 8;

stAnmElement Place(int image, float x, float y, int alpha) {
    stAnmElement e = AnmPlace(image, x, y);
    e.mul[3] = std::clamp(alpha, 0, 256);
    return e;
}

int Ramp(int frame, int first, int last) {
    return std::clamp(256 * (frame - first) / (last - first), 0, 256);
}

// The game-over pictures drop into place over 30 frames and then stay.
std::string GameOverAnimation() {
    std::vector<stAnmFrame> frames(GAME_OVER_SAMPLE_FRAMES);
    for (int f = 0; f < GAME_OVER_SAMPLE_FRAMES; ++f) {
        float const drop = 4.0f * static_cast<float>(std::max(0, 30 - f));
        int const alpha = Ramp(f, 0, 30);
        auto& e = frames[static_cast<std::size_t>(f)].elements;
        e.push_back(Place(421, 552.0f, 40.0f - drop, alpha));     // sel_gameover_zur
        e.push_back(Place(753, 424.0f, 180.0f - drop, alpha));    // message
        e.push_back(Place(819, 552.0f, 320.0f - drop, alpha));    // GAME OVER
        stAnmElement light = Place(554, 552.0f, 320.0f - drop, alpha / 2);
        light.blend = ADDITIVE;
        e.push_back(light);
        e.push_back(Place(820, 280.0f, 320.0f - drop, alpha));    // shadows
        e.push_back(Place(821, 952.0f, 320.0f - drop, alpha));
        e.push_back(Place(822, 616.0f, 470.0f - drop, alpha));
        e.push_back(Place(555, 552.0f, 620.0f - drop, alpha));    // maker
    }
    return nsToolkit::WriteAnm(frames);
}

// The Chicago background (replaced by the chosen city) behind the call: it slides in (0-59),
// pulses while the screen waits (60-239) and fades out with the background (240-254).
std::string EntryAnimation() {
    std::vector<stAnmFrame> frames(ENTRY_SAMPLE_FRAMES);
    for (int f = 0; f < ENTRY_SAMPLE_FRAMES; ++f) {
        auto& e = frames[static_cast<std::size_t>(f)].elements;
        int background = 256;
        float callX = 424.0f;
        int callAlpha = 256;
        if (f < 60) {
            callX = 424.0f + 10.0f * static_cast<float>(59 - f);
            callAlpha = Ramp(f, 0, 59);
        } else if (f < 240) {
            callAlpha = 128 + static_cast<int>(std::lround(128.0 * std::cos(6.2831853 * (f - 60) / 60.0)));
        } else {
            background = 256 - Ramp(f, 240, 254);
            callAlpha = background;
        }
        e.push_back(Place(751, 168.0f, 128.0f, background));   // sel_entry_bg_chicago
        e.push_back(Place(239, callX, 560.0f, callAlpha));     // sel_entry_mes1
    }
    return nsToolkit::WriteAnm(frames);
}

// Captions under the camera rectangle (x 367-993, y 21-487 of the layout), its sides left clear.
// The middle of the bottom belongs to the credit console's lines (x 330-850, y 600-740), which the
// page draws over its own pictures: the captions stand either side of them.
std::string LiveCameraAnimation() {
    std::vector<stAnmFrame> frames(LIVE_CAMERA_SAMPLE_FRAMES);
    for (int f = 0; f < LIVE_CAMERA_SAMPLE_FRAMES; ++f) {
        float const sway = 8.0f * std::sin(6.2831853f * static_cast<float>(f) / LIVE_CAMERA_SAMPLE_FRAMES);
        auto& e = frames[static_cast<std::size_t>(f)].elements;
        e.push_back(Place(268, 1004.0f + sway, 630.0f, 256));  // atr_fotavi_live
        e.push_back(Place(453, 100.0f, 600.0f, 256));          // atr_fotavi_camera
        e.push_back(Place(947, 1004.0f, 490.0f, 256));         // atr_fotavi_camera_arrow
    }
    return nsToolkit::WriteAnm(frames);
}

}  // namespace

std::vector<stSampleAnime> AttractPagesAnimes() {
    return {{75, GameOverAnimation()}, {69, EntryAnimation()}, {6, LiveCameraAnimation()}};
}

}  // namespace nsDataGen
