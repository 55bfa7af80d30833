// The store's removals: capacities and age, eviction for space, single removals, the orphan
// clean-up and clearing, each with the files it deletes.
#include "GhostStoreFixture.h"

#include "common/clFileSystem.h"

#include <set>

namespace nsGhostStoreTest {
namespace {

using GhostStoreTrim = GhostStoreTest;

constexpr std::uint64_t DAY = 24 * 3600;

TEST_F(GhostStoreTrim, ThePinCapacityKeepsTheThousandLatestWithTheirFiles) {
    struct Case {
        int players;
        int removed;
    };
    // One case sits exactly at the capacity, where nothing may go, and one is three players above
    // it.
    for (Case const c : {Case{1000, 0}, Case{1003, 3}}) {
        store = std::make_unique<clGhostManager>();
        std::vector<stGhostPinPlayerData> oldest;
        for (int serial = 0; serial < c.players; ++serial) {
            // A higher serial means a later date: serial 0 is 100,000 seconds old and serial 1 is
            // 99,999. The oldest players are thus the lowest serials, and 1,003 players lose 0, 1
            // and 2.
            stGhostPinPlayerData const pin = PinPlayer(serial, SecondsAgo(100000 - serial));
            // Four players get files: the three that go in the second case and serial 3, the
            // oldest that stays, whose files must survive.
            if (serial < 4) {
                WritePinFiles(pin);
                oldest.push_back(pin);
            }
            // Save leaves the map above its capacity, which this test needs. addPinPlayerData
            // trims by itself and would never let it reach 1,003.
            store->Save(pin);
        }
        clDateTime const before = store->getPinDataListDate();
        // Moves the clock on, because a new stamp within the same second could not be told from
        // the old one.
        g_seconds += 10;
        store->removeOldPinPlayerData();
        EXPECT_EQ(store->getPinPlayerSize(), 1000) << c.players;
        EXPECT_EQ(store->getPinDataListDate() != before, c.removed != 0) << "stamped only when players went";
        for (int i = 0; i < 4; ++i) {
            bool const gone = i < c.removed;
            EXPECT_EQ(store->has(oldest[static_cast<size_t>(i)].GetId()), !gone) << c.players << " player " << i;
            for (std::string const& file : PinFiles(oldest[static_cast<size_t>(i)])) {
                EXPECT_EQ(Exists(file), !gone) << c.players << " " << file;
            }
        }
        // Deletes the files as well, so the second case does not start with those of the first.
        store->clear();
    }
}

TEST_F(GhostStoreTrim, TheNonPinCapacityAndAgeWorkPerCourse) {
    // Serial 0 is the oldest on both courses. The ages stay below 1,001 seconds, so on these two
    // courses the capacity decides and not the age.
    for (int serial = 0; serial < 201; ++serial) store->Save(NonPinPlayer(serial, SecondsAgo(1000 - serial)), 0);
    for (int serial = 0; serial < 200; ++serial) store->Save(NonPinPlayer(serial, SecondsAgo(1000 - serial)), 1);
    stGhostNonPinPlayerData const oldest = NonPinPlayer(0, SecondsAgo(1000));
    WriteNonPinFiles(oldest, 0);
    stGhostNonPinPlayerData const fiveDays = NonPinPlayer(500, SecondsAgo(5 * DAY));
    // One second short of the limit. Together with the player of exactly five days it fixes the
    // comparison: an age of 432,000 seconds goes, 431,999 stays.
    stGhostNonPinPlayerData const almost = NonPinPlayer(501, SecondsAgo(5 * DAY - 1));
    WriteNonPinFiles(fiveDays, 2);
    store->Save(fiveDays, 2);
    store->Save(almost, 2);
    store->removeOldNonPinPlayerData();
    EXPECT_EQ(store->getNonPinPlayerSize(0), 200) << "201 on one course: one goes";
    EXPECT_FALSE(store->has(oldest.GetId(), enGameCourseId_Chicago));
    for (std::string const& file : NonPinFiles(oldest, 0)) EXPECT_FALSE(Exists(file)) << file;
    EXPECT_EQ(store->getNonPinPlayerSize(1), 200) << "200: none go";
    EXPECT_FALSE(store->has(fiveDays.GetId(), enGameCourseId_SanFrancisco)) << "exactly five days old goes";
    for (std::string const& file : NonPinFiles(fiveDays, 2)) EXPECT_FALSE(Exists(file)) << file;
    EXPECT_TRUE(store->has(almost.GetId(), enGameCourseId_SanFrancisco)) << "five days minus a second stays";
}

// The age limit never lies before 2010-01-01 00:00:00. At noon on January 5 five days back would
// be December 31, yet a record of January 1 goes at only four and a half days old. At midnight on
// January 6 the two limits meet.
TEST_F(GhostStoreTrim, AClockInTheFirstDaysOf2010AgesAgainst2010January1) {
    struct Case {
        char const* clock;
        std::uint64_t seconds;
    };
    // 2010-01-05 12:00:00 and 2010-01-06 00:00:00.
    for (Case const c : {Case{"January 5", 1262692800}, Case{"January 6, midnight", 1262736000}}) {
        g_seconds = c.seconds;
        store = std::make_unique<clGhostManager>();
        clDateTime const limit(2010, 1, 1, 0, 0, 0, 0, 0);
        clDateTime after = limit;
        after.addSecond(1, 0);
        store->Save(NonPinPlayer(1, limit), 0);
        store->Save(NonPinPlayer(2, after), 0);
        store->removeOldNonPinPlayerData();
        EXPECT_FALSE(store->has(NonPinPlayer(1, limit).GetId(), enGameCourseId_Chicago)) << c.clock;
        // The date passed here plays no part, since the lookup uses the id alone. The stored
        // player 2 is dated one second after the limit.
        EXPECT_TRUE(store->has(NonPinPlayer(2, limit).GetId(), enGameCourseId_Chicago)) << c.clock;
    }
    g_seconds = 1262736001;  // a second later the five days apply: 2010-01-01 00:00:01 is older
    store = std::make_unique<clGhostManager>();
    // The same date that survived in both cases above. It is now exactly five days old, so it
    // goes.
    clDateTime after(2010, 1, 1, 0, 0, 1, 0, 0);
    store->Save(NonPinPlayer(2, after), 0);
    store->removeOldNonPinPlayerData();
    EXPECT_FALSE(store->has(NonPinPlayer(2, after).GetId(), enGameCourseId_Chicago));
}

// Differs from the PIN trim, which leaves its list date alone when no player goes. Code that
// compares this date to spot changes will see one after each such trim.
TEST_F(GhostStoreTrim, TheNonPinTrimStampsEvenWhenNothingGoes) {
    clDateTime const before = store->getNonPinDataListDate();
    g_seconds += 5;
    store->removeOldNonPinPlayerData();
    EXPECT_NE(store->getNonPinDataListDate(), before);
}

TEST_F(GhostStoreTrim, EvictionForSpaceTakesTheOldestOfEachCourseThenTheOldestPinPlayer) {
    clDateTime const pinBefore = store->getPinDataListDate();
    clDateTime const nonPinBefore = store->getNonPinDataListDate();
    g_seconds += 5;
    // On an empty store both calls must return false, so that a caller freeing space can tell that
    // there is nothing left to evict.
    EXPECT_FALSE(store->removeOldOneNonPinPlayerData());
    EXPECT_FALSE(store->removeOldOnePinPlayerData());
    EXPECT_EQ(store->getNonPinDataListDate(), nonPinBefore) << "nothing removed, nothing stamped";
    EXPECT_EQ(store->getPinDataListDate(), pinBefore);
    // Index 2 stays empty on purpose: a course without players must not stop the eviction from
    // reaching index 3.
    for (int index : {0, 1, 3}) {
        store->Save(NonPinPlayer(1, SecondsAgo(100)), index);
        store->Save(NonPinPlayer(2, SecondsAgo(50)), index);
        WriteNonPinFiles(NonPinPlayer(1, SecondsAgo(100)), index);
    }
    store->Save(PinPlayer(1, SecondsAgo(10)));
    // The older PIN player has the higher serial and is saved second, so only its date can make it
    // the one to go.
    store->Save(PinPlayer(2, SecondsAgo(20)));
    WritePinFiles(PinPlayer(2, SecondsAgo(20)));
    EXPECT_TRUE(store->removeOldOneNonPinPlayerData());
    for (int index : {0, 1, 3}) {
        EXPECT_EQ(store->getNonPinPlayerSize(index), 1) << index;
        EXPECT_FALSE(store->has(NonPinPlayer(1, SecondsAgo(0)).GetId(), Course(index)));
        for (std::string const& file : NonPinFiles(NonPinPlayer(1, SecondsAgo(0)), index)) EXPECT_FALSE(Exists(file));
    }
    EXPECT_TRUE(store->removeOldOnePinPlayerData());
    EXPECT_FALSE(store->has(PinPlayer(2, SecondsAgo(0)).GetId()));
    EXPECT_TRUE(store->has(PinPlayer(1, SecondsAgo(0)).GetId()));
    for (std::string const& file : PinFiles(PinPlayer(2, SecondsAgo(0)))) EXPECT_FALSE(Exists(file));
}

// A PIN id needs no course, while a non-PIN id is looked up in one course's map and so needs a
// valid index. The form without a list deletes the files itself; the form with a list names them
// and leaves them on disk.
TEST_F(GhostStoreTrim, TheRemoveFormsTakeTheIdsTypeAndListTheFilesInOrder) {
    stGhostPinPlayerData const pin = PinPlayer(1, SecondsAgo(10));
    stGhostNonPinPlayerData const nonPin = NonPinPlayer(1, SecondsAgo(10));
    StoreWithFiles(pin);
    StoreWithFiles(nonPin, 2);

    store->remove(nonPin.GetId(), -1);
    EXPECT_TRUE(store->has(nonPin.GetId(), enGameCourseId_SanFrancisco)) << "a non-PIN id needs its course";
    store->remove(nonPin.GetId(), 4);
    EXPECT_TRUE(store->has(nonPin.GetId(), enGameCourseId_SanFrancisco)) << "a course index out of range";
    store->remove(pin.GetId(), 2);
    EXPECT_FALSE(store->has(pin.GetId())) << "the index is ignored for a PIN id";
    for (std::string const& file : PinFiles(pin)) EXPECT_FALSE(Exists(file)) << file;

    std::vector<std::string> paths;
    store->remove(&paths, pin.GetId(), -1);
    EXPECT_EQ(paths, std::vector<std::string>(6, std::string())) << "an unstored PIN id: six empty names";
    // Emptied first, so the check after the next call sees only what that call put in.
    paths.clear();
    store->remove(&paths, nonPin.GetId(), -1);
    EXPECT_TRUE(paths.empty());
    store->remove(&paths, nonPin.GetId(), 2);
    EXPECT_EQ(paths, NonPinFiles(nonPin, 2)) << "photo, trail, record";
    EXPECT_FALSE(store->has(nonPin.GetId(), enGameCourseId_SanFrancisco));
    for (std::string const& file : paths) EXPECT_TRUE(Exists(file)) << "left to the caller: " << file;
    // The player is already gone, so this call covers a null list and an unstored id together, and
    // it must simply return.
    store->remove(nullptr, nonPin.GetId(), 2);

    // The paths come in three forms: the photo with save0, the trail with save1 and the record
    // with no prefix. The call must delete the file in each form and then empty the list.
    paths = {"save0/" + paths[0], "save1/" + paths[1], paths[2]};
    store->remove(&paths);
    EXPECT_TRUE(paths.empty());
    for (std::string const& file : NonPinFiles(nonPin, 2)) EXPECT_FALSE(Exists(file)) << file;
}

// An orphan is judged by its id and not by its course. The non-PIN player is stored under New York
// alone, yet its London trail stays because the id is still known.
TEST_F(GhostStoreTrim, TheCleanUpDeletesExactlyTheOrphanTrailsAndPhotos) {
    stGhostPinPlayerData const pin = PinPlayer(1, SecondsAgo(10));
    stGhostNonPinPlayerData const nonPin = NonPinPlayer(1, SecondsAgo(10));
    StoreWithFiles(pin);
    StoreWithFiles(nonPin, 3);
    stGhostPinPlayerData const gonePin = PinPlayer(2, SecondsAgo(10));
    stGhostNonPinPlayerData const goneNonPin = NonPinPlayer(2, SecondsAgo(10));
    std::vector<std::string> const orphans{
        nsGhostData::GetPhotoFileName(gonePin.GetId(), enGameCourseId_None),
        nsGhostData::GetTrailFileName(gonePin.GetId(), enGameCourseId_Chicago),
        nsGhostData::GetTrailFileName(nonPin.GetId(), enGameCourseId_London),  // a stored id's trails all stay
        nsGhostData::GetPhotoFileName(goneNonPin.GetId(), enGameCourseId_NewYork),
        nsGhostData::GetTrailFileName(goneNonPin.GetId(), enGameCourseId_NewYork),
    };
    for (std::string const& file : orphans) WriteSaveFile(file, {1, 2, 3});
    // None of these may go, each for its own reason: a record is not a trail or photo even when
    // its player is gone, a last play belongs to a course, and notes.txt has no trail's name.
    std::vector<std::string> const kept{
        nsGhostData::GetGhostFileName(gonePin.GetId(), enGameCourseId_None),  // a record never goes here
        "ghost/player/last/LST-0-000000_Chicago.gst",
        "ghost/trail/notes.txt",
    };
    for (std::string const& file : kept) WriteSaveFile(file, {1});

    store->removeUnuseData();
    for (std::string const& file : PinFiles(pin)) EXPECT_TRUE(Exists(file)) << file;
    for (std::string const& file : NonPinFiles(nonPin, 3)) EXPECT_TRUE(Exists(file)) << file;
    for (std::string const& file : kept) EXPECT_TRUE(Exists(file)) << file;
    // The one entry of the orphans list that must survive. Keeping it in a set lets the loop below
    // handle both outcomes with a single comparison.
    std::set<std::string> const stillThere{nsGhostData::GetTrailFileName(nonPin.GetId(), enGameCourseId_London)};
    for (std::string const& file : orphans) {
        EXPECT_EQ(Exists(file), stillThere.count(file) != 0) << file;
    }
}

TEST_F(GhostStoreTrim, ClearDeletesEveryPlayerAndTheFilesOfItsEightPatterns) {
    stGhostPinPlayerData const pin = PinPlayer(1, SecondsAgo(10));
    StoreWithFiles(pin);
    store->Save(NonPinPlayer(1, SecondsAgo(10)), 0);
    stGhostLastPlayData last;
    last.m_id = pin.GetId();
    last.m_is_player = true;
    last.m_date = SecondsAgo(10);
    // Gives San Francisco a last play that names the player about to be deleted. Clearing the maps
    // alone would leave that id behind.
    store->Save(last, 2);
    struct Case {
        std::string path;
        bool deleted;
    };
    // The names carry no player id and the bodies are a single byte, so files like these can only
    // be found by their name patterns and not through the stored players.
    std::vector<Case> const cases{
        {"ghost/camera/x_Camera.bin", true},
        {"ghost/trail/x_London.bin", true},
        {"ghost/player/pinplayer/x.gst", true},
        {"ghost/player/nonpinplayer/x_London.gst", true},
        {"ghost/player/pinplayer/x.gst.1-1.tmp", true},
        {"ghost/player/nonpinplayer/x_London.gst.tmp", true},
        {"ghost/player/last/LST-0-000000_London.gst", true},
        {"ghost/player/last/LST-0-000000_London.gst.tmp", true},
        {"ghost/camera/readme.txt", false},
        {"ghost/player/pinplayer/list.csv", false},
        {"merge_setting.csv", false},
    };
    for (Case const& c : cases) WriteSaveFile(c.path, {1});
    clDateTime const before = store->getPinDataListDate();
    g_seconds += 5;
    store->clear();
    for (Case const& c : cases) EXPECT_EQ(Exists(c.path), !c.deleted) << c.path;
    for (std::string const& file : PinFiles(pin)) EXPECT_FALSE(Exists(file)) << file;
    EXPECT_EQ(store->playerCount(), 0);
    EXPECT_NE(store->getPinDataListDate(), before);
    stGhostLastPlayData out;
    // The lookup still succeeds after the clearing, as it does right after boot: the old play is
    // replaced by a default entry instead of leaving none.
    ASSERT_TRUE(store->searchByCourse(enGameCourseId_SanFrancisco, out));
    EXPECT_EQ(out.m_id, clGhostId()) << "no deleted player is offered as an opponent";
}

TEST_F(GhostStoreTrim, RemoveAllPhotoKeepsTheRecordsAndTrails) {
    stGhostPinPlayerData const pin = PinPlayer(1, SecondsAgo(10));
    StoreWithFiles(pin);
    store->removeAllPhoto();
    std::vector<std::string> const files = PinFiles(pin);
    // The file list starts with the photo, so the first entry must be gone and the rest, trails
    // and record, must remain.
    EXPECT_FALSE(Exists(files.front()));
    for (size_t i = 1; i < files.size(); ++i) EXPECT_TRUE(Exists(files[i])) << files[i];
    EXPECT_TRUE(store->has(pin.GetId()));
}

}  // namespace
}  // namespace nsGhostStoreTest
