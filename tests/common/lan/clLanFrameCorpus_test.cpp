#include "fuzz/LanStreamWalk.h"
#include "support/SourcePath.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace fs = boost::filesystem;

namespace {

fs::path CorpusDirectory() {
    return fs::path(SourcePath("tests/fuzz/corpus")) / "lan";
}

// The checked-in corpus of the frame reader's fuzz target: an "ok_*" input yields frames and
// drops nothing, a "bad_*" input drops something; no input may make the reader break its checks
// (the walk aborts) or read outside the input.
TEST(LanFrameCorpus, StreamsAreCutAndCheckedAsNamed) {
    fs::path const dir = CorpusDirectory();
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (fs::directory_iterator it(dir), end; it != end; ++it) {
        std::string const name = it->path().filename().string();
        std::ifstream in(it->path().string(), std::ios::binary);
        std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::unique_ptr<uint8_t[]> const exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        nsLanStreamWalk::stCounts const counts = nsLanStreamWalk::Walk(exact.get(), bytes.size());
        int const drops = counts.bad + counts.droppedLength;
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_GT(counts.good, 0) << name;
            EXPECT_EQ(0, drops) << name;
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_GT(drops, 0) << name;
        }
        ++files;
    }
    EXPECT_GE(files, 5) << "the corpus of the frame reader is missing";
}

}  // namespace
