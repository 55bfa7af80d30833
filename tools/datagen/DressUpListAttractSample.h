#pragma once

#include "toolkit/DdsWriter.h"

#include <string>
#include <vector>

// Sample animations, pictures and the tuning sheet of the dress-up award screen, the entry list and
// the attract overlay, made so that every segment those widgets play shows something different:
// where a widget stands, which frames run and which picture fills each placeholder can be read off
// the screen. Layer coordinates of the 1360 x 768 main size.
namespace nsDataGen {

struct stSampleAnime {
    int number;         // of the animation table
    std::string bytes;  // the .anm file
};

// Animations 66, 67, 68, 85, 86, 87, 1, 2 and 4.
std::vector<stSampleAnime> DressUpListAttractAnimes();

// The attract movies' photo-set pictures with their set number large (860 to 875, 591 to 598,
// 709 to 716) and the two city backgrounds with their city's name (707, 360): image id and
// picture.
struct stSamplePicture {
    int id;
    nsToolkit::stImage image;
};
std::vector<stSamplePicture> AttractPictures();

// "attract2d.csv": the music fade and the frames of the voices and effects, rising so that every
// sound plays once in a replay.
std::string AttractSheet();

// The sample sheet's frames, for the readers' tests.
constexpr int ATTRACT_SE_FRAMES[7] = {20, 70, 120, 170, 220, 270, 320};
constexpr int ATTRACT_VOICE_FRAMES[5] = {30, 60, 90, 120, 160};  // slots 3 and 4: second movie
constexpr int ATTRACT_FADE_FRAME = 150;  // before the replay's fade starts at frame 165
constexpr char const* ATTRACT_FADE_TIME = "1.5";
constexpr int ATTRACT_MOVIE1_FRAMES = 360;
constexpr int ATTRACT_ICON_FRAMES = 600;   // the replay plays frames up to 590
constexpr int ATTRACT_MOVIE2_FRAMES = 200;

}  // namespace nsDataGen
