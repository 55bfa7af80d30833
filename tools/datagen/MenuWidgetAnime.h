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

// The screens' sheet "seq_param.csv" (section "<<param_data>>"): the profile window's sample and
// car select's voice wait.
std::string SeqParamSheet();

}  // namespace nsDataGen
