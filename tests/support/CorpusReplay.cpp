/*
 * Runs each file of one corpus folder through the caller's check and holds the verdict against the
 * prefix of the file's name, then checks that enough files were seen.
 */
#include "support/CorpusReplay.h"

#include "support/SourcePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

void ExpectCorpusAsNamed(std::string const& kind, std::function<bool(uint8_t const*, size_t)> const& accepts,
                         int least) {
    namespace fs = std::filesystem;
    fs::path const dir = fs::path(SourcePath("tests/fuzz/corpus")) / kind;
    // A missing folder ends the function here, before the iterator could throw on it.
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (fs::directory_entry const& entry : fs::directory_iterator(dir)) {
        std::string const name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An empty file gets a one-byte allocation, yet accepts is still told length 0.
        std::unique_ptr<uint8_t[]> const exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        bool const accepted = accepts(exact.get(), bytes.size());
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(accepted) << kind << "/" << name;
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(accepted) << kind << "/" << name;
        }
        // Files with neither prefix are run and counted too, but no verdict is expected.
        ++files;
    }
    EXPECT_GE(files, least) << "the corpus of " << kind << " is missing";
}
