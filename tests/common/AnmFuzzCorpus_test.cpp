// The checked-in corpus of the .anm reader's fuzz target: files named "ok_*" must be accepted,
// "bad_*" refused, and none may make the reader look outside its input (the sanitizer build
// runs this under AddressSanitizer).
#include "fuzz/AnmWalk.h"
#include "support/SourcePath.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace fs = boost::filesystem;

TEST(FuzzCorpus, AnmFilesAreAcceptedOrRefusedAsNamed) {
    fs::path const dir = SourcePath("tests/fuzz/corpus/anm");
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (fs::directory_iterator it(dir), end; it != end; ++it) {
        std::string const name = it->path().filename().string();
        std::ifstream in(it->path().string(), std::ios::binary);
        std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::unique_ptr<std::uint8_t[]> const exact(new std::uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        bool const accepted = nsAnmWalk::WalkAnm(exact.get(), bytes.size());
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(accepted) << name;
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(accepted) << name;
        }
        ++files;
    }
    EXPECT_GE(files, 5) << "the .anm corpus is missing";
}
