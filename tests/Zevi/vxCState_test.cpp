#include "Zevi/vxCState.h"

#include "common/emSeqId.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCRaceLink.h"
#include "Zevi/vxCTimeKeeper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vx::CState;
using vx::EPlayState;

constexpr float GOAL = 9845000.0f;   // mm
constexpr float REST = 152.0f;       // s
constexpr float FAST = 30000.0f;     // mm/s
constexpr int RIVAL_GRIDS[3] = {1, 2, 3};

// A race stepped in the engine's order: the state step, the reverse flag, then time keeping with
// the player's odometer on grid slot 0.
class Race : public ::testing::Test {
protected:
    void SetUp() override {
        vx::CElapse::SetFrameRate(60.0f);
        Start(false, 0);
    }

    void Start(bool battle, int linked) {
        float const odos[] = {0.0f, GOAL};
        float const times[] = {REST, 0.0f};
        keeper.Init(odos, times, 2, 8);
        vx::CRaceLink::Init(linked);
        CState::Init(!battle, vx::EPlayState_CountDown, &keeper, battle, 0, linked, RIVAL_GRIDS);
    }

    void Step(float odo, float speed = FAST, bool reversing = false) {
        CState::Exec(speed);
        CState::SetReverseFlag(reversing);
        keeper.RegistOdo(0, static_cast<int>(odo));
        keeper.DriveExtend();
        keeper.DriveGoal();
        keeper.DriveSplit(0);
        keeper.DriveTimer(CState::eState != vx::EPlayState_CountDown);
    }

    // Steps until the state changes (at most `limit` steps); returns the steps taken.
    int StepUntilChange(float odo, float speed, int limit, bool reversing = false) {
        EPlayState const start = CState::eState;
        int n = 0;
        while (CState::eState == start && n < limit) {
            Step(odo, speed, reversing);
            ++n;
        }
        return n;
    }

    void RunCountDown() {
        StepUntilChange(0.0f, 0.0f, 1000);
        ASSERT_EQ(CState::eState, vx::EPlayState_Run);
    }

    vx::CTimeKeeper keeper;
};

TEST_F(Race, CountDownRunGoalWaitAndGoalInSinglePlay) {
    EXPECT_FLOAT_EQ(CState::fTDec_Rest, REST);
    EXPECT_FLOAT_EQ(CState::fTDec_CountDown, 8.16f);
    // 8.16 s at 60 steps: the countdown reaches 0 in step 490 and Run follows in that step.
    EXPECT_EQ(StepUntilChange(0.0f, 0.0f, 1000), 490);
    EXPECT_EQ(CState::eState_, vx::EPlayState_CountDown);
    EXPECT_FLOAT_EQ(keeper.GetTimer(), 1.0f / 60.0f);  // the timer ran in Run's first step only

    Step(10000.0f);
    EXPECT_NEAR(CState::fTDec_Rest, REST - 1.0f / 60.0f, 1e-4f);
    // The goal is crossed half-way through a step: the goal time lies half a step after the
    // timer of the step before, and the split count says finished at once.
    float const timerBefore = keeper.GetTimer();
    keeper.RegistOdo(0, static_cast<int>(GOAL - 100.0f));
    CState::Exec(FAST);
    keeper.RegistOdo(0, static_cast<int>(GOAL + 100.0f));
    keeper.DriveGoal();
    keeper.DriveSplit(0);
    EXPECT_FLOAT_EQ(keeper.GetGoalTime(0), timerBefore + 0.5f / 60.0f);
    EXPECT_FLOAT_EQ(keeper.GetSplitTime(1), timerBefore + 0.5f / 60.0f);
    EXPECT_TRUE(CState::CheckFinishSelf());
    keeper.DriveTimer(true);
    EXPECT_EQ(CState::eState, vx::EPlayState_Run);
    Step(GOAL + 600.0f);
    EXPECT_EQ(CState::eState, vx::EPlayState_GoalWait);
    Step(GOAL + 1100.0f);
    EXPECT_EQ(CState::eState, vx::EPlayState_Goal);
    EXPECT_EQ(CState::eState_, vx::EPlayState_GoalWait);
    EXPECT_EQ(CState::eState_2, vx::EPlayState_Run);
    EXPECT_EQ(CState::GoalTimeList.nRankAry[0], 0);
    EXPECT_STREQ(CState::GetStateName(), "Goal");
    EXPECT_EQ(CState::GetExitSeqId(), SEQ_ID_NONE);
}

TEST_F(Race, CrossingTheGoalInTheStepTheTimeRunsOutWins) {
    RunCountDown();
    CState::fTDec_Rest = 0.1f;
    for (int i = 0; i < 5; ++i) {
        Step(GOAL - 10000.0f + i * 100.0f);
    }
    Step(GOAL + 500.0f);  // rest time now below one step
    CState::fTDec_Rest = 0.0f;
    Step(GOAL + 1000.0f);  // both rest 0 and finished: the later check, GoalWait, wins
    EXPECT_EQ(CState::eState, vx::EPlayState_GoalWait);
}

TEST_F(Race, TimeUpAfterTheCarRollsOutOrStops) {
    RunCountDown();
    CState::fTDec_Rest = 1.0f;
    EXPECT_NEAR(StepUntilChange(1000.0f, FAST, 200), 60, 1);  // 1 s, give or take rounding
    EXPECT_EQ(CState::eState, vx::EPlayState_SlowDown);
    EXPECT_FLOAT_EQ(CState::fTDec_Rest, 0.0f);
    // Still rolling fast: 3.5 s of roll-out, then StopWait, then TimeUp on the next step.
    EXPECT_NEAR(StepUntilChange(2000.0f, FAST, 400), 211, 1);
    EXPECT_EQ(CState::eState, vx::EPlayState_StopWait);
    Step(2000.0f);
    EXPECT_EQ(CState::eState, vx::EPlayState_TimeUp);

    Start(false, 0);
    RunCountDown();
    CState::fTDec_Rest = 0.01f;
    Step(1000.0f);
    ASSERT_EQ(CState::eState, vx::EPlayState_SlowDown);
    Step(1000.0f, 200.0f);  // below 1 km/h
    EXPECT_EQ(CState::eState, vx::EPlayState_StopWait);
}

TEST_F(Race, ReversingForFourSecondsRetiresOutsideBattleOnly) {
    RunCountDown();
    // 3.9 s held (the state step reads the flags of the steps before), one step free, then held
    // again: the three-step memory keeps the count going.
    for (int i = 0; i < 235; ++i) {
        Step(1000.0f, FAST, true);
    }
    EXPECT_NEAR(CState::fTInc_Reverse, 3.9f, 1e-3f);
    Step(1000.0f, FAST, false);
    EXPECT_NEAR(CState::fTInc_Reverse, 3.9f + 1.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(CState::GetRetireRestTime(), 0.1f - 1.0f / 60.0f, 1e-3f);
    int const more = StepUntilChange(1000.0f, FAST, 100, true);
    EXPECT_EQ(CState::eState, vx::EPlayState_Retire);
    EXPECT_NEAR(more, 5, 1);  // 0.1 s after the 3.9 s, counting the free step
    // Three free steps clear the memory and the count.
    Start(false, 0);
    RunCountDown();
    for (int i = 0; i < 60; ++i) {
        Step(1000.0f, FAST, true);
    }
    for (int i = 0; i < 4; ++i) {
        Step(1000.0f, FAST, false);
    }
    EXPECT_FLOAT_EQ(CState::fTInc_Reverse, 0.0f);

    Start(true, 1);
    RunCountDown();
    for (int i = 0; i < 600; ++i) {
        Step(1000.0f, FAST, true);
        ASSERT_FLOAT_EQ(CState::GetRetireRestTime(), 4.0f);
    }
    EXPECT_EQ(CState::eState, vx::EPlayState_Run);
}

TEST_F(Race, RankFixesFourTenthsOfASecondIntoGoalWaitAndGoal) {
    Start(true, 1);
    RunCountDown();
    Step(GOAL - 100.0f);
    Step(GOAL + 100.0f);
    Step(GOAL + 600.0f);
    ASSERT_EQ(CState::eState, vx::EPlayState_GoalWait);
    for (int i = 0; i < 23; ++i) {
        Step(GOAL + 1000.0f);
        ASSERT_FALSE(CState::CheckSelfRankFix()) << i;
    }
    Step(GOAL + 1000.0f);  // 0.4 s
    Step(GOAL + 1000.0f);
    EXPECT_TRUE(CState::CheckSelfRankFix());
    // The linked cabinet reports its goal: Goal, and the fix waits another 0.4 s.
    vx::CRaceLink::GetRecv(0)->eState = vx::EPlayState_Goal;
    Step(GOAL + 1000.0f);
    EXPECT_EQ(CState::eState, vx::EPlayState_Goal);
    EXPECT_FALSE(CState::CheckSelfRankFix());
}

TEST_F(Race, BattleWaitsForTheLinkedCabinetsAndEndsWhenTheirGoalTimesArrive) {
    Start(true, 2);
    RunCountDown();
    Step(GOAL - 100.0f);
    Step(GOAL + 100.0f);
    Step(GOAL + 600.0f);
    ASSERT_EQ(CState::eState, vx::EPlayState_GoalWait);
    float const own = keeper.GetGoalTime(0);
    EXPECT_FLOAT_EQ(CState::GoalTimeList.fTimeAry[0], own) << "the player's slot: this cabinet's measurement";
    for (int i = 0; i < 120; ++i) {
        Step(GOAL + 1000.0f);
    }
    EXPECT_EQ(CState::eState, vx::EPlayState_GoalWait);
    // This cabinet also measured the linked rivals of grid slots 1 and 2 crossing the line.
    for (int slot : {1, 2}) {
        keeper.RegistOdo(slot, static_cast<int>(GOAL - 100.0f));
        keeper.RegistOdo(slot, static_cast<int>(GOAL + 100.0f));
    }
    keeper.DriveGoal();
    ASSERT_LE(keeper.GetGoalTime(1), vx::CTimeKeeper::TIME_VALID);
    Step(GOAL + 1000.0f);
    EXPECT_EQ(CState::GoalTimeList.fTimeAry[1], vx::SGoalTimeList::NO_TIME)
        << "a rival's slot waits for the time its own cabinet measured";
    // Each cabinet's view of the others' cars does not count, only its measurement of its own.
    vx::CRaceLink::GetRecv(0)->fGoalTimeAry[0] = own + 50.0f;
    vx::CRaceLink::GetRecv(1)->fGoalTimeAry[1] = own + 60.0f;
    vx::CRaceLink::GetRecv(0)->fGoalTimeAry[1] = own - 2.0f;
    Step(GOAL + 1000.0f);
    EXPECT_FLOAT_EQ(CState::GoalTimeList.fTimeAry[0], own);
    EXPECT_FLOAT_EQ(CState::GoalTimeList.fTimeAry[1], own - 2.0f);
    EXPECT_EQ(CState::eState, vx::EPlayState_GoalWait) << "the rival of slot 2 has not reported yet";
    vx::CRaceLink::GetRecv(1)->fGoalTimeAry[2] = own + 3.0f;
    Step(GOAL + 1000.0f);
    EXPECT_EQ(CState::eState, vx::EPlayState_Goal);
    EXPECT_FLOAT_EQ(CState::GoalTimeList.fTimeAry[2], own + 3.0f);
    EXPECT_EQ(CState::GoalTimeList.nRankAry[1], 0) << "the fastest own measurement wins";
    EXPECT_EQ(CState::GoalTimeList.nRankAry[0], 1);
    EXPECT_EQ(CState::GoalTimeList.nRankAry[2], 2);
    // This cabinet's goal times go out in the finish record.
    EXPECT_FLOAT_EQ(vx::CRaceLink::GetSend()->fGoalTimeAry[0], own);
    EXPECT_EQ(vx::CRaceLink::GetSend()->fGoalTimeAry[5], vx::SRaceLinkRecord::NO_TIME);
}

// A linked target's goal time is the measurement of the cabinet that drives it.
TEST_F(Race, ALinkedTargetsGoalTimeComesFromTheCabinetThatDrivesIt) {
    Start(true, 1);
    CState::SetGoalTimeSource(4, 0);
    keeper.RegistOdo(4, static_cast<int>(GOAL - 100.0f));
    keeper.RegistOdo(4, static_cast<int>(GOAL + 100.0f));
    keeper.DriveGoal();
    Step(0.0f, 0.0f);
    EXPECT_EQ(CState::GoalTimeList.fTimeAry[4], vx::SGoalTimeList::NO_TIME);
    vx::CRaceLink::GetRecv(0)->fGoalTimeAry[4] = 140.0f;
    Step(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(CState::GoalTimeList.fTimeAry[4], 140.0f);
}

TEST_F(Race, ALostLinkEndsTheWaitWithTheBattleAbortedExit) {
    Start(true, 1);
    RunCountDown();
    CState::fTDec_Rest = 0.01f;
    Step(1000.0f);
    Step(1000.0f, 0.0f);
    ASSERT_EQ(CState::eState, vx::EPlayState_StopWait);
    // The linked cabinet's packets stopped while it was running: its last state stays Run.
    vx::CRaceLink::GetRecv(0)->eState = vx::EPlayState_Run;
    CState::fLinkWaitLimit = 2.0f;
    EXPECT_EQ(StepUntilChange(1000.0f, 0.0f, 1000), 121);
    EXPECT_EQ(CState::eState, vx::EPlayState_TimeUp);
    EXPECT_TRUE(CState::bLinkTimeOut);
    EXPECT_EQ(CState::GetExitSeqId(), SEQ_ID_BATTLE_ABORTED);
    // The default limit outlasts any race still running on the other cabinets.
    Start(true, 1);
    EXPECT_GT(CState::fLinkWaitLimit, REST + CState::SLOW_DOWN_TIME);
}

TEST(GoalTimeList, RanksByTimeKeepingSlotOrderForTiesAndUnfinishedLast) {
    vx::SGoalTimeList list;
    list.Reset();
    float const times[8] = {150.0f, 149.0f, vx::SGoalTimeList::NO_TIME, 150.0f,
                            vx::SGoalTimeList::NO_TIME, 148.5f, 150.0f, vx::SGoalTimeList::NO_TIME};
    for (int i = 0; i < 8; ++i) {
        list.fTimeAry[i] = times[i];
    }
    list.SetRank();
    int const expected[8] = {2, 1, 5, 3, 6, 0, 4, 7};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list.nRankAry[i], expected[i]) << i;
    }
}

TEST(TimeKeeper, TenMinutesAtSixtyStepsKeepAnExactTotal) {
    vx::CElapse::SetFrameRate(60.0f);
    vx::CTimeKeeper keeper;
    float const odos[] = {0.0f, 1e9f};
    float const times[] = {1000.0f, 0.0f};
    keeper.Init(odos, times, 2, 8);
    float naive = 0.0f;
    for (int i = 0; i < 36000; ++i) {
        keeper.DriveTimer(true);
        naive += vx::CElapse::fdT;
    }
    EXPECT_FLOAT_EQ(keeper.GetTimer(), 600.0f);
    EXPECT_GT(std::fabs(naive - 600.0f), 0.01f);  // what summing in float would have given
    keeper.DriveTimer(false);
    EXPECT_FLOAT_EQ(keeper.GetTimer(), 600.0f);
}

TEST(TimeKeeper, ExtensionsAtIntermediateLinesAndCheckedSlots) {
    vx::CElapse::SetFrameRate(60.0f);
    vx::CTimeKeeper keeper;
    float const odos[] = {0.0f, 5000000.0f, 9000000.0f};
    float const times[] = {100.0f, 30.0f, 0.0f};
    keeper.Init(odos, times, 3, 8);
    keeper.RegistOdo(3, 5000001);
    keeper.RegistOdo(8, 9999999);  // no such slot: ignored
    keeper.RegistOdo(-1, 9999999);
    keeper.DriveExtend();
    EXPECT_FLOAT_EQ(keeper.GetExtendTime(), 30.0f);
    EXPECT_FLOAT_EQ(keeper.GetExtendTime(), 0.0f);
    keeper.DriveExtend();  // the goal line never extends
    EXPECT_FLOAT_EQ(keeper.GetExtendTime(), 0.0f);
    keeper.DriveGoal();
    EXPECT_EQ(keeper.GetGoalTime(3), vx::CTimeKeeper::NO_TIME);
    EXPECT_FLOAT_EQ(vx::CTimeKeeper::Sub_GetLineCrossRate(100.0f, 100.0f, 50.0f), 0.0f);
    EXPECT_FLOAT_EQ(vx::CTimeKeeper::Sub_GetLineCrossRate(200.0f, 100.0f, 175.0f), 0.75f);
}

}  // namespace
