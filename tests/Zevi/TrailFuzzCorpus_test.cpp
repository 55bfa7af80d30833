#include "fuzz/TrailWalk.h"
#include "support/SourcePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The checked-in corpus of the trail reader's fuzz target: files named "ok_*" must be accepted
// and replayable, "bad_*" must be refused.
TEST(TrailFuzzCorpus, TrailFilesAreAcceptedOrRefusedAsNamed) {
    fs::path const dir = fs::path(SourcePath("tests/fuzz/corpus")) / "trail";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (fs::directory_entry const& entry : fs::directory_iterator(dir)) {
        std::string const name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bool const accepted = nsTrailWalk::WalkTrailFile(bytes.data(), bytes.size());
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(accepted) << name;
        } else {
            EXPECT_FALSE(accepted) << name;
        }
        ++files;
    }
    EXPECT_GE(files, 10) << "the trail corpus is missing";
}

}  // namespace
