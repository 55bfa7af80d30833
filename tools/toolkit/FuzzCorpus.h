#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nsToolkit {

// Small seed files for the loaders' fuzz targets and their regression test: (name, bytes) pairs
// for "model", "motion", "dds", "vag", "is14", "sound" (see SoundFuzzSeeds.h), "ground" (the
// ground-collision files) or "attract" (the attract demo recordings, see AttractFuzzSeeds.h).
// Names starting "ok_" are files the loader must accept, "bad_" files it must refuse.
std::vector<std::pair<std::string, std::string>> FuzzSeeds(std::string const& kind);

}  // namespace nsToolkit
