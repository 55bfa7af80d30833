// A PIN player's mates: counting them, replacing the dummy ids of players who have since
// registered a PIN, and the display order of course mates.
#include "game/ghost/clGhostManager.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "game/ghost/stGhostSorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

clGhostId Ppl(int serial) { return clGhostId(clGhostId::TYPE_PPL, serial, 7); }
clGhostId Dmy(int serial) { return clGhostId(clGhostId::TYPE_DMY, serial, 7); }

class GhostMates : public ::testing::Test {
protected:
    GhostMates() {
        own.m_header.m_id = Ppl(1);
        Register(Ppl(50), Dmy(3));  // the player who played as dummy 3 has a PIN now
        Register(Ppl(1), Dmy(9));   // the record's own player played as dummy 9
    }
    ~GhostMates() override { clGhostManager::sm_instance = nullptr; }
    void Register(clGhostId const& id, clGhostId const& dummy) {
        stGhostPinPlayerData record;
        record.m_header.m_id = id;
        record.m_dummy = dummy;
        store.addPinPlayerData(record);
    }

    clGhostManager store;
    stGhostPinPlayerData own;
};

TEST_F(GhostMates, TheMateSumCountsPinPlayersAndDummiesUnlessExcluded) {
    own.m_mate[0] = Ppl(5);
    own.m_mate[7] = Ppl(6);
    own.m_mate[8] = Dmy(5);
    own.m_mate[9] = clGhostId(clGhostId::TYPE_NPL, 5, 7);
    own.m_mate[10] = clGhostId(clGhostId::TYPE_DEF, 5, 7);
    EXPECT_EQ(3, own.GetMateSum(false));
    EXPECT_EQ(2, own.GetMateSum(true));
}

TEST_F(GhostMates, ARegisteredDummyIsReplacedOnEveryCourseAndBlankedWhereItsPlayerIsAMateAlready) {
    own.m_course_mate[0][4].m_id = Dmy(3);
    own.m_course_mate[0][4].m_count = 6;
    own.m_course_mate[2][0].m_id = Dmy(3);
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
    own.m_mate[6] = Dmy(3);
    own.UpdateMateSum();
    EXPECT_EQ(clGhostId(), own.m_mate[6]);
    EXPECT_EQ(Ppl(50), own.m_mate[2]);
}

TEST_F(GhostMates, CourseMatesSortByCountThenNewerDateThenLargerSerial) {
    clDateTime const older(2026, 1, 1, 0, 0, 0, 0, 0);
    clDateTime const newer(2026, 2, 1, 0, 0, 0, 0, 0);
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
    EXPECT_FALSE(stGhostSorter()(mates[0], mates[0]));
}

}  // namespace
