/*
 * Checks that clFileSizeManager records the sizes of matching files under its data directories
 * when it is built, and asks the disk for paths it does not hold. The usual pattern is to write
 * files, call build() and then rewrite the files with another size: an old size in the answer came
 * from the table, a new one from the disk. Paths are relative, so the fixture moves each test into
 * its own directory, and it destroys the shared instance afterwards.
 */
#include "common/clFileSizeManager.h"

#include "support/TempDir.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Makes the parent directories as needed and replaces an existing file. The stream is a temporary
// that is closed at the end of the statement, so the size is on disk when the function returns.
void WriteSized(std::string const& path, std::size_t size) {
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(size, 'x');
}

// A data tree in a directory of its own; the table is built when the test asks for it.
class FileSizeManager : public ::testing::Test {
protected:
    FileSizeManager() : m_cwd(m_dir.path()) {}
    // The instance is shared by the whole process; without this the next test would meet a table
    // built from another directory.
    ~FileSizeManager() override { clFileSizeManager::destroyInstance(); }

    clFileSizeManager const& build() {
        // The pointer is not kept because the constructor registers the object as the instance,
        // which the next line fetches. Files meant for the table must exist before this call.
        new clFileSizeManager();
        return *clFileSizeManager::getInstance();
    }

    // Must stay ahead of m_cwd, which is initialised from its path. Destruction runs the other way
    // round, so m_cwd goes while the directory object still exists.
    TempDir m_dir;
    ScopedWorkingDirectory m_cwd;
};

}  // namespace

TEST_F(FileSizeManager, ScannedFilesKeepTheirStartUpSize) {
    WriteSized("data/model/car/body.bin", 100);
    WriteSized("data/model/car/paint/red.dds", 200);
    WriteSized("data/sprite/us/resource/menu.dds", 300);
    WriteSized("data/anime/us/resource/logo.anm", 400);
    clFileSizeManager const& table = build();
    EXPECT_EQ(&table, clFileSizeManager::getInstance());
    WriteSized("data/model/car/body.bin", 5000);
    WriteSized("data/model/car/paint/red.dds", 6000);
    WriteSized("data/anime/us/resource/logo.anm", 7000);
    EXPECT_EQ(100, table.getSize("data/model/car/body.bin"));
    EXPECT_EQ(200, table.getSize("data/model/car/paint/red.dds")) << "subdirectories are scanned";
    EXPECT_EQ(400, table.getSize("data/anime/us/resource/logo.anm"));
    EXPECT_EQ(300, table.getSize("data/sprite/us/resource/menu.dds"));
}

TEST_F(FileSizeManager, OtherFilesAndSpellingsAreAskedDirectly) {
    WriteSized("data/model/car/body.bin", 100);
    WriteSized("data/model/car/setting.csv", 10);
    WriteSized("data/model/car/body.bin.tmp", 20);
    clFileSizeManager const& table = build();
    // Sizes change after the scan, so an answer of 5000, 11 or 21 below proves that the disk was
    // asked.
    WriteSized("data/model/car/body.bin", 5000);
    WriteSized("data/model/car/setting.csv", 11);
    WriteSized("data/model/car/body.bin.tmp", 21);
    WriteSized("data/csv/later.csv", 12);
    EXPECT_EQ(11, table.getSize("data/model/car/setting.csv")) << "not matching the pattern";
    EXPECT_EQ(21, table.getSize("data/model/car/body.bin.tmp"));
    EXPECT_EQ(12, table.getSize("data/csv/later.csv")) << "not under a scanned directory";
    // The table compares paths as text without normalising them, so another spelling of a scanned
    // file gives its current size and not the recorded one.
    EXPECT_EQ(5000, table.getSize("./data/model/car/body.bin")) << "a leading ./ misses the table";
    EXPECT_EQ(5000, table.getSize("data/model/car//body.bin")) << "so does a doubled slash";
    EXPECT_EQ(0, table.getSize("data/model/car/missing.bin"));
    EXPECT_EQ(0, table.getSize(nullptr));
}

TEST_F(FileSizeManager, PathsWithTheSameByteSumShareABucketAndKeepTheirOwnSizes) {
    // "ab" and "ba" both add up to 97 + 98 = 195, and "ca" and "bb" to 196, while the rest of the
    // paths is equal. A lookup must compare the full path within a bucket, or one file would get
    // the size of its partner.
    WriteSized("data/model/stage/ab.bin", 10);
    WriteSized("data/model/stage/ba.bin", 20);
    WriteSized("data/model/stage/ca.bin", 30);  // 'c' + 'a' == 'b' + 'b'
    WriteSized("data/model/stage/bb.bin", 40);
    clFileSizeManager const& table = build();
    for (char const* path : {"data/model/stage/ab.bin", "data/model/stage/ba.bin",
                             "data/model/stage/ca.bin", "data/model/stage/bb.bin"}) {
        WriteSized(path, 1);
    }
    EXPECT_EQ(10, table.getSize("data/model/stage/ab.bin"));
    EXPECT_EQ(20, table.getSize("data/model/stage/ba.bin"));
    EXPECT_EQ(30, table.getSize("data/model/stage/ca.bin"));
    EXPECT_EQ(40, table.getSize("data/model/stage/bb.bin"));
}

// A recorded size of 0 does not count as an answer, so the disk is asked again and the growth to
// 64 is seen.
TEST_F(FileSizeManager, EmptyScannedFileIsAskedAtEachLookup) {
    WriteSized("data/model/menu/empty.dds", 0);
    clFileSizeManager const& table = build();
    EXPECT_EQ(0, table.getSize("data/model/menu/empty.dds"));
    WriteSized("data/model/menu/empty.dds", 64);
    EXPECT_EQ(64, table.getSize("data/model/menu/empty.dds"));
}

TEST_F(FileSizeManager, LongPathsStillGiveTheirSize) {
    // The path has 478 characters, while its parts stay below the 255 that common file systems
    // allow for one name. The 77 expected below shows that the path is stored and found at full
    // length.
    std::string const longName = "data/model/effect/destroy_object/" + std::string(240, 'n') +
                                 "/" + std::string(200, 'f') + ".bin";
    WriteSized(longName, 77);
    clFileSizeManager const& table = build();
    WriteSized(longName, 78);
    EXPECT_EQ(77, table.getSize(longName.c_str()));
}

// Building must succeed when there is nothing to scan. The file created later is then found on
// disk.
TEST_F(FileSizeManager, MissingDataDirectoriesGiveAnEmptyTable) {
    clFileSizeManager const& table = build();
    EXPECT_EQ(0, table.getSize("data/model/car/body.bin"));
    WriteSized("data/model/car/body.bin", 5);
    EXPECT_EQ(5, table.getSize("data/model/car/body.bin"));
}
