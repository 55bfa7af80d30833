// The player store: lookups, adds and saves, the last play of a course and the trims.
#include "common/clFileSaveSystem.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "support/TempDir.h"
#include "support/ClearsGameAfter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The vector needs a value for each place of the PIN, because at() throws when one is missing. An
// empty place is -1. Without a date argument the record is dated now.
stGhostPinPlayerData PinPlayer(int serial, std::vector<int> const& pin, clDateTime const& date = clDateTime()) {
    stGhostPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 1000);
    for (size_t i = 0; i < record.m_pin.size(); ++i) record.m_pin[i] = static_cast<char>(pin.at(i));
    record.m_history.m_date = date;
    return record;
}

stGhostNonPinPlayerData NonPinPlayer(int serial, clDateTime const& date = clDateTime()) {
    stGhostNonPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, 1);
    record.m_history.m_date = date;
    return record;
}

// Counts back from the current time, which runs on during a test. The cases below therefore keep a
// minute or more away from the limits they check.
clDateTime HoursAgo(int hours, int minutes) {
    clDateTime date;
    date.addHour(-hours, false, 0);
    date.addMinute(-minutes, false, 0);
    return date;
}

// The order of the members matters. The temporary directory is made first and outlives the working
// directory set to it, and clearsGame, declared before game, is destroyed after it.
class GhostStore : public ::testing::Test {
protected:
    GhostStore() : work(saves.path()) { CreateSaveDirectories(); }
    // Runs before the members are destroyed, so the static pointer is cleared while the store
    // still exists and can't be left dangling for the next test.
    ~GhostStore() override { clGhostManager::sm_instance = nullptr; }
    static bool Exists(std::string const& path) {
        std::string body;
        // A file counts as existing while either copy can still be read, so a false result means
        // that neither save0 nor save1 has a readable one.
        return clFileSaveSystem::ReadCopy(0, path, body) || clFileSaveSystem::ReadCopy(1, path, body);
    }

    TempDir saves;
    ScopedWorkingDirectory work;
    stClearsGameAfter const clearsGame;
    clGame game;
    clGhostManager store;
};

TEST_F(GhostStore, SearchByCourseTakesALastPlayYoungerThanSixHoursOfCoursesOneToFour) {
    struct Case {
        char const* name;
        clDateTime date;
        bool found;
    };
    clDateTime future;
    future.addHour(3, false, 0);
    std::vector<Case> const cases{
        {"5 h 59 min", HoursAgo(5, 59), true},
        {"6 h 1 min", HoursAgo(6, 1), false},
        {"a day", HoursAgo(24, 0), false},
        {"in the future", future, true},
    };
    for (Case const& c : cases) {
        stGhostLastPlayData last;
        last.m_id = clGhostId(clGhostId::TYPE_PPL, 3, 1000);
        last.m_is_player = true;
        last.m_date = c.date;
        // Index 1 is London, the course searched below. Each pass replaces the play saved by the
        // one before.
        store.Save(last, 1);
        stGhostLastPlayData out;
        EXPECT_EQ(store.searchByCourse(enGameCourseId_London, out), c.found) << c.name;
        // The output is new in each pass, so the id also shows that a play that is too old is not
        // copied out along with the false result.
        EXPECT_EQ(out.m_id == last.m_id, c.found) << c.name;
    }
    stGhostLastPlayData out;
    EXPECT_FALSE(store.searchByCourse(enGameCourseId_None, out));
    EXPECT_FALSE(store.searchByCourse(static_cast<enGameCourseId>(5), out));
    EXPECT_TRUE(store.searchByCourse(enGameCourseId_NewYork, out)) << "a course never played has a fresh record";
    EXPECT_EQ(out.m_id, clGhostId());
    EXPECT_FALSE(out.m_is_player);
}

// Typed values are clamped before they are compared: anything below -1 counts as an empty place
// and anything above 9 as a 9. So -7 and -128 match the partial PIN, and 10 and 127 match the two
// nines of the full one.
TEST_F(GhostStore, APinSearchMatchesAllTwelveDigitsAndClampsRawValues) {
    std::vector<int> const partial{1, 2, 3, 4, 5, 6, 7, 8, -1, -1, -1, -1};
    std::vector<int> const full{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 0, 0};
    store.addPinPlayerData(PinPlayer(1, partial));
    store.addPinPlayerData(PinPlayer(2, full));
    struct Case {
        std::vector<char> typed;
        int serial;  // 0: none
    };
    // The third and the last case keep the match strict: a 0 is a digit and does not match an
    // empty place, and one wrong digit at the end is enough for a miss.
    std::vector<Case> const cases{
        {{1, 2, 3, 4, 5, 6, 7, 8, -1, -1, -1, -1}, 1},
        {{1, 2, 3, 4, 5, 6, 7, 8, -7, -128, -1, -2}, 1},
        {{1, 2, 3, 4, 5, 6, 7, 8, 0, -1, -1, -1}, 0},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 0, 0}, 2},
        {{1, 2, 3, 4, 5, 6, 7, 8, 10, 127, 0, 0}, 2},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 0, 1}, 0},
    };
    for (Case const& c : cases) {
        stGhostPinPlayerData out;
        // A marker value. A miss must leave the caller's record as it was, so 42 has to be there
        // still.
        out.m_life_time = 42;
        bool const found = store.searchByPin(c.typed.data(), out);
        EXPECT_EQ(found, c.serial != 0) << c.serial;
        EXPECT_EQ(store.has(c.typed.data()), c.serial != 0);
        if (found) {
            EXPECT_EQ(out.GetId(), clGhostId(clGhostId::TYPE_PPL, c.serial, 1000));
        } else {
            EXPECT_EQ(out.m_life_time.get(), 42) << "a miss leaves the output alone";
        }
    }
    tGhostPin pin;
    EXPECT_FALSE(store.has(pin)) << "no player without any digit";
}

TEST_F(GhostStore, TwelveEmptyPlacesFindNobodyNotEvenARecordWhosePinWasNeverSet) {
    // This record's PIN has no digits, so a plain comparison would match it with an empty entry.
    // The search has to refuse twelve empty places before it compares.
    stGhostPinPlayerData neverSet;
    neverSet.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 3, 1000);
    store.addPinPlayerData(neverSet);
    store.addPinPlayerData(PinPlayer(4, {1, 2, 3, 4, -1, -1, -1, -1, -1, -1, -1, -1}));
    // Empty places as the store keeps them (-1), as the ten-key leaves them (255) and beyond the range.
    for (char const empty : {static_cast<char>(-1), static_cast<char>(255), static_cast<char>(-5)}) {
        SCOPED_TRACE(static_cast<int>(empty));
        std::vector<char> const typed(12, empty);
        stGhostPinPlayerData out;
        EXPECT_FALSE(store.searchByPin(typed.data(), out));
        EXPECT_FALSE(store.has(typed.data()));
    }
    tGhostPin const none;
    stGhostPinPlayerData out;
    EXPECT_FALSE(store.searchByPin(none, out));
    EXPECT_FALSE(store.has(none));
    // The counter-check: empty places are refused only when all twelve are empty, so four digits
    // followed by eight empties still find their player.
    std::vector<char> const four{1, 2, 3, 4, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_TRUE(store.searchByPin(four.data(), out)) << "a PIN with digits is still found";
}

TEST_F(GhostStore, AddingAStoredNonPinIdChangesNothingAndSaveReplacesIt) {
    stGhostNonPinPlayerData first = NonPinPlayer(7);
    first.m_life_time = 1;
    // Index 2 is San Francisco. The same id could be stored under another course as well, since
    // each course has a map of its own.
    EXPECT_TRUE(store.addNonPinPlayerData(2, first));
    stGhostNonPinPlayerData second = NonPinPlayer(7);
    second.m_life_time = 2;
    EXPECT_FALSE(store.addNonPinPlayerData(2, second));
    stGhostNonPinPlayerData out;
    ASSERT_TRUE(store.searchById(first.GetId(), enGameCourseId_SanFrancisco, out));
    EXPECT_EQ(out.m_life_time.get(), 1);
    EXPECT_FALSE(store.searchById(first.GetId(), enGameCourseId_London, out)) << "a course of its own";
    EXPECT_TRUE(store.has(first.GetId(), enGameCourseId_SanFrancisco));
    EXPECT_FALSE(store.has(first.GetId(), enGameCourseId_Chicago));

    // Save overwrites where addNonPinPlayerData refuses. The size stays 1, so the record was
    // replaced and not stored a second time.
    store.Save(second, 2);
    ASSERT_TRUE(store.searchById(first.GetId(), enGameCourseId_SanFrancisco, out));
    EXPECT_EQ(out.m_life_time.get(), 2);
    EXPECT_EQ(store.getNonPinPlayerSize(2), 1);
    EXPECT_FALSE(store.addNonPinPlayerData(4, NonPinPlayer(8))) << "course index outside 0-3";
    EXPECT_FALSE(store.addNonPinPlayerData(-1, NonPinPlayer(8)));

    stGhostPinPlayerData pin = PinPlayer(5, std::vector<int>(12, 1));
    store.addPinPlayerData(pin);
    pin.m_life_time = 9;
    // Returns true for an id that is already stored, unlike the non-PIN add, which returns false
    // and keeps the old record.
    EXPECT_TRUE(store.addPinPlayerData(pin));
    stGhostPinPlayerData pinOut;
    ASSERT_TRUE(store.searchById(pin.GetId(), pinOut));
    EXPECT_EQ(pinOut.m_life_time.get(), 9) << "a PIN player is replaced";
    EXPECT_TRUE(store.has(pin.GetId()));
    // The serial is the same and only the last part of the id differs, so a lookup has to compare
    // the whole id.
    EXPECT_FALSE(store.has(clGhostId(clGhostId::TYPE_PPL, 5, 1001)));
}

TEST_F(GhostStore, RecordFilesAreAddedByPathOnlyWhenValid) {
    stGhostPinPlayerData pin = PinPlayer(5, std::vector<int>(12, 3));
    // Writes the file without touching the store. The add by path then has to read the record back
    // from disk.
    ASSERT_TRUE(pin.Save(""));
    std::string const pinPath = nsGhostData::GetGhostFileName(pin.GetId(), enGameCourseId_None);
    EXPECT_TRUE(store.addPinPlayerData(pinPath.c_str()));
    EXPECT_EQ(store.getPinPlayerSize(), 1);

    stGhostNonPinPlayerData nonPin = NonPinPlayer(7);
    ASSERT_TRUE(nonPin.Save("London"));
    std::string const nonPinPath = nsGhostData::GetGhostFileName(nonPin.GetId(), enGameCourseId_London);
    // The file is whole and readable but holds the other record type. Each add has to check what
    // it read, because the path alone does not protect its map.
    EXPECT_FALSE(store.addPinPlayerData(nonPinPath.c_str())) << "not a PIN record";
    EXPECT_FALSE(store.addNonPinPlayerData(1, pinPath.c_str())) << "not a non-PIN record";
    EXPECT_FALSE(store.addPinPlayerData("ghost/player/pinplayer/none.gst"));
    EXPECT_TRUE(store.addNonPinPlayerData(1, nonPinPath.c_str()));
    EXPECT_FALSE(store.addNonPinPlayerData(1, nonPinPath.c_str())) << "stored already";
    EXPECT_EQ(store.getPinPlayerSize(), 1);
    EXPECT_EQ(store.getNonPinPlayerSize(1), 1);
    ASSERT_EQ(store.getNonPinPlayerDataNoSortList(enGameCourseId_London).size(), 1u);
    EXPECT_TRUE(store.getNonPinPlayerDataNoSortList(enGameCourseId_Chicago).empty());
}

TEST_F(GhostStore, ThePinTrimKeepsTheThousandLatestAndDeletesTheOldestsFiles) {
    clDateTime oldest = HoursAgo(48, 0);
    stGhostPinPlayerData first = PinPlayer(0, std::vector<int>(12, 0), oldest);
    ASSERT_TRUE(first.Save(""));
    std::vector<std::string> files;
    // The list ends with the record file, the only one written here, so files.back() is what the
    // checks below look for.
    first.GetRemoveList(&files);
    store.Save(first);
    // Serials 1 to 999 join serial 0 to make exactly 1,000 players. They are dated now, which
    // leaves the 48-hour-old player as the clear oldest.
    for (int serial = 1; serial < clGhostManager::PIN_PLAYER_LIMIT; ++serial) {
        store.Save(PinPlayer(serial, std::vector<int>(12, 1)));
    }
    store.removeOldPinPlayerData();
    EXPECT_EQ(store.getPinPlayerSize(), 1000) << "at the capacity nothing goes";
    EXPECT_TRUE(Exists(files.back()));
    // Brings the number to 1,001, and the add trims by itself: the size is back at 1,000 with no
    // further call to removeOldPinPlayerData.
    store.addPinPlayerData(PinPlayer(5000, std::vector<int>(12, 2)));
    EXPECT_EQ(store.getPinPlayerSize(), 1000);
    EXPECT_FALSE(store.has(first.GetId()));
    EXPECT_TRUE(store.has(clGhostId(clGhostId::TYPE_PPL, 5000, 1000)));
    EXPECT_FALSE(Exists(files.back())) << "the record file goes with the player";
}

TEST_F(GhostStore, TheNonPinTrimDropsPlayersOfFiveDaysAndKeepsTwoHundredACourse) {
    stGhostNonPinPlayerData old = NonPinPlayer(1, HoursAgo(5 * 24, 1));
    ASSERT_TRUE(old.Save("Chicago"));
    store.Save(old, 0);
    // 119 hours old, one hour short of the five days, so this player stays while the one of 120
    // hours and a minute goes.
    store.Save(NonPinPlayer(2, HoursAgo(5 * 24 - 1, 0)), 0);
    // Players 100 to 300 are 0 to 200 minutes old, too young for the age limit. The capacity alone
    // removes one, and that is 300, the oldest.
    for (int serial = 0; serial < 201; ++serial) {
        clDateTime date;
        date.addMinute(-serial, false, 0);
        store.Save(NonPinPlayer(100 + serial, date), 3);
    }
    store.removeOldNonPinPlayerData();
    EXPECT_FALSE(store.has(old.GetId(), enGameCourseId_Chicago));
    EXPECT_FALSE(Exists(nsGhostData::GetGhostFileName(old.GetId(), enGameCourseId_Chicago)));
    // Made without a date, because the lookup needs only the id.
    EXPECT_TRUE(store.has(NonPinPlayer(2).GetId(), enGameCourseId_Chicago));
    EXPECT_EQ(store.getNonPinPlayerSize(3), 200);
    EXPECT_FALSE(store.has(NonPinPlayer(300).GetId(), enGameCourseId_NewYork)) << "the oldest of 201 goes";
    EXPECT_TRUE(store.has(NonPinPlayer(299).GetId(), enGameCourseId_NewYork));
}

}  // namespace
