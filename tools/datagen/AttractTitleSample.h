#pragma once

#include "datagen/DressUpListAttractSample.h"

#include <vector>

// Sample animations of the logo pages, the title and the attract overlay, each showing the
// pictures its page addresses. Layer coordinates of the 1360 x 768 main size.
namespace nsDataGen {

// Animations 88 (the logo: image 161, which the maker-logo pages replace, in the middle), 76 (the
// notice: a message picture in the middle), 117 (the title: the San Francisco background 360
// over the whole screen on every frame, the title lettering over it), 118 (the linked-cabinet
// badge: image 448 at the upper right, sliding in over its 20 frames) and 71 (the link mark:
// image 553 at the upper left, blinking).
std::vector<stSampleAnime> AttractTitleAnimes();

constexpr int TITLE_SAMPLE_FRAMES = 21;
constexpr int TITLE_BADGE_SAMPLE_FRAMES = 20;
constexpr int LOGO_SAMPLE_FRAMES = 60;
constexpr int LINK_MARK_SAMPLE_FRAMES = 30;
// Where the title's lettering (512 x 128) stands and the badge (512 x 128) comes to rest: side by
// side, the lettering right of the link mark.
constexpr float TITLE_LETTERING_X = 296.0f;
constexpr float TITLE_LETTERING_Y = 40.0f;
constexpr float TITLE_BADGE_X = 832.0f;
constexpr float TITLE_BADGE_Y = 24.0f;

}  // namespace nsDataGen
