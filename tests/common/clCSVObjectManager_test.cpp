/*
 * Tests the cache that maps a file path to one parsed sheet and keeps it until it is freed. The
 * tests change files on disk between loads: old contents coming back prove that the cache
 * answered, new contents that the file was read again. Each test gets a new manager with 64 slots
 * and its own directory.
 */
#include "common/clCSVObjectManager.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

void WriteText(std::string const& path, std::string const& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class CSVObjectManager : public ::testing::Test {
protected:
    // The manager registers itself as the instance, so the pointer is not kept; TearDown releases
    // it through the same static access.
    void SetUp() override { new clCSVObjectManager(64); }
    void TearDown() override { clCSVObjectManager::destroyInstance(); }

    clCSVObjectManager& cache() { return *clCSVObjectManager::getInstance(); }

    TempDir m_dir;
};

}  // namespace

TEST_F(CSVObjectManager, RegistersItselfAsTheInstance) {
    ASSERT_NE(nullptr, clCSVObjectManager::getInstance());
    EXPECT_EQ(64u, cache().getSlotCount());
}

TEST_F(CSVObjectManager, SamePathGivesTheSameSheetReadOnce) {
    std::string const path = m_dir.file("wheel.csv");
    WriteText(path, "grip,1\n");
    clCSVObject* const first = cache().LoadObject(path);
    WriteText(path, "grip,2\n");
    clCSVObject* const second = cache().LoadObject(path);
    EXPECT_EQ(first, second);
    EXPECT_EQ(1, second->getCellInt(1, 0)) << "the file must not be read again";
    EXPECT_TRUE(cache().IsLoad(path));
    EXPECT_FALSE(cache().IsLoad("./" + path.substr(1))) << "paths are not normalised";
}

TEST_F(CSVObjectManager, MissingFileKeepsItsUnopenedSheet) {
    std::string const path = m_dir.file("late.csv");
    clCSVObject* const missing = cache().LoadObject(path);
    ASSERT_NE(nullptr, missing);
    EXPECT_FALSE(missing->isOpen());
    WriteText(path, "a\n");
    // The failed sheet occupies the path like any other, so a file that appears later is not
    // picked up until the path is freed.
    EXPECT_EQ(missing, cache().LoadObject(path));
    EXPECT_FALSE(cache().LoadObject(path)->isOpen());
}

TEST_F(CSVObjectManager, GrowsByOneSlotWhenNoneIsFreeAndKeepsEverySheet) {
    std::vector<clCSVObject*> sheets;
    // One file more than the 64 slots, so the last load has to enlarge the table.
    for (int i = 0; i < 65; ++i) {
        std::string const path = m_dir.file("t" + std::to_string(i) + ".csv");
        WriteText(path, std::to_string(i) + "\n");
        sheets.push_back(cache().LoadObject(path));
    }
    EXPECT_EQ(65u, cache().getSlotCount());
    for (int i = 0; i < 65; ++i) {
        std::string const path = m_dir.file("t" + std::to_string(i) + ".csv");
        // The pointers handed out before the table grew must still be the ones returned, since
        // callers hold on to them.
        EXPECT_EQ(sheets[i], cache().LoadObject(path));
        EXPECT_EQ(i, sheets[i]->getCellInt(0, 0));
    }
    EXPECT_EQ(65u, cache().getSlotCount());

    // With all 65 slots taken, freeing one leaves exactly one place for the new file, so the count
    // must stay at 65.
    ASSERT_TRUE(cache().Free(m_dir.file("t10.csv")));
    cache().LoadObject(m_dir.file("new.csv"));
    EXPECT_EQ(65u, cache().getSlotCount()) << "a freed slot is reused before the table grows";
}

TEST_F(CSVObjectManager, FreeReleasesOnePathSoTheNextLoadRereadsIt) {
    std::string const path = m_dir.file("a.csv");
    WriteText(path, "1\n");
    cache().LoadObject(m_dir.file("other.csv"));
    cache().LoadObject(path);
    // Free tells whether the path was held: false for one that was not loaded, and false again on
    // a second call.
    EXPECT_FALSE(cache().Free(m_dir.file("never.csv")));
    EXPECT_TRUE(cache().IsLoad(path));

    EXPECT_TRUE(cache().Free(path));
    EXPECT_FALSE(cache().IsLoad(path));
    EXPECT_FALSE(cache().Free(path));
    EXPECT_TRUE(cache().IsLoad(m_dir.file("other.csv")));

    WriteText(path, "2\n");
    EXPECT_EQ(2, cache().LoadObject(path)->getCellInt(0, 0));

    cache().FreeAll();
    EXPECT_FALSE(cache().IsLoad(path));
    EXPECT_FALSE(cache().IsLoad(m_dir.file("other.csv")));
}
