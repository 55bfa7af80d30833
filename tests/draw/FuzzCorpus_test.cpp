#include "fuzz/AnmWalk.h"
#include "fuzz/FileWalk.h"
#include "support/SourcePath.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <iterator>
#include <string>

namespace fs = boost::filesystem;

namespace {

// The checked-in corpus of the loaders' fuzz targets: files named "ok_*" must load, "bad_*" must
// be refused, and no file may make a loader read outside its input (the sanitizer builds run
// this test under AddressSanitizer).
bool WalkAnmFile(uint8_t const* data, size_t size, uint32_t*) {
    return nsAnmWalk::WalkAnm(data, size);
}

void ReplayCorpus(char const* kind, bool (*walk)(uint8_t const*, size_t, uint32_t*)) {
    fs::path const dir = fs::path(SourcePath("tests/fuzz/corpus")) / kind;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (fs::directory_iterator it(dir), end; it != end; ++it) {
        std::string const name = it->path().filename().string();
        std::ifstream in(it->path().string(), std::ios::binary);
        std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A copy of exactly the file's length, so that a read past its end is caught.
        std::unique_ptr<uint8_t[]> const exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        bool const loaded = walk(exact.get(), bytes.size(), nullptr);
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(loaded) << kind << "/" << name;
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(loaded) << kind << "/" << name;
        }
        ++files;
    }
    EXPECT_GE(files, 5) << "the corpus of " << kind << " is missing";
}

}  // namespace

TEST(FuzzCorpus, ModelFilesLoadOrAreRefusedAsNamed) {
    ReplayCorpus("model", nsFileWalk::WalkModelFile);
}

TEST(FuzzCorpus, MotionFilesLoadOrAreRefusedAsNamed) {
    ReplayCorpus("motion", nsFileWalk::WalkMotionFile);
}

TEST(FuzzCorpus, DdsImagesParseOrAreRefusedAsNamed) {
    ReplayCorpus("dds", nsFileWalk::WalkDDS);
}

TEST(FuzzCorpus, AnmAnimationsAreAcceptedOrRefusedAsNamed) {
    ReplayCorpus("anm", WalkAnmFile);
}

