#include "support/SourcePath.h"
#include "fuzz/JvsWalk.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace fs = boost::filesystem;

// The checked-in corpus of the I/O-board fuzz target: inputs named "ok_*" carry an answer that is
// accepted, "bad_*" none; no input may make the library read outside what it received (the
// sanitizer builds run this test under AddressSanitizer).
TEST(JvsFuzzCorpus, AnswersAreAcceptedOrRefusedAsNamed) {
    fs::path const dir = fs::path(SourcePath("tests/fuzz/corpus")) / "jvs";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (fs::directory_iterator it(dir), end; it != end; ++it) {
        std::string const name = it->path().filename().string();
        std::ifstream in(it->path().string(), std::ios::binary);
        std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::unique_ptr<uint8_t[]> const exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        bool const accepted = nsJvsWalk::Walk(exact.get(), bytes.size());
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(accepted) << name;
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(accepted) << name;
        }
        ++files;
    }
    EXPECT_GE(files, 10) << "the corpus is missing";
}
