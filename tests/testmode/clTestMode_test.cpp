// The operator settings' saved next dummy ghost id: two little-endian words in
// "testmode/dummy_ghost_id.bin" and, as its spare, "ghost_id.bin" at the save trees' root.
#include "testmode/clTestMode.h"

#include "common/clFileSaveSystem.h"
#include "main/SaveDirectories.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class DummyGhostId : public ::testing::Test {
protected:
    void SetUp() override { CreateSaveDirectories(); }
    void TearDown() override { clTestMode::sm_instance = nullptr; }

    static std::string Body(char const* name) {
        std::string body;
        clFileSaveSystem::ReadCopy(0, name, body);
        return body;
    }
    static void Write(char const* name, std::string const& body) {
        clFileSaveSystem file;
        ASSERT_TRUE(file.open(name, "wb"));
        file.write(body.data(), 1, body.size());
        ASSERT_TRUE(file.close());
    }

    TempDir saves;
    ScopedWorkingDirectory work{saves.path()};
};

TEST_F(DummyGhostId, IsSavedAsTwoLittleEndianWordsInBothFiles) {
    clTestMode testMode;
    testMode.m_dummy_ghost_id = {0x01020304, -2};
    ASSERT_TRUE(testMode.SaveDummyGhostId());
    std::string const expected("\x04\x03\x02\x01\xFE\xFF\xFF\xFF", 8);
    EXPECT_EQ(expected, Body("testmode/dummy_ghost_id.bin"));
    EXPECT_EQ(expected, Body("ghost_id.bin"));

    clTestMode::sm_instance = nullptr;
    clTestMode loaded;
    ASSERT_TRUE(loaded.LoadDummyGhostId());
    EXPECT_EQ((std::array<int32_t, 2>{0x01020304, -2}), loaded.m_dummy_ghost_id);
}

TEST_F(DummyGhostId, ASpareFileStandsInForAMissingOrShortFirstFile) {
    Write("ghost_id.bin", std::string("\x07\x00\x00\x00\x09\x00\x00\x00", 8));
    Write("testmode/dummy_ghost_id.bin", std::string("\x05\x00\x00", 3));
    clTestMode testMode;
    ASSERT_TRUE(testMode.LoadDummyGhostId());
    EXPECT_EQ((std::array<int32_t, 2>{7, 9}), testMode.m_dummy_ghost_id);
}

TEST_F(DummyGhostId, NeitherFileLeavesTheIdAsItWas) {
    clTestMode testMode;
    testMode.m_dummy_ghost_id = {11, 12};
    EXPECT_FALSE(testMode.LoadDummyGhostId());
    EXPECT_EQ((std::array<int32_t, 2>{11, 12}), testMode.m_dummy_ghost_id);
}

}  // namespace
