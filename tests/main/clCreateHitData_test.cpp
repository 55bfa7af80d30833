/*
 * Exercises loading the ground files from disk, the global view pointers set up over them, and the
 * clearing of both. The fixture writes the same flat ground under every expected name in a
 * temporary working directory, then creates the single instance that the tests reach through
 * getInstance(). Tests that destroy the instance midway create another, so that TearDown again has
 * one to destroy.
 */
#include "common/clCreateHitData.h"

#include "support/TempDir.h"
#include "toolkit/GroundFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class CreateHitData : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("data/hit");
        for (char const* name : clCreateHitData::HIT_NAME) {
            Write(name, ground);
        }
        for (char const* name : clCreateHitData::SHADOW_HIT_NAME) {
            Write(name, ground);
        }
        new clCreateHitData();
    }
    void TearDown() override { clCreateHitData::destroyInstance(); }

    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before a Load. Truncating lets a test replace a file that SetUp wrote.
    static void Write(char const* path, std::string const& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // dir comes before cwd because cwd is built from its path; members are destroyed in reverse
    // order, so cwd goes first.
    TempDir dir;
    ScopedWorkingDirectory cwd{dir.path()};
    std::string const ground = nsToolkit::MakeFlatGroundFile(100.0f, 2.0f);
};

TEST_F(CreateHitData, TheSevenFilesAreReadWholeAndPrepared) {
    std::string error;
    ASSERT_TRUE(clCreateHitData::getInstance()->Load(&error)) << error;
    for (int i = 0; i < clCreateHitData::FILE_COUNT; ++i) {
        EXPECT_EQ(clCreateHitData::getInstance()->buffer(i).size(), ground.size());
    }
    ASSERT_NE(bgrd_ny_HIT, nullptr);
    EXPECT_EQ(bgrd_ny_HIT->nx, 1);
    // The global points at the instance's own view, not at a copy, so it must not outlive the
    // instance.
    EXPECT_EQ(bgrd_san_drop_shadow, &clCreateHitData::getInstance()->view(6));
}

TEST_F(CreateHitData, AMissingFileIsNamed) {
    std::filesystem::remove("data/hit/grd_lon_drop_shadow.bin");
    std::string error;
    EXPECT_FALSE(clCreateHitData::getInstance()->Load(&error));
    EXPECT_NE(error.find("data/hit/grd_lon_drop_shadow.bin"), std::string::npos) << error;
}

TEST_F(CreateHitData, AShortFileIsNamed) {
    // One byte less than the full ground: the file still exists, so this failure comes from its
    // contents, not from a missing name.
    Write("data/hit/grd_san_HIT.bin", ground.substr(0, ground.size() - 1));
    std::string error;
    EXPECT_FALSE(clCreateHitData::getInstance()->Load(&error));
    EXPECT_NE(error.find("data/hit/grd_san_HIT.bin"), std::string::npos) << error;
}

TEST_F(CreateHitData, TheViewsAreClearedWithTheBuffers) {
    std::string error;
    ASSERT_TRUE(clCreateHitData::getInstance()->Load(&error));
    clCreateHitData::destroyInstance();
    EXPECT_EQ(bgrd_chi_HIT, nullptr);
    new clCreateHitData();
}

// A scene installs a course's ground from these views; the views going must take the installed
// ground with them, or a later scene's shadows read freed memory. A ground of other views stays.
TEST_F(CreateHitData, AnInstalledGroundGoesWithTheViewsItReads) {
    std::string error;
    ASSERT_TRUE(clCreateHitData::getInstance()->Load(&error)) << error;
    clGroundColl::setGround(bgrd_san_HIT, bgrd_san_drop_shadow);
    clCreateHitData::destroyInstance();
    EXPECT_EQ(clGroundColl::getGround(clGroundColl::LAYER_HIT), nullptr);
    EXPECT_EQ(clGroundColl::getGround(clGroundColl::LAYER_DROP_SHADOW), nullptr);

    // The second half installs a ground that the instance does not own, then loads and destroys a
    // fresh instance. Loading first matters: without it there would be no views to clear, and the
    // check would prove little.
    stGroundCollFile other{};
    clGroundColl::setGround(&other, nullptr);
    new clCreateHitData();
    ASSERT_TRUE(clCreateHitData::getInstance()->Load(&error)) << error;
    clCreateHitData::destroyInstance();
    EXPECT_EQ(clGroundColl::getGround(clGroundColl::LAYER_HIT), &other);
    // The installed ground is a local variable and its address is what was kept, so it is
    // uninstalled before the test returns.
    clGroundColl::setGround(nullptr, nullptr);
    new clCreateHitData();
}

}  // namespace
