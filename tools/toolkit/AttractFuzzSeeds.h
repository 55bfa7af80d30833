#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nsToolkit {

// Seeds of the attract demo readers' fuzz target (tests/fuzz/AttractWalk.h gives the input's
// layout): "ok_*" recordings that validate, "bad_*" truncated or lying ones that must not.
std::vector<std::pair<std::string, std::string>> AttractFuzzSeeds();

}  // namespace nsToolkit
