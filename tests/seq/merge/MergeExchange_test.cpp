// The merge fiber's exchange and judgement against a scripted partner: the pre-data that stop a
// merge early (nobody stores a player, nothing changed since the last merge), the target-list wait
// with its display states and its time-out, and the judgement that turns the lists into the plan
// the transfer walks.
#include "seq/merge/MergeFiberFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

using namespace nsMergeFiberTest;
using M = clSeqGhostMergeThread;

constexpr int PARTNER = 1;

clDateTime At(int seconds) { return clDateTime(2026, 5, 12, 10, seconds / 60 % 60, seconds % 60, 0, 0); }

stMergeJudgeData NonPinSummary(int course, int serial, clDateTime const& date) {
    stGhostNonPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, PARTNER);
    record.m_history.m_date = date;
    stMergeJudgeData summary;
    record.GetMergeJudgeData(summary);
    summary.setKind(stMergeJudgeData::KIND_NON_PIN);
    summary.setCourseIndex(course);
    return summary;
}

class MergeExchange : public MergeFiberTest {
protected:
    // An attract merge with the partner waiting at the party; the fiber takes it at once.
    M* StartAttract(bool hasGhost, clDateTime const& last, std::vector<stMergeJudgeData> const& list) {
        Partner(PARTNER, M::JOIN_ATTRACT_PARTY);
        M* const fiber = Launch(M::MODE_ATTRACT);
        onFrame = ExchangingPartner(*fiber, PARTNER, hasGhost, last, list);
        return fiber;
    }
    // Frames until the fiber's result is set or it reaches the transfer; the result then.
    int RunToTransferOrResult(M const& fiber, int limit) {
        RunUntil([&] { return fiber.m_result != M::RESULT_NONE || OwnMergeState() == M::JOIN_ATTRACT_WRITTEN; },
                 limit);
        return fiber.m_result;
    }
};

// ---- step 2: pre-data ----

struct stPreCase {
    char const* name;
    bool partnerHasGhost;
    bool lastMergeKnown;     // an earlier merge left both members' newest change
    bool partnerChanged;     // the partner's newest change differs from that one
    int result;              // after step 2; 0: the merge goes on to the lists
    int step;
};

std::ostream& operator<<(std::ostream& out, stPreCase const& c) { return out << c.name; }

class MergePreData : public MergeExchange, public ::testing::WithParamInterface<stPreCase> {};

TEST_P(MergePreData, StopsTheMergeOnlyWhenNobodyStoresAPlayerOrNothingChanged) {
    stPreCase const c = GetParam();
    clDateTime const partnerLast = At(30);
    M* const fiber = StartAttract(c.partnerHasGhost, partnerLast, {NonPinSummary(0, 5, partnerLast)});
    if (c.lastMergeKnown) {
        fiber->m_is_aft_time = {true, true, false, false};
        fiber->m_aft_time[OWN] = net->getMergePreLastTime(OWN);
        fiber->m_aft_time[PARTNER] = c.partnerChanged ? At(10) : partnerLast;
    }
    ASSERT_TRUE(RunUntil([&] { return fiber->m_result != M::RESULT_NONE || fiber->m_step > M::STEP_PRE_DATA; }, 400));
    EXPECT_EQ(c.result, fiber->m_result);
    EXPECT_EQ(c.step, fiber->m_step);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergePreData,
    ::testing::Values(stPreCase{"no member stores a player", false, false, false, M::RESULT_NO_PLAYERS, M::STEP_PRE_DATA},
                      stPreCase{"the partner stores players", true, false, false, M::RESULT_NONE, M::STEP_TARGET_LIST},
                      stPreCase{"nothing changed since the last merge", true, true, false, M::RESULT_NO_CHANGE,
                                M::STEP_PRE_DATA},
                      stPreCase{"the partner changed since the last merge", true, true, true, M::RESULT_NONE,
                                M::STEP_TARGET_LIST}),
    [](::testing::TestParamInfo<stPreCase> const& info) {
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(MergeExchange, APartnersPreDataThatNeverComesEndsTheMergeWithFiveAfter3600Frames) {
    Partner(PARTNER, M::JOIN_ATTRACT_PARTY);
    M* const fiber = Launch(M::MODE_ATTRACT);
    ASSERT_TRUE(RunUntil([&] { return fiber->m_step == M::STEP_PRE_DATA; }, 400));
    int const start = frames;
    ASSERT_TRUE(RunUntil([&] { return fiber->m_result != M::RESULT_NONE; }, 4000));
    EXPECT_EQ(M::RESULT_TIME_OUT, fiber->m_result);
    EXPECT_NEAR(3600, frames - start, 2);
}

// ---- step 7: target lists ----

TEST_F(MergeExchange, TheListWaitShowsWhoIsMissingAndTimesOutWithFiveAfter3600Frames) {
    Partner(PARTNER, M::JOIN_ATTRACT_PARTY);
    M* const fiber = Launch(M::MODE_ATTRACT);
    // Pre-data arrive and the partner follows to 43, but its list never comes.
    onFrame = [&] {
        if (fiber->m_step == M::STEP_PRE_DATA && !net->hasMergePreData(PARTNER)) {
            net->setMergePreDataForTest(PARTNER, true, At(30));
        }
        if (OwnMergeState() == M::JOIN_ATTRACT_PRE_DATA) Partner(PARTNER, M::JOIN_ATTRACT_PRE_DATA);
    };
    ASSERT_TRUE(RunUntil([&] { return fiber->m_step == M::STEP_TARGET_LIST; }, 400));
    int const start = frames;
    ASSERT_TRUE(RunUntil([&] { return frames - start == 10; }, 20));
    EXPECT_EQ((std::array<int, 4>{M::DISP_MEMBER, M::DISP_CHECKING, M::DISP_BLANK, M::DISP_BLANK}), fiber->m_list_disp);
    EXPECT_EQ(0, net->getMergeTargetSendCount(OWN));
    ASSERT_TRUE(RunUntil([&] { return fiber->m_result != M::RESULT_NONE; }, 4000));
    EXPECT_EQ(M::RESULT_TIME_OUT, fiber->m_result);
    EXPECT_NEAR(3600, frames - start, 2);
    EXPECT_EQ(M::DISP_NOT_MEMBER, fiber->m_list_disp[PARTNER]) << "its list never arrived";
    EXPECT_EQ(M::DISP_MEMBER, fiber->m_link_disp[PARTNER]);
}

// ---- step 8: judgement ----

TEST_F(MergeExchange, ThePartnersPlayersTheOwnStoreLacksBecomeThePlanWithTheOwnCabinetReceiving) {
    std::vector<stMergeJudgeData> const list{NonPinSummary(0, 5, At(30)), NonPinSummary(2, 6, At(20)),
                                             NonPinSummary(2, 7, At(40))};
    M* const fiber = StartAttract(true, At(40), list);
    ASSERT_EQ(M::RESULT_NONE, RunToTransferOrResult(*fiber, 800));
    ASSERT_EQ(3u, fiber->m_trans.size());
    // Course 0 first; within a course the newer first.
    std::vector<int> serials;
    for (auto const& entry : fiber->m_trans) {
        EXPECT_EQ(PARTNER, entry.second.m_send);
        EXPECT_EQ(1 << OWN, entry.second.m_recv);
        EXPECT_FALSE(entry.second.m_cut);
        serials.push_back(static_cast<int>(entry.first.m_id.m_serial.get()));
    }
    EXPECT_EQ((std::vector<int>{5, 7, 6}), serials);
    EXPECT_EQ(3, fiber->m_total_npl);
    EXPECT_EQ(3, fiber->m_recv_npl);
    EXPECT_EQ(0, fiber->m_send_total);
    EXPECT_EQ(0, net->getMergeTargetNeedSendCount(OWN)) << "the own cabinet sends nothing";
    EXPECT_NE(0u, fiber->m_plan_digest);
}

TEST_F(MergeExchange, ListsWithNothingToSendEndTheMergeWithTenAfterTheJudgementsSixtyFrames) {
    // The partner reports a player in its pre-data but its list is empty: no plan entry.
    M* const fiber = StartAttract(true, At(30), {});
    ASSERT_TRUE(RunUntil([&] { return fiber->m_step == M::STEP_JUDGE; }, 800));
    int const start = frames;
    ASSERT_TRUE(RunUntil([&] { return fiber->m_result != M::RESULT_NONE; }, 200));
    EXPECT_EQ(M::RESULT_NOTHING_TO_DO, fiber->m_result);
    EXPECT_NEAR(60, frames - start, 2);
    EXPECT_TRUE(fiber->m_trans.empty());
}

}  // namespace

// ---- steps 10 and 11: written data and after-data ----

namespace {

TEST_F(MergeExchange, AfterACompletedMergeTheNextOneWithUnchangedStoresEndsWithNine) {
    M* const fiber = StartAttract(true, At(40), OnePlayerList(PARTNER, At(40)));
    ASSERT_TRUE(RunUntil([&] { return fiber->m_result == M::RESULT_ATTRACT_DONE; }, 1000)) << fiber->m_step;
    EXPECT_EQ((std::array<bool, 4>{true, true, false, false}), fiber->m_is_aft_time);
    EXPECT_EQ(At(40), fiber->m_aft_time[PARTNER]);
    EXPECT_EQ(net->getMergeAftLastTime(OWN), fiber->m_aft_time[OWN]);
    // The partner decides the next merge first and reports the same newest change.
    Partner(PARTNER, M::JOIN_ATTRACT_DECIDED);
    ASSERT_TRUE(RunUntil([&] { return fiber->m_result == M::RESULT_NONE; }, 400));
    ASSERT_TRUE(RunUntil([&] { return fiber->m_result != M::RESULT_NONE; }, 400));
    EXPECT_EQ(M::RESULT_NO_CHANGE, fiber->m_result);
    EXPECT_EQ(M::STEP_PRE_DATA, fiber->m_step);
}

TEST_F(MergeExchange, ReceivedPlayersNeverWrittenEndTheWaitForThemWithFiveAfter3600Frames) {
    M* const fiber = StartAttract(true, At(40), OnePlayerList(PARTNER, At(40)));
    Game().m_merge_busy = 1;
    ASSERT_TRUE(RunUntil([&] { return fiber->m_step == M::STEP_WAIT_STACK; }, 1000));
    int const start = frames;
    ASSERT_TRUE(RunUntil([&] { return fiber->m_result != M::RESULT_NONE; }, 4000));
    EXPECT_EQ(M::RESULT_TIME_OUT, fiber->m_result);
    EXPECT_NEAR(3600, frames - start, 2);
    Game().m_merge_busy = 0;
}

TEST_F(MergeExchange, ReceivedPlayersWrittenOneEveryTwentyFramesAreWaitedForPast3600Frames) {
    M* const fiber = StartAttract(true, At(40), OnePlayerList(PARTNER, At(40)));
    // 300 packages, written one after another in 6000 frames.
    Game().m_merge_busy = 300;
    std::function<void()> const partner = onFrame;
    int start = -1;
    onFrame = [&] {
        partner();
        if (fiber->m_step == M::STEP_WAIT_STACK && start < 0) {
            start = frames;
        }
        if (start >= 0 && (frames - start) % 20 == 19 && Game().m_merge_busy > 0) {
            --Game().m_merge_busy;
        }
    };
    ASSERT_TRUE(RunUntil([&] { return fiber->m_result != M::RESULT_NONE; }, 8000)) << fiber->m_step;
    EXPECT_EQ(M::RESULT_ATTRACT_DONE, fiber->m_result);
    EXPECT_EQ(0, Game().m_merge_busy);
    EXPECT_GT(frames - start, 6000);
}

}  // namespace
