#pragma once

#include <string>
#include <vector>

// The sample animations of the car-select row, the PIN screens and the photo countdown: every
// segment those widgets play has frames of its own that look different from its neighbours', and
// every placeholder they replace sits where the live picture belongs.
namespace nsDataGen {

// The animation numbers this sample covers.
std::vector<int> MenuWidgetAnimeNumbers();

// The .anm bytes of animation number (empty for a number outside the list).
std::string MenuWidgetAnimation(int number);

}  // namespace nsDataGen
