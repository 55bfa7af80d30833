#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nsToolkit {

// Seeds for the sound-data fuzz target: the first byte chooses the parser (0 "config.bin",
// 1 "config_3d.bin", 2 whole bank, 3 split bank, 4 bank-name list), the rest is the image.
// Names starting "ok_" must be accepted, "bad_" refused.
std::vector<std::pair<std::string, std::string>> SoundFuzzSeeds();

}  // namespace nsToolkit
