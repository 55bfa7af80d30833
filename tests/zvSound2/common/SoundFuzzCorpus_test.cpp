#include "fuzz/SoundDataWalk.h"
#include "support/SourcePath.h"
#include "toolkit/SoundFuzzSeeds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
    fs::path const dir = fs::path(SourcePath("tests/fuzz/corpus")) / "sound";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (fs::directory_entry const& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ExpectAsNamed(entry.path().filename().string(), bytes);
        ++files;
    }
    EXPECT_GE(files, 20) << "the sound corpus is missing";
}

// The seeds as the writers make them today (the corpus may hold older ones and fuzzer finds).
TEST(SoundFuzzCorpus, CurrentSeedsAreAcceptedOrRefusedAsNamed) {
    for (auto const& seed : nsToolkit::SoundFuzzSeeds()) {
        ExpectAsNamed(seed.first, seed.second);
    }
}

}  // namespace
