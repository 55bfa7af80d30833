#include "fuzz/BlockCodecWalk.h"
#include "support/CorpusReplay.h"
#include "toolkit/CodecFuzzSeeds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The checked-in corpora of the VAG and IS14 fuzz targets: sounds named "ok_*" must be accepted
// and played, "bad_*" refused; none may make a codec read outside its input or ring (the address
// sanitizer build runs this too).
TEST(BlockCodecFuzzCorpus, VagSoundsAreAcceptedOrRefusedAsNamed) {
    ExpectCorpusAsNamed("vag", nsBlockCodecWalk::WalkVag);
}

TEST(BlockCodecFuzzCorpus, IS14ContainersAreAcceptedOrRefusedAsNamed) {
    ExpectCorpusAsNamed("is14", nsBlockCodecWalk::WalkIS14);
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
