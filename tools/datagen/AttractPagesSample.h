#pragma once

#include "datagen/DressUpListAttractSample.h"

#include <vector>

// Sample animations of the game-over screen, the waiting-challengers screen and the live camera
// page, made so that each frame range those pages play shows something different. Layer
// coordinates of the 1360 x 768 main size.
namespace nsDataGen {

// Animations 75 (game over: 180 frames, the pictures settled from frame 30 on), 69 (the entry
// screen: the Chicago background 751 with the call sliding in on frames 0-59, pulsing on 60-239
// and fading out on 240-254) and 6 (the live camera page: captions below the camera rectangle,
// leaving its sides clear).
std::vector<stSampleAnime> AttractPagesAnimes();

constexpr int GAME_OVER_SAMPLE_FRAMES = 180;
constexpr int ENTRY_SAMPLE_FRAMES = 255;
constexpr int LIVE_CAMERA_SAMPLE_FRAMES = 60;

}  // namespace nsDataGen
