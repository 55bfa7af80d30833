/*
 * Checks the start grid, stage times and burn-out targets as a race setup would read them. The
 * stage tests go from a course to its stage detail, then to the stage's area list, and place a
 * slit at each start slot to compare it with the road edges. The grid tests prepare a grid and
 * read back its eight slots. Single play draws from the global random state, so those tests reseed
 * it before they compare results.
 */
#include "Zevi/vxSeq_Config.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxCBurnOutGrid.h"
#include "Zevi/vxCSlit.h"
#include "Zevi/vxRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(StageTables, EveryGridSlotStartsOnTheRoadOfEachCity) {
    vx::Init_AllArea();
    for (int course = enGameCourseId_Chicago; course <= enGameCourseId_NewYork; ++course) {
        vx::SStageDetail const detail = vx::GetStageDetail(static_cast<enGameCourseId>(course));
        // Stops the test on a mismatch, because eStage is the index into StageAry just below.
        ASSERT_EQ(detail.eStage, course);
        vx::CAreaProcessorLoop loop;
        loop.Init(vx::StageAry[detail.eStage].pAreaList);
        vx::SAreaData const* area = vx::StageAry[detail.eStage].pAreaList[0];
        geo::CVector2 poses[8];
        for (int slot = 0; slot < 8; ++slot) {
            vx::SStartOfs const ofs = vx::GetSeqStartOfs_Universal(slot);
            EXPECT_FLOAT_EQ(ofs.fSpeed, 0.0f);
            // A new slit for each slot keeps the position found for one slot from influencing the
            // next.
            vx::CSlit slit;
            slit.Init(loop);
            slit.SetFirst(area, detail.fStartOdo + ofs.fOdo, 0.0f, detail.fStartLat + ofs.fLat);
            EXPECT_NEAR(slit.fOdo, detail.fStartOdo + ofs.fOdo, 1.0f);
            // A car (2 m wide) on the slot stays between the road edges.
            EXPECT_GT(slit.fPX - 1000.0f, slit.fPXLeft) << course << " slot " << slot;
            EXPECT_LT(slit.fPX + 1000.0f, slit.fPXRight) << course << " slot " << slot;
            poses[slot] = slit.vPos;
        }
        for (int a = 0; a < 8; ++a) {
            for (int b = a + 1; b < 8; ++b) {
                // The 2000 units equal the 2 m car width used above, so cars on two slots cannot
                // share the same centre line and spot. Starting b at a + 1 compares each of the 28
                // pairs once.
                EXPECT_GT((poses[a] - poses[b]).Length(), 2000.0f) << a << " " << b;
            }
        }
        EXPECT_GT(detail.fGoalOdo, detail.fStartOdo);
    }
    EXPECT_EQ(vx::GetStageDetail(static_cast<enGameCourseId>(42)).eStage, vx::EStage_NONE);
}

// Slower laps give higher numbers, and the cases sit on the steps: in Chicago 145.9 gives 1 and
// 146.0 gives 2, while 169.2 and 200.0 both give 8. Without a course the lap value still yields a
// skill, 3.5 giving 4.
TEST(StageTables, PlayerSkillByLapTime) {
    struct Case {
        enGameCourseId course;
        float lap;
        int skill;
    } const cases[] = {
        {enGameCourseId_Chicago, 146.0f, 2},
        {enGameCourseId_Chicago, 145.9f, 1},
        {enGameCourseId_Chicago, 200.0f, 8},
        {enGameCourseId_Chicago, 169.2f, 8},
        {enGameCourseId_NewYork, 190.0f, 8},
        {enGameCourseId_NewYork, 189.9f, 7},
        {enGameCourseId_SanFrancisco, 150.0f, 5},
        {enGameCourseId_None, 3.5f, 4},
        {static_cast<enGameCourseId>(-3), 0.5f, 1},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(vx::GetPlayerSkill(c.course, c.lap), c.skill) << c.course << " " << c.lap;
    }
}

TEST(StageTables, SplitTimesGrantTheRestTimeAndKnowOnlyTheGoalLine) {
    // The goal odometer comes back as the second entry, while the 10000 passed last appears in
    // neither entry.
    vx::SSplitTime const single =
        vx::GetSplitTime(enGameMode_Single, vx::EStage_London, 0, false, 11158555.0f, 10000.0f);
    EXPECT_EQ(single.nCount, 2);
    EXPECT_FLOAT_EQ(single.fTimeAry[0], 172.0f);
    EXPECT_FLOAT_EQ(single.fTimeAry[1], 0.0f);
    EXPECT_FLOAT_EQ(single.fOdoAry[0], 0.0f);
    EXPECT_FLOAT_EQ(single.fOdoAry[1], 11158555.0f);
    EXPECT_FLOAT_EQ(
        vx::GetSplitTime(enGameMode_Battle, vx::EStage_Chicago, 0, false, 1.0f, 0.0f).fTimeAry[0],
        152.0f);
    for (int stage = 0; stage < 9; ++stage) {
        EXPECT_FLOAT_EQ(vx::GetSplitTime(enGameMode_TimeAttack, static_cast<vx::EStage>(stage), 0,
                                         false, 1.0f, 0.0f)
                            .fTimeAry[0],
                        1000.0f);
    }
}

TEST(BurnOutGrid, SinglePlayDrawsTwoTargetSlotsFromTheSharedRandomState) {
    vx::RandomGlobal::Reset(12345u);
    vx::CBurnOutGrid grid;
    grid.Prep(0, 0);
    int marked = 0;
    for (int slot = 0; slot < 8; ++slot) {
        if (grid.Get(slot)) {
            ++marked;
            EXPECT_TRUE(slot == 6 || slot == 5 || slot == 2 || slot == 1) << slot;
        }
    }
    EXPECT_EQ(marked, 2);
    // Going back to the same seed must reproduce the same two slots in a new grid.
    vx::RandomGlobal::Reset(12345u);
    vx::CBurnOutGrid again;
    again.Prep(0, 0);
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(grid.Get(slot), again.Get(slot));
    }
    // Over many draws every candidate pair turns up.
    bool seen[8] = {};
    // No reseeding here: each grid continues the random sequence, and seen collects the slots
    // marked so far.
    for (int i = 0; i < 200; ++i) {
        vx::CBurnOutGrid g;
        g.Prep(0, 0);
        for (int slot = 0; slot < 8; ++slot) {
            seen[slot] = seen[slot] || g.Get(slot);
        }
    }
    EXPECT_TRUE(seen[6] && seen[5] && seen[2] && seen[1]);
    EXPECT_FALSE(seen[0]);
    // The state is global, so the test's seed must not carry over into later tests.
    vx::RandomGlobal::Reset();
}

TEST(BurnOutGrid, BattleMarksTheSlotsBesideTheLinkedCars) {
    vx::CBurnOutGrid one;
    // A nonzero second argument gives fixed slots, so no seed is needed and all eight can be
    // compared exactly.
    one.Prep(1, 1);
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(one.Get(slot), slot == 0 || slot == 4) << slot;
    }
    vx::CBurnOutGrid two;
    two.Prep(9, 3);  // own slot clamped to 3
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(two.Get(slot), slot == 1 || slot == 0) << slot;
    }
}

}  // namespace
