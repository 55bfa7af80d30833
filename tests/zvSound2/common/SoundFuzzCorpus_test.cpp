#include "fuzz/SoundDataWalk.h"
#include "support/CorpusReplay.h"
#include "toolkit/SoundFuzzSeeds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void ExpectAsNamed(std::string const& name, std::string const& bytes) {
    bool const accepted =
        nsSoundDataWalk::WalkSoundData(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size());
    if (name.rfind("ok_", 0) == 0) {
        EXPECT_TRUE(accepted) << name;
    } else {
        EXPECT_FALSE(accepted) << name;
    }
}

// The checked-in corpus of the sound-data fuzz target: "ok_*" images must be accepted, "bad_*"
// refused.
TEST(SoundFuzzCorpus, ImagesAreAcceptedOrRefusedAsNamed) {
    ExpectCorpusAsNamed("sound", nsSoundDataWalk::WalkSoundData, 20);
}

// The seeds as the writers make them today (the corpus may hold older ones and fuzzer finds).
TEST(SoundFuzzCorpus, CurrentSeedsAreAcceptedOrRefusedAsNamed) {
    for (auto const& seed : nsToolkit::SoundFuzzSeeds()) {
        ExpectAsNamed(seed.first, seed.second);
    }
}

}  // namespace
