#include "fuzz/BlockCodecWalk.h"
#include "support/SourcePath.h"
#include "toolkit/CodecFuzzSeeds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The checked-in corpora of the VAG and IS14 fuzz targets: sounds named "ok_*" must be accepted
// and played, "bad_*" refused; none may make a codec read outside its input or ring (the address
// sanitizer build runs this too).
void ReplayCorpus(char const* kind, bool (*walk)(uint8_t const*, size_t)) {
    fs::path const dir = fs::path(SourcePath("tests/fuzz/corpus")) / kind;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (fs::directory_entry const& entry : fs::directory_iterator(dir)) {
        std::string const name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bool const accepted = walk(bytes.data(), bytes.size());
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(accepted) << kind << "/" << name;
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(accepted) << kind << "/" << name;
        }
        ++files;
    }
    EXPECT_GE(files, 5) << "the corpus of " << kind << " is missing";
}

TEST(BlockCodecFuzzCorpus, VagSoundsAreAcceptedOrRefusedAsNamed) {
    ReplayCorpus("vag", nsBlockCodecWalk::WalkVag);
}

TEST(BlockCodecFuzzCorpus, IS14ContainersAreAcceptedOrRefusedAsNamed) {
    ReplayCorpus("is14", nsBlockCodecWalk::WalkIS14);
}

// The seeds the toolkit writes (gamefile seeds DIR) are the named cases above.
TEST(BlockCodecFuzzCorpus, ToolkitSeedsAreAcceptedOrRefusedAsNamed) {
    for (char const* kind : {"vag", "is14"}) {
        for (auto const& seed : nsToolkit::CodecFuzzSeeds(kind)) {
            std::vector<uint8_t> const bytes(seed.second.begin(), seed.second.end());
            bool const accepted = std::string(kind) == "vag" ? nsBlockCodecWalk::WalkVag(bytes.data(), bytes.size())
                                                             : nsBlockCodecWalk::WalkIS14(bytes.data(), bytes.size());
            EXPECT_EQ(seed.first.rfind("ok_", 0) == 0, accepted) << kind << "/" << seed.first;
        }
    }
}

}  // namespace
