// The boards over the rivals ahead: opacity, size, the fold of distances on the loop courses, the
// course length they fold with, and the attract replay's variant.
#include "race_console/clAttractRivalMarkerFrontManager.h"
#include "race_console/clRivalMarkerFront.h"
#include "race_console/clRivalMarkerFrontManager.h"

#include "RivalMarkerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Entry 0 is the player's own car and 0 to 3 are cabinet entries in the attract replay; this one
// is neither.
constexpr int RIVAL = 5;

// These tests call Update and read the markers but do not draw, so they need no window. Each test
// gets a new world; a sheet has to be written before the manager that uses it is built.
class RivalMarkerFront : public ::testing::Test {
protected:
    RivalMarkerWorld world;

    // The rival's distance ahead of the player for one frame (m).
    void SetAhead(float ahead) {
        // The distances are what is left to the finish, so a rival ahead has the smaller one: 105
        // m ahead is 895 against the player's 1000.
        world.game().m_info_play.fGoalDistance = 1000.0f;
        world.game().m_info_play.fDistance[RIVAL] = 1000.0f - ahead;
    }
};

TEST_F(RivalMarkerFront, AtFadeDistanceZeroALevelRivalFadesInAndOneBehindFadesOutByAHalfPerFrame) {
    // In order: largest and smallest size, the distances where they are reached, the height over
    // the car and the fade distance. A rival at least the fade distance ahead fades in, so with 0
    // a level rival still counts as ahead.
    RivalMarkerWorld::WriteSheet(RivalMarkerWorld::FrontRow(0.6f, 0.3f, 200.0f, 10.0f, 2.0f, 0.0f));
    clRivalMarkerFrontManager manager;
    struct stStep {
        float ahead;
        float alpha;
    };
    // A marker starts fully shown.
    std::vector<stStep> const steps = {{-1.0f, 0.5f}, {-1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 0.5f},
                                       {0.0f, 1.0f},  {0.0f, 1.0f},  {-1.0f, 0.5f}, {3.0f, 1.0f}};
    for (std::size_t n = 0; n < steps.size(); ++n) {
        SetAhead(steps[n].ahead);
        manager.Update();
        EXPECT_FLOAT_EQ(steps[n].alpha, manager.GetMarker(RIVAL)->GetAlpha()) << "frame " << n;
    }
}

TEST_F(RivalMarkerFront, TheDisplayedSizeClosesATenthOfTheGapPerCallAtSixtyAndAtThirtyFramesPerSecond) {
    RivalMarkerWorld::WriteSheet(RivalMarkerWorld::FrontRow(0.6f, 0.3f, 200.0f, 10.0f, 2.0f, 0.0f));
    for (int const rate : {60, 30}) {
        // The step is per call and does not depend on the frame rate, unlike that of the badges
        // behind, which doubles at 30. Both passes must therefore give 0.96, 0.924 and 0.8916.
        clAppSystem::getInstance()->setFrameRate(rate);
        clRivalMarkerFrontManager manager;
        SetAhead(500.0f);  // target 0.6, from the starting size 1
        float expected = 1.0f;
        for (int n = 0; n < 3; ++n) {
            manager.Update();
            expected = expected + (0.6f - expected) * 0.1f;
            EXPECT_FLOAT_EQ(0.6f, manager.GetMarker(RIVAL)->GetScale()) << rate;
            EXPECT_FLOAT_EQ(expected, manager.GetMarker(RIVAL)->GetOldScale()) << rate << " call " << n;
        }
        // The same result in closed form: three calls leave 0.9 cubed of the starting gap of 0.4,
        // which checks the running value from the loop independently.
        EXPECT_NEAR(0.9f * 0.9f * 0.9f * 0.4f + 0.6f, manager.GetMarker(RIVAL)->GetOldScale(), 1e-6f) << rate;
    }
}

TEST_F(RivalMarkerFront, TheSizeRunsLinearlyBetweenTheTwoDistancesAndIsExactlyTheEndBeyondThem) {
    RivalMarkerWorld::WriteSheet(RivalMarkerWorld::FrontRow(0.6f, 0.3f, 200.0f, 10.0f, 2.0f, 0.0f));
    clRivalMarkerFrontManager manager;
    // The values are there right after construction, before the first Update.
    EXPECT_FLOAT_EQ(0.6f, manager.GetScaleMax());
    EXPECT_FLOAT_EQ(0.3f, manager.GetScaleMin());
    EXPECT_FLOAT_EQ(200.0f, manager.GetDistMax());
    EXPECT_FLOAT_EQ(10.0f, manager.GetDistMin());
    EXPECT_FLOAT_EQ(2.0f, manager.GetHeight());
    struct stCase {
        float ahead;
        float scale;
    };
    // Boards grow with distance: at 105 m the size is 0.3 + 0.3 * 95 / 190 = 0.45. The target is
    // exact in the same update, so the cases do not disturb each other even though the shown size
    // still lags.
    for (stCase const c : {stCase{-500.0f, 0.3f}, stCase{0.0f, 0.3f}, stCase{10.0f, 0.3f}, stCase{105.0f, 0.45f},
                           stCase{200.0f, 0.6f}, stCase{900.0f, 0.6f}}) {
        SetAhead(c.ahead);
        manager.Update();
        EXPECT_FLOAT_EQ(c.scale, manager.GetMarker(RIVAL)->GetScale()) << c.ahead;
    }
}

TEST_F(RivalMarkerFront, EqualDistancesMakeAStepAtThatDistanceInsteadOfADivisionByZero) {
    RivalMarkerWorld::WriteSheet(RivalMarkerWorld::FrontRow(0.6f, 0.3f, 50.0f, 50.0f, 2.0f, 0.0f));
    clRivalMarkerFrontManager manager;
    struct stCase {
        float ahead;
        float scale;
    };
    // The shared distance itself belongs to the upper side, so 50 m gives the largest size and
    // 49.5 m the smallest.
    for (stCase const c : {stCase{-10.0f, 0.3f}, stCase{49.5f, 0.3f}, stCase{50.0f, 0.6f}, stCase{80.0f, 0.6f}}) {
        SetAhead(c.ahead);
        manager.Update();
        EXPECT_FLOAT_EQ(c.scale, manager.GetMarker(RIVAL)->GetScale()) << c.ahead;
    }
}

TEST_F(RivalMarkerFront, WithoutATableEveryValueIsZeroAndTheSizesStayFinite) {
    // No sheet is written here, so both distances are 0 and the size takes the same step path as
    // with equal distances, with 0 on either side of it.
    clRivalMarkerFrontManager manager;
    EXPECT_EQ(0.0f, manager.GetScaleMax());
    EXPECT_EQ(0.0f, manager.GetDistMin());
    for (float const ahead : {-5.0f, 0.0f, 5.0f}) {
        SetAhead(ahead);
        manager.Update();
        EXPECT_EQ(0.0f, manager.GetMarker(RIVAL)->GetScale()) << ahead;
        EXPECT_TRUE(std::isfinite(manager.GetMarker(RIVAL)->GetOldScale())) << ahead;
    }
}

// Course length L = 1000: half H = 500, P = H - 6 = 494 (P / 2 = 247), quarter of the course Q = 250.
TEST(RivalMarkerFrontFold, EveryRowOfTheFoldingTable) {
    constexpr float L = 1000.0f;
    constexpr float KEPT = 42.0f;  // the previous value, shown where the row keeps it
    struct stCase {
        char const* row;
        float own;
        float rest;
        float expected;
    };
    // With diff = own - rest, positive when the rival is ahead: on the same side of H a gap of Q
    // or more is folded by H, so 300 becomes -200. Across H a gap over P / 2 is folded by P: 600 -
    // 494 = 106 and -800 + 494 = -306. A gap of exactly P / 2, or a car exactly on H, matches no
    // case and leaves the previous value.
    std::vector<stCase> const cases = {
        {"both above H, within a quarter", 900.0f, 800.0f, 100.0f},
        {"both above H, rival a quarter or more ahead", 900.0f, 600.0f, -200.0f},
        {"both above H, rival a quarter or more behind", 600.0f, 900.0f, 200.0f},
        {"both below H, within a quarter", 400.0f, 300.0f, 100.0f},
        {"both below H, rival a quarter or more ahead", 400.0f, 100.0f, -200.0f},
        {"both below H, rival a quarter or more behind", 100.0f, 400.0f, 200.0f},
        {"own above, rival below, d under P / 2", 600.0f, 400.0f, 200.0f},
        {"own above, rival below, d under 10", 505.0f, 499.0f, 6.0f},
        {"own above, rival below, d over P / 2", 800.0f, 200.0f, 106.0f},
        {"own above, rival below, d exactly P / 2: kept", 746.0f, 499.0f, KEPT},
        {"own below, rival above, |d| under P / 2", 400.0f, 600.0f, -200.0f},
        {"own below, rival above, |d| over P / 2", 100.0f, 900.0f, -306.0f},
        {"own below, rival above, |d| exactly P / 2: kept", 260.0f, 507.0f, KEPT},
        {"own exactly on H: kept", 500.0f, 100.0f, KEPT},
        {"own exactly on H, rival above: kept", 500.0f, 900.0f, KEPT},
        {"rival exactly on H, own above: kept", 900.0f, 500.0f, KEPT},
        {"rival exactly on H, own below: kept", 100.0f, 500.0f, KEPT},
    };
    for (stCase const& c : cases) {
        // The function is static and gets the previous value as its last argument, so the rows are
        // independent of each other and need no manager.
        EXPECT_FLOAT_EQ(c.expected, clRivalMarkerFrontManager::FoldRestDiff(c.own, c.rest, L, KEPT)) << c.row;
    }
}

TEST_F(RivalMarkerFront, OnALoopCourseTheFoldUsesTheCourseLengthOfTheFirstFilledPlayRecord) {
    world.game().m_course = 2;  // London
    clRivalMarkerFrontManager manager;
    ASSERT_TRUE(manager.IsLoopCourse());
    clGame& game = world.game();
    // Before the engine fills the record: the cleared record (0) and the empty value.
    for (float const unfilled : {0.0f, std::numeric_limits<float>::max()}) {
        game.m_info_play.fGoalDistance = unfilled;
        manager.Update();
        // Neither value may be taken as the length, or the folding would use it for the rest of
        // the race.
        EXPECT_EQ(0.0f, manager.GetCourseLength()) << unfilled;
    }
    game.m_info_play.fGoalDistance = 1000.0f;
    game.m_info_play.fDistance[RIVAL] = 600.0f;  // both above H = 500, 400 ahead: a lap behind
    manager.Update();
    EXPECT_FLOAT_EQ(1000.0f, manager.GetCourseLength());
    EXPECT_FLOAT_EQ(400.0f - 500.0f, manager.GetMarker(RIVAL)->GetRestDiff());
    game.m_info_play.fGoalDistance = 900.0f;
    manager.Update();
    // The length is taken once: a later, shorter distance to the finish must not replace it. This
    // update also folds 900 - 600 = 300 to -200.
    EXPECT_FLOAT_EQ(1000.0f, manager.GetCourseLength());
    // Own exactly on H: the last value stays.
    game.m_info_play.fGoalDistance = 500.0f;
    game.m_info_play.fDistance[RIVAL] = 100.0f;
    // This is the -200 from the update above. The plain difference would be 400, so a value that
    // was not kept would show.
    float const before = manager.GetMarker(RIVAL)->GetRestDiff();
    manager.Update();
    EXPECT_FLOAT_EQ(before, manager.GetMarker(RIVAL)->GetRestDiff());
}

TEST_F(RivalMarkerFront, OffALoopCourseTheDistanceAheadIsTheDifferenceAsItStands) {
    world.game().m_course = 1;  // Chicago
    clRivalMarkerFrontManager manager;
    EXPECT_FALSE(manager.IsLoopCourse());
    world.game().m_info_play.fGoalDistance = 1000.0f;
    world.game().m_info_play.fDistance[RIVAL] = 600.0f;
    manager.Update();
    // The same distances on the loop course of length 1000 fold to -100; here they stay at 400.
    EXPECT_FLOAT_EQ(400.0f, manager.GetMarker(RIVAL)->GetRestDiff());
}

TEST_F(RivalMarkerFront, OnlyRacingRivalsInUseAreUpdatedNeverTheOwnCar) {
    RivalMarkerWorld::WriteSheet(RivalMarkerWorld::FrontRow(0.6f, 0.3f, 200.0f, 10.0f, 2.0f, 0.0f));
    clGame& game = world.game();
    game.m_entry[3].m_racing = false;
    game.m_entry[4].m_player = enGamePlayer_None;
    for (int i = 0; i < clGame::ENTRY_COUNT; ++i) {
        // The own entry gets the distance too, so it would also take size 0.6 if it were not left
        // out.
        game.m_info_play.fDistance[i] = 500.0f;  // all 500 m ahead: target size 0.6
    }
    clRivalMarkerFrontManager manager;
    manager.Update();
    for (int i = 0; i < clGame::ENTRY_COUNT; ++i) {
        bool const updated = i != 0 && i != 3 && i != 4;
        // A marker that was not updated still has its starting size 1, which differs from the
        // target 0.6.
        EXPECT_FLOAT_EQ(updated ? 0.6f : 1.0f, manager.GetMarker(i)->GetScale()) << i;
    }
}

TEST_F(RivalMarkerFront, TheAttractOwnBoardIsSizeThreeHeldInTheRangeFullyOpaqueForever) {
    struct stCase {
        float scaleMax;
        float ownScale;
    };
    // The own size of 3 is cut to the sheet's largest size when that is 0.6, and fits unchanged
    // when it is 4.
    for (stCase const c : {stCase{0.6f, 0.6f}, stCase{4.0f, 3.0f}}) {
        // With a fade distance of 50 an ordinary board for a rival behind would lose its opacity
        // in two updates, so five are enough to show that these stay opaque.
        RivalMarkerWorld::WriteSheet(RivalMarkerWorld::FrontRow(c.scaleMax, 0.3f, 200.0f, 10.0f, 2.0f, 50.0f));
        clGame& game = world.game();
        game.m_entry[2].m_racing = false;  // the replay does not look at the racing flag
        game.m_info_play.fDistance[2] = 1100.0f;
        game.m_info_play.fDistance[RIVAL] = 1300.0f;  // 300 m apart, behind
        clAttractRivalMarkerFrontManager manager;
        for (int n = 0; n < 5; ++n) {
            manager.Update();
        }
        EXPECT_FLOAT_EQ(c.ownScale, manager.GetMarker(0)->GetScale()) << c.scaleMax;
        // The gap comes out positive although the rival is behind. It is also set at all, which
        // shows that the entry is updated without its racing flag.
        EXPECT_FLOAT_EQ(100.0f, manager.GetMarker(2)->GetRestDiff());
        EXPECT_FLOAT_EQ(300.0f, manager.GetMarker(RIVAL)->GetRestDiff());
        // 300 m is past the largest distance of 200, so the line overshoots and the minimum cuts
        // it: about 0.76 becomes 0.6, and about 5.95 becomes 4.
        EXPECT_FLOAT_EQ(std::min(c.scaleMax, 0.3f + (c.scaleMax - 0.3f) * 290.0f / 190.0f),
                        manager.GetMarker(RIVAL)->GetScale());
        for (int i = 0; i < clGame::ENTRY_COUNT; ++i) {
            EXPECT_EQ(1.0f, manager.GetMarker(i)->GetAlpha()) << i;
        }
    }
}

TEST(RivalMarkerFrontPictures, CabinetEntriesOfTheReplayShowTheFixedPictureTheOthersTheirPhotoSlots) {
    for (int i = 0; i < 11; ++i) {
        // Entries 0 to 3 share picture 591; from entry 4 on both tables agree, so entry 4 is slot
        // 1609 in either.
        EXPECT_EQ(i < 4 ? 591 : 1605 + i, clAttractRivalMarkerFrontManager::rival_img_id[i]) << i;
        EXPECT_EQ(1605 + i, clRivalMarkerFrontManager::rival_img_id[i]) << i;
    }
}

}  // namespace
