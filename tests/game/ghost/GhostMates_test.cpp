// A PIN player's mates and course mates: adding and counting them, replacing the dummy ids of
// players who have since registered a PIN, and the display order of course mates.
#include "game/ghost/clGhostManager.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "game/ghost/stGhostSorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Both helpers pass 7 as the last argument, so ids made by them differ only in type and serial:
// Ppl(5) and Dmy(5) share a serial and are still two different ids.
clGhostId Ppl(int serial) { return clGhostId(clGhostId::TYPE_PPL, serial, 7); }
clGhostId Dmy(int serial) { return clGhostId(clGhostId::TYPE_DMY, serial, 7); }

// The constructor gives `store` two PIN records, each with the dummy id its player used before.
// The tests then change `own` directly and call its methods, which take no store argument. `own`
// itself is never put into the store: the stored Ppl(1) is a separate record with the same id.
class GhostMates : public ::testing::Test {
protected:
    GhostMates() {
        own.m_header.m_id = Ppl(1);
        Register(Ppl(50), Dmy(3));  // the player who played as dummy 3 has a PIN now
        Register(Ppl(1), Dmy(9));   // the record's own player played as dummy 9
    }
    // This body runs before the members are destroyed, so the static pointer is already null while
    // `store` goes away and cannot dangle into the next test.
    ~GhostMates() override { clGhostManager::sm_instance = nullptr; }
    // The tie test calls this a second time for Ppl(108) and Ppl(111) to give players who are
    // already stored an earlier last play.
    void Register(clGhostId const& id, clGhostId const& dummy,
                  clDateTime const& lastPlay = clDateTime(2026, 1, 1, 0, 0, 0, 0, 0)) {
        stGhostPinPlayerData record;
        record.m_header.m_id = id;
        record.m_dummy = dummy;
        record.m_history.m_date = lastPlay;
        store.addPinPlayerData(record);
    }
    // Gaps are dropped, so the result shows the order of the mates but not their slots. Tests that
    // care about a slot read m_mate directly.
    std::vector<clGhostId> Mates() const {
        std::vector<clGhostId> mates;
        for (clGhostId const& id : own.m_mate) {
            if (id != clGhostId()) mates.push_back(id);
        }
        return mates;
    }
    // Course index 0 full of stored players Ppl(100 + i), each last played on day 10 + i of May.
    void FillChicagoWithStoredMates() {
        // A course holds 16 entries, so this leaves no blank. Entry 0 played on 10 May and entry
        // 15 on 25 May, which makes entry 0 the oldest. The count of 4 lets a test tell a kept
        // entry from a replaced one, which starts again at 1.
        for (int i = 0; i < 16; ++i) {
            Register(Ppl(100 + i), clGhostId(), clDateTime(2026, 5, 10 + i, 0, 0, 0, 0, 0));
            own.m_course_mate[0][static_cast<size_t>(i)].m_id = Ppl(100 + i);
            own.m_course_mate[0][static_cast<size_t>(i)].m_count = 4;
        }
    }

    clGhostManager store;
    stGhostPinPlayerData own;
};

TEST_F(GhostMates, TheMateSumCountsPinPlayersAndDummiesUnlessExcluded) {
    own.m_mate[0] = Ppl(5);
    own.m_mate[7] = Ppl(6);
    own.m_mate[8] = Dmy(5);
    // Neither of these two types is counted, whatever the flag. The sum is two PIN players plus
    // one dummy, 3, and passing true leaves out the dummy, 2.
    own.m_mate[9] = clGhostId(clGhostId::TYPE_NPL, 5, 7);
    own.m_mate[10] = clGhostId(clGhostId::TYPE_DEF, 5, 7);
    EXPECT_EQ(3, own.GetMateSum(false));
    EXPECT_EQ(2, own.GetMateSum(true));
}

TEST_F(GhostMates, ARegisteredDummyIsReplacedOnEveryCourseAndBlankedWhereItsPlayerIsAMateAlready) {
    // Course 0 has no Ppl(50) yet, so the dummy's entry takes the holder's id in place and keeps
    // its count of 6.
    own.m_course_mate[0][4].m_id = Dmy(3);
    own.m_course_mate[0][4].m_count = 6;
    own.m_course_mate[2][0].m_id = Dmy(3);
    // Here the holder is already on the course. Replacing Dmy(3) as well would list Ppl(50) twice,
    // so entry 3 is blanked and entry 1 stays.
    own.m_course_mate[1][1].m_id = Ppl(50);
    own.m_course_mate[1][3].m_id = Dmy(3);
    own.m_course_mate[3][2].m_id = Dmy(9);   // the own player
    own.m_course_mate[3][3].m_id = Dmy(77);  // nobody registered with it
    own.UpdateCourseMate();
    EXPECT_EQ(Ppl(50), own.m_course_mate[0][4].m_id);
    EXPECT_EQ(6u, own.m_course_mate[0][4].m_count);
    EXPECT_EQ(Ppl(50), own.m_course_mate[2][0].m_id);
    EXPECT_EQ(clGhostId(), own.m_course_mate[1][3].m_id);
    EXPECT_EQ(Ppl(50), own.m_course_mate[1][1].m_id);
    EXPECT_EQ(clGhostId(), own.m_course_mate[3][2].m_id);
    EXPECT_EQ(Dmy(77), own.m_course_mate[3][3].m_id);
}

TEST_F(GhostMates, ARegisteredDummyMateIsReplacedOrEmptiedWhenItsPlayerIsAMateAlready) {
    own.m_mate[2] = Dmy(3);
    own.m_mate[4] = Dmy(77);
    own.UpdateMateSum();
    EXPECT_EQ(Ppl(50), own.m_mate[2]);
    EXPECT_EQ(Dmy(77), own.m_mate[4]);
    // The first update has put Ppl(50) into slot 2, so the same dummy now meets its holder in the
    // list and slot 6 is emptied instead of becoming a duplicate.
    own.m_mate[6] = Dmy(3);
    own.UpdateMateSum();
    EXPECT_EQ(clGhostId(), own.m_mate[6]);
    EXPECT_EQ(Ppl(50), own.m_mate[2]);
}

TEST_F(GhostMates, CourseMatesSortByCountThenNewerDateThenLargerSerial) {
    clDateTime const older(2026, 1, 1, 0, 0, 0, 0, 0);
    clDateTime const newer(2026, 2, 1, 0, 0, 0, 0, 0);
    // Serial 11 leads with count 5. The other three tie on 3: serial 12 has the newer date, and 13
    // and 10 share the older one, so the larger serial goes first.
    std::vector<stGhostMate> mates(4);
    mates[0].m_count = 3;
    mates[0].m_date = older;
    mates[0].m_id = Ppl(10);
    mates[1].m_count = 5;
    mates[1].m_date = older;
    mates[1].m_id = Ppl(11);
    mates[2].m_count = 3;
    mates[2].m_date = newer;
    mates[2].m_id = Ppl(12);
    mates[3].m_count = 3;
    mates[3].m_date = older;
    mates[3].m_id = Ppl(13);
    std::sort(mates.begin(), mates.end(), stGhostSorter());
    std::vector<int> order;
    for (stGhostMate const& m : mates) order.push_back(static_cast<int>(m.m_id.m_serial.get()));
    EXPECT_EQ((std::vector<int>{11, 12, 13, 10}), order);
    // An element must not sort before itself: std::sort requires a strict ordering, and a
    // comparison that is true for equal elements makes its behaviour undefined.
    EXPECT_FALSE(stGhostSorter()(mates[0], mates[0]));
}

TEST_F(GhostMates, AddingMatesTableOfCases) {
    struct stCase {
        char const* name;
        std::vector<clGhostId> before;  // filled from slot 0
        std::vector<clGhostId> added;
        std::vector<clGhostId> after;  // the non-empty slots in slot order
    };
    // All 100 slots are taken by serials 200 to 299, so Ppl(7) and Ppl(8) are new to the list.
    // With a dummy in slot 40, Ppl(7) takes that slot and Ppl(8), finding no further dummy, is
    // dropped.
    std::vector<clGhostId> full;
    for (int i = 0; i < 100; ++i) full.push_back(Ppl(200 + i));
    std::vector<clGhostId> fullWithDummy = full;
    fullWithDummy[40] = Dmy(40);
    std::vector<clGhostId> replaced = fullWithDummy;
    replaced[40] = Ppl(7);
    stCase const cases[] = {
        {"the same three twice", {}, {Ppl(5), Ppl(6), Dmy(7), Ppl(5), Ppl(6), Dmy(7)}, {Ppl(5), Ppl(6), Dmy(7)}},
        {"own id and invalid id", {}, {Ppl(1), clGhostId()}, {}},
        {"full without a dummy", full, {Ppl(7), Ppl(8)}, full},
        {"full with one dummy", fullWithDummy, {Ppl(7), Ppl(8)}, replaced},
        {"a dummy whose holder is a mate", {Ppl(50)}, {Dmy(3)}, {Ppl(50)}},
        {"a dummy whose holder is new", {Ppl(4)}, {Dmy(3)}, {Ppl(4), Ppl(50)}},
        {"an unregistered dummy", {}, {Dmy(77)}, {Dmy(77)}},
    };
    for (stCase const& c : cases) {
        // One `own` serves all the cases, so every slot is emptied first; otherwise mates of the
        // previous case would remain behind a shorter `before` list.
        own.m_mate.fill(clGhostId());
        std::copy(c.before.begin(), c.before.end(), own.m_mate.begin());
        std::vector<clGhostId> added = c.added;
        own.AddMate(added);
        EXPECT_EQ(c.after, Mates()) << c.name;
    }
}

TEST_F(GhostMates, HasMateAndTheFirstDummySlot) {
    EXPECT_EQ(-1, own.GetDummyMateIndex());
    EXPECT_FALSE(own.HasMate(clGhostId())) << "empty slots are no mates";
    // Two dummies follow a PIN player, and the lowest dummy slot, 6, is the answer. With no dummy
    // at all the index is -1, as checked above.
    own.m_mate[3] = Ppl(5);
    own.m_mate[6] = Dmy(5);
    own.m_mate[9] = Dmy(6);
    EXPECT_TRUE(own.HasMate(Ppl(5)));
    EXPECT_FALSE(own.HasMate(Ppl(6)));
    EXPECT_EQ(6, own.GetDummyMateIndex());
}

TEST_F(GhostMates, ACourseMateMetAgainCountsTwiceWithANewDateInItsPlace) {
    // Entry 0 is occupied so that Ppl(5) lands in entry 1, which shows that the second meeting
    // finds the entry by id and does not move it.
    own.m_course_mate[1][0].m_id = Ppl(60);
    own.m_course_mate[1][0].m_count = 1;
    std::vector<clGhostId> ids{Ppl(5)};
    own.AddCourseMate(ids, 1);
    ASSERT_EQ(1, own.GetCourseMateIndex(Ppl(5), 1));
    stGhostMate& mate = own.m_course_mate[1][1];
    // The date is set back by hand so that the second call must visibly renew it.
    mate.m_date = clDateTime(2026, 1, 1, 0, 0, 0, 0, 0);
    mate.m_skip = 3;
    own.AddCourseMate(ids, 1);
    EXPECT_EQ(1, own.GetCourseMateIndex(Ppl(5), 1));
    EXPECT_EQ(2u, mate.m_count);
    EXPECT_LT(clDateTime(2026, 1, 1, 0, 0, 0, 0, 0), mate.m_date);
    EXPECT_EQ(3, mate.m_skip) << "the selection's counter is not ours";
    EXPECT_EQ(-1, own.GetCourseMateIndex(Ppl(5), 0));
    // Valid course indexes are 0 to 3; index 4 gives -1 like a mate that was not found.
    EXPECT_EQ(-1, own.GetCourseMateIndex(Ppl(5), 4));
}

TEST_F(GhostMates, AnInvalidIdCountsNoRaceOnABlankCourseEntry) {
    // A blank entry holds the same default id, so a lookup by id alone would find entry 0 and
    // raise its count. The invalid id has to be skipped before that.
    std::vector<clGhostId> ids{clGhostId()};
    own.AddCourseMate(ids, 0);
    EXPECT_EQ(0u, own.m_course_mate[0][0].m_count);
    EXPECT_EQ(0, own.GetCourseMateBlankIndex(0));
}

TEST_F(GhostMates, AFullCourseReplacesAPlayerNoLongerStoredFirst) {
    FillChicagoWithStoredMates();
    // No record is registered for Ppl(999), so there is no last play to compare. Such an entry
    // goes before all stored players, whatever their dates.
    own.m_course_mate[0][5].m_id = Ppl(999);  // deleted since
    EXPECT_EQ(-1, own.GetCourseMateBlankIndex(0));
    EXPECT_EQ(5, own.GetCourseMateOldestIndex(0)) << "even though entry 0 played longest ago";
    std::vector<clGhostId> ids{Ppl(7)};
    own.AddCourseMate(ids, 0);
    EXPECT_EQ(Ppl(7), own.m_course_mate[0][5].m_id);
    EXPECT_EQ(1u, own.m_course_mate[0][5].m_count);
}

TEST_F(GhostMates, AFullCourseReplacesThePlayerWhoPlayedLongestAgoTheLowerIndexOnATie) {
    FillChicagoWithStoredMates();
    // Both dates lie before entry 0's 10 May, so entries 8 and 11 tie as the oldest and the lower
    // index is replaced. Entry 11 must survive.
    Register(Ppl(108), clGhostId(), clDateTime(2026, 4, 1, 0, 0, 0, 0, 0));
    Register(Ppl(111), clGhostId(), clDateTime(2026, 4, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(8, own.GetCourseMateOldestIndex(0));
    std::vector<clGhostId> ids{Ppl(7)};
    own.AddCourseMate(ids, 0);
    EXPECT_EQ(Ppl(7), own.m_course_mate[0][8].m_id);
    EXPECT_EQ(Ppl(111), own.m_course_mate[0][11].m_id);
}

TEST_F(GhostMates, ABlankCourseEntryIsTakenBeforeAnyReplacement) {
    FillChicagoWithStoredMates();
    own.m_course_mate[0][12].m_id = clGhostId();
    EXPECT_EQ(12, own.GetCourseMateBlankIndex(0));
    // The oldest-entry search also settles on the blank entry, ahead of entry 0 with the earliest
    // date.
    EXPECT_EQ(12, own.GetCourseMateOldestIndex(0));
}

TEST_F(GhostMates, ARegisteredDummyCourseMateStandsForItsHolder) {
    own.m_course_mate[2][0].m_id = Ppl(50);
    own.m_course_mate[2][0].m_count = 2;
    // Dmy(3) resolves to Ppl(50), already in entry 0, and leaves the count at 2. Dmy(4) has no
    // holder, so it is stored as it is in the next blank, entry 1.
    std::vector<clGhostId> ids{Dmy(3), Dmy(4)};
    own.AddCourseMate(ids, 2);
    EXPECT_EQ(2u, own.m_course_mate[2][0].m_count) << "the holder is on the course: nothing counted";
    EXPECT_EQ(Dmy(4), own.m_course_mate[2][1].m_id);
    std::vector<clGhostId> again{Dmy(3)};
    own.AddCourseMate(again, 3);
    EXPECT_EQ(Ppl(50), again[0]) << "the caller's list names the holder";
    EXPECT_EQ(0, own.GetCourseMateIndex(Ppl(50), 3));
}

TEST_F(GhostMates, CourseMatesByPinTakeTheStoredPlayersInOrder) {
    stGhostPinPlayerData a;
    a.m_header.m_id = Ppl(61);
    a.m_pin[0] = 4;
    store.addPinPlayerData(a);
    // This PIN differs from the stored one in its second digit and belongs to no record. It is
    // passed first to show that a failed lookup leaves no gap: Ppl(61) still gets entry 0, and
    // entry 1 is the next blank.
    tGhostPin unknown = a.m_pin;
    unknown[1] = 9;
    std::vector<tGhostPin> pins{unknown, a.m_pin};
    own.AddCourseMate(pins, 0);
    EXPECT_EQ(0, own.GetCourseMateIndex(Ppl(61), 0));
    EXPECT_EQ(1, own.GetCourseMateBlankIndex(0));
}

}  // namespace
