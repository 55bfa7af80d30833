#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nsToolkit {

// Seed files of the block codecs' fuzz targets, "vag" (a 64-byte VAG record followed by the ADPCM
// data) or "is14" (an IS14 container). Names starting "ok_" are sounds the codec must accept,
// "bad_" ones it must refuse.
std::vector<std::pair<std::string, std::string>> CodecFuzzSeeds(std::string const& kind);

}  // namespace nsToolkit
