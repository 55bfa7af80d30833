// Registration, keys, look-ups and users of the file cache; nothing here lets the loader run.
#include "FileCacheTestUtil.h"
#include "common/clFileSizeManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace filecachetest;

namespace {

// Gives each test the shared cache fixture; the tests that need no cache instance use plain TEST
// instead.
class FileCache : public ::testing::Test, public FileCacheFixture {};

TEST(FileCacheKinds, TheFirstMatchingPartOfTheNameDecidesTheKind) {
    struct stCase {
        char const* name;
        std::uint32_t type;
    };
    // Several names fit more than one kind, which is what makes the order matter. The train file
    // lies under data/model and ends in ".bin", yet "_m.bin" makes it a motion; a ".dds" file is a
    // sprite under data/sprite but a texture under data/model.
    stCase const cases[] = {
        {"data/model/stage/chicago_other/chi_train_m.bin", clFileCacheManager::TYPE_MOTION},
        {"data/model/effect/ffw/ef_ffw_obj01m.bin", clFileCacheManager::TYPE_MODEL},  // no "_m" before ".bin"
        {"data/model/stage/chicago/chi_sky.bin", clFileCacheManager::TYPE_MODEL},
        {"data/sprite/us/resource/black_mask.dds", clFileCacheManager::TYPE_SPRITE},
        {"data/model/stage/chicago/chi_sky.dds", clFileCacheManager::TYPE_TEXTURE},
        {"data/anime/us/resource/cp_finish.anm", clFileCacheManager::TYPE_ANIME},
        {"data/csv/car/zr1.csv", clFileCacheManager::TYPE_OTHER},
    };
    for (stCase const& c : cases) {
        EXPECT_EQ(clFileCacheManager::TypeOfName(c.name), c.type) << c.name;
    }
}

TEST(FileCachePieces, SplitTypesLimitTheBytesOfOneWakeUp) {
    using M = clFileCacheManager;
    // A piece is the smaller of the split limit and what is left. After two pieces of 131072
    // bytes, 300000 - 262144 leaves 37856. SPLIT_NONE has no limit and takes the whole rest, here
    // 300000 - 1000 = 299000.
    EXPECT_EQ(M::PieceSize(M::SPLIT_128K, 300000, 0), 131072);
    EXPECT_EQ(M::PieceSize(M::SPLIT_128K, 300000, 131072), 131072);
    EXPECT_EQ(M::PieceSize(M::SPLIT_128K, 300000, 262144), 37856);
    EXPECT_EQ(M::PieceSize(M::SPLIT_256K, 300000, 0), 262144);
    EXPECT_EQ(M::PieceSize(M::SPLIT_256K, 300000, 262144), 37856);
    EXPECT_EQ(M::PieceSize(M::SPLIT_NONE, 300000, 1000), 299000);
    EXPECT_EQ(M::PieceSize(M::SPLIT_128K, 100, 0), 100);
}

TEST(FileCacheStates, DumpNamesEveryState) {
    // The numbers are the raw state values, so a state inserted or moved without its name shows up
    // here.
    EXPECT_STREQ(clFileCacheManager::StateString(0), "NON");
    EXPECT_STREQ(clFileCacheManager::StateString(1), "ENTRY");
    EXPECT_STREQ(clFileCacheManager::StateString(2), "LOAD-WAIT");
    EXPECT_STREQ(clFileCacheManager::StateString(3), "LOAD");
    EXPECT_STREQ(clFileCacheManager::StateString(4), "FAILED");
}

TEST_F(FileCache, AnEntryKeepsItsFirstKeyAndReportsARepeat) {
    write("data/a.dds", "abc");
    // A new entry returns 0 and a repeated one returns 1. Files that are refused return 0 as well,
    // so only isEntry() tells whether a file was taken in.
    EXPECT_EQ(cache().entry("data/a.dds", 3), 0);
    EXPECT_EQ(cache().entry("data/a.dds", 4), 1);
    EXPECT_EQ(cache().getEntryCount(), 1);
    cache().loadWait(4);
    EXPECT_EQ(cache().getLoadWaitCount(), 0) << "the repeat must not have moved the file to key 4";
    cache().loadWait(3);
    EXPECT_EQ(cache().getLoadWaitCount(), 1);
}

TEST_F(FileCache, ALeadingDotSlashNamesTheSameEntry) {
    write("data/a.dds", "abc");
    EXPECT_EQ(cache().entry("./data/a.dds", 0), 0);
    EXPECT_EQ(cache().entry("data/a.dds", 0), 1);
    EXPECT_TRUE(cache().isEntry("data/a.dds"));
    EXPECT_TRUE(cache().isEntry("./data/a.dds"));
    // Lock and unlock use different spellings, so both must reach the same count of users.
    EXPECT_TRUE(cache().lock("./data/a.dds"));
    EXPECT_TRUE(cache().unlock("data/a.dds"));
}

TEST_F(FileCache, FilesWithoutSizeAreNotEntered) {
    write("data/empty.dds", "");
    EXPECT_EQ(cache().entry("data/missing.dds", 0), 0);
    EXPECT_EQ(cache().entry("data/empty.dds", 0), 0);
    // A null name is refused quietly, just like a missing or an empty file.
    EXPECT_EQ(cache().entry(nullptr, 0), 0);
    EXPECT_FALSE(cache().isEntry("data/missing.dds"));
    EXPECT_FALSE(cache().isEntry("data/empty.dds"));
    EXPECT_EQ(cache().getEntryCount(), 0);
}

// Sizes come only from the size table: without one, even an existing file is unknown and stays
// out of the cache (its users read it from disk).
TEST_F(FileCache, WithoutASizeTableNothingIsEntered) {
    write("data/a.dds", "abc");
    clFileSizeManager::destroyInstance();
    EXPECT_EQ(cache().entry("data/a.dds", 0), 0);
    EXPECT_FALSE(cache().isEntry("data/a.dds"));
    EXPECT_EQ(cache().getEntryCount(), 0);
    new clFileSizeManager();
    // The same call succeeds once a size table exists again, so the refusal above left nothing
    // behind that blocks the name.
    EXPECT_EQ(cache().entry("data/a.dds", 0), 0);
    EXPECT_TRUE(cache().isEntry("data/a.dds"));
}

TEST_F(FileCache, TheTableHoldsOneThousandTwentyFourFiles) {
    // The "<=" is deliberate: it writes 1025 files, f/0 to f/1024, one more than the table holds.
    // The last one exists and has a size, so only the full table can be the reason for refusing
    // it.
    for (int i = 0; i <= clFileCacheManager::ENTRY_COUNT; ++i) {
        write("f/" + std::to_string(i), "x");
    }
    for (int i = 0; i < clFileCacheManager::ENTRY_COUNT; ++i) {
        cache().entry(("f/" + std::to_string(i)).c_str(), 0);
    }
    EXPECT_EQ(cache().getEntryCount(), clFileCacheManager::ENTRY_COUNT);
    EXPECT_EQ(cache().entry("f/1024", 0), 0);
    EXPECT_FALSE(cache().isEntry("f/1024"));
    // Frees one place in the middle of the table, and the file refused before must be able to take
    // it.
    cache().free("f/7");
    cache().entry("f/1024", 0);
    EXPECT_TRUE(cache().isEntry("f/1024")) << "a freed entry is reused";
}

TEST_F(FileCache, LongNamesAreKeptWhole) {
    // The directory part has 5 + 100 + 1 = 106 characters and the file part 64, so the whole name
    // has 170, well past the 127 at which it is cut below.
    std::string const directory = "data/" + std::string(100, 'd') + "/";
    std::string const name = directory + std::string(60, 'n') + ".dds";
    ASSERT_GT(name.size(), 127u);
    write(name, "abc");
    // Puts a real file at the cut name. An entry that kept only the first 127 characters could
    // then be found under that name, and the last check would catch it.
    write(name.substr(0, 127), "other file at the cut name");
    cache().entry(name.c_str(), 0);
    EXPECT_TRUE(cache().isEntry(name.c_str()));
    EXPECT_FALSE(cache().isEntry(name.substr(0, 127).c_str()));
}

TEST_F(FileCache, KeysQueueAndCancelTheirOwnEntries) {
    for (char const* f : {"k1/a", "k1/b", "k2/c"}) {
        write(f, "data");
    }
    cache().entry("k1/a", 1);
    cache().entry("k1/b", 1);
    cache().entry("k2/c", 2);
    // Moves the two files of key 1 from registered to waiting, which leaves one registered.
    cache().loadWait(1);
    EXPECT_EQ(cache().getEntryCount(), 1);
    EXPECT_EQ(cache().getLoadWaitCount(), 2);
    // Nothing of key 2 is queued yet, so this must change nothing, least of all the waiting files
    // of key 1.
    cache().cancelWait(2);
    EXPECT_EQ(cache().getLoadWaitCount(), 2);
    // Key -1 means all keys: the third file joins the two already waiting, and cancelling with -1
    // puts all three back to registered.
    cache().loadWait(-1);
    EXPECT_EQ(cache().getLoadWaitCount(), 3);
    cache().cancelWait(-1);
    EXPECT_EQ(cache().getEntryCount(), 3);
    EXPECT_EQ(cache().getLoadCount(), 0);
}

TEST_F(FileCache, FreeKeyFreesOnlyThatKeyAndMinusOneFreesAll) {
    for (char const* f : {"k1/a", "k1/b", "k2/c", "k3/d"}) {
        write(f, "data");
    }
    cache().entry("k1/a", 1);
    cache().entry("k1/b", 1);
    cache().entry("k2/c", 2);
    cache().entry("k3/d", 3);
    cache().freeKey(1);
    EXPECT_FALSE(cache().isEntry("k1/a"));
    EXPECT_FALSE(cache().isEntry("k1/b"));
    EXPECT_TRUE(cache().isEntry("k2/c"));
    // Frees what is left under any key, here the files of keys 2 and 3.
    cache().freeKey(-1);
    EXPECT_FALSE(cache().isEntry("k2/c"));
    EXPECT_FALSE(cache().isEntry("k3/d"));
    EXPECT_EQ(cache().getEntryCount(), 0);
}

TEST_F(FileCache, AFreeWhileLockedWaitsForTheLastUnlock) {
    write("a.anm", "abcd");
    cache().entry("a.anm", 0);
    EXPECT_TRUE(cache().lock("a.anm"));
    EXPECT_TRUE(cache().lock("a.anm"));
    // With two users the entry is only marked for release. The first unlock leaves one user and
    // the entry stays; the second removes it, after which the name is unknown and both lock() and
    // unlock() return false.
    cache().free("a.anm");
    EXPECT_TRUE(cache().isEntry("a.anm"));
    EXPECT_TRUE(cache().unlock("a.anm"));
    EXPECT_TRUE(cache().isEntry("a.anm"));
    EXPECT_TRUE(cache().unlock("a.anm"));
    EXPECT_FALSE(cache().isEntry("a.anm"));
    EXPECT_FALSE(cache().unlock("a.anm"));
    EXPECT_FALSE(cache().lock("a.anm"));
}

TEST_F(FileCache, UnlockForceDropsTheUsersOfAKey) {
    write("a", "1");
    write("b", "2");
    cache().entry("a", 1);
    cache().entry("b", 2);
    cache().lock("a");
    cache().lock("b");
    // Has to come before unlockForce(): both entries are in use, so freeAll() can only mark them.
    // Dropping the users of key 1 then completes the release of "a", while "b" waits for its own
    // key or -1.
    cache().freeAll();
    cache().unlockForce(1);
    EXPECT_FALSE(cache().isEntry("a"));
    EXPECT_TRUE(cache().isEntry("b"));
    cache().unlockForce(-1);
    EXPECT_FALSE(cache().isEntry("b"));
}

TEST_F(FileCache, NothingIsHandedOutBeforeItIsLoaded) {
    write("a.dds", "abc");
    cache().entry("a.dds", 0);
    std::uint8_t const* data = nullptr;
    // Starts at -1, not 0, so the check below shows that a failed getData() leaves both outputs
    // untouched instead of clearing them.
    int size = -1;
    EXPECT_FALSE(cache().getData("a.dds", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_FALSE(cache().isLoad("a.dds"));
    EXPECT_EQ(cache().getData("a.dds").data(), nullptr);
}

TEST_F(FileCache, TheCacheAnswersTheDrawLayersLookupWhileItLives) {
    // The cast gives the address of the cache's base part, so both sides are pointers of the same
    // type to the same object.
    EXPECT_EQ(&clFileCacheLookup::Current(), static_cast<clFileCacheLookup const*>(&cache()));
    clFileCacheManager::destroyInstance();
    // With the cache gone, Current() must still return a usable object, one that answers false, so
    // callers need no null check.
    EXPECT_FALSE(clFileCacheLookup::Current().isLoad("anything"));
    // Puts an instance back for the fixture to destroy.
    new clFileCacheManager();
}

TEST_F(FileCache, StartAndStopOnlyGateTheLoader) {
    EXPECT_FALSE(cache().isStartLoad());
    // No file is queued in this test, so the loader has nothing to read even while the gate is
    // open.
    cache().startLoad(clFileCacheManager::SPLIT_128K);
    EXPECT_TRUE(cache().isStartLoad());
    EXPECT_EQ(cache().getSplitLoad(), clFileCacheManager::SPLIT_128K);
    cache().stop();
    EXPECT_FALSE(cache().isStartLoad());
    // Stopping closes the gate but keeps the chosen split type.
    EXPECT_EQ(cache().getSplitLoad(), clFileCacheManager::SPLIT_128K);
}

}  // namespace
