// The battle wait's seed and course vote.
#include "seq/clSeqWaitBattleThread.h"

#include "game/car_interface/carConfigFriend.h"

#include <gtest/gtest.h>

namespace {

// Checks the two static rules of the battle wait by direct calls, with no screen running: how the
// seed is made for a battle and for another mode, and which course the members' votes choose.
TEST(WaitBattleSeed, ABattleHandsBackItsStoredSeedPlusOneWrappingAt256) {
    struct stCase {
        uint8_t stored;
        uint8_t seed;
    };
    for (stCase const c : {stCase{255, 0}, stCase{7, 8}, stCase{0, 1}}) {
        EXPECT_EQ(c.seed, clSeqWaitBattleThread::BattleSeed(enGameMode_Battle, c.stored)) << int(c.stored);
    }
}

// The upper bound needs no check, as a uint8_t ends at 255. One differing draw in 200 is enough to
// show the seed varies.
TEST(WaitBattleSeed, AnotherModeDrawsASeedFrom1To255) {
    bool varied = false;
    uint8_t const first = clSeqWaitBattleThread::BattleSeed(enGameMode_Single, 7);
    for (int i = 0; i < 200; ++i) {
        uint8_t const seed = clSeqWaitBattleThread::BattleSeed(enGameMode_Single, 7);
        EXPECT_GE(seed, 1);
        varied = varied || seed != first;
    }
    EXPECT_TRUE(varied) << "drawn, not the stored seed";
}

// Bit n of the mask admits vote n: 0b1010 admits votes 3 and 1, a tie that member 1's vote for 3
// wins.
TEST(WaitBattleCourse, TheMembersVoteAndATieGoesToTheLowestMember) {
    struct stCase {
        char const* name;
        uint8_t mask;
        std::array<int, 4> published;
        int current;
        int course;
    };
    stCase const cases[] = {
        {"2, 2 and 3", 0b0111, {2, 2, 3, 4}, 1, 2},
        {"3, 2 and 2", 0b1101, {3, 4, 2, 2}, 1, 2},
        {"1 and 3: the lowest member's", 0b0101, {1, 4, 3, 4}, 2, 1},
        {"3 and 1: the lowest member's", 0b1010, {4, 3, 4, 1}, 2, 3},
        {"a non-member's vote does not count", 0b0011, {4, 4, 1, 1}, 2, 4},
        {"no members: unchanged", 0, {1, 2, 3, 4}, 3, 3},
    };
    for (stCase const& c : cases) {
        EXPECT_EQ(c.course, clSeqWaitBattleThread::ChooseCourse(c.mask, c.published, c.current)) << c.name;
    }
}

}  // namespace
