// The merge fiber against scripted partners: its idle state, the party of the boot and of the
// attract merge, the join-state waits with their settles and time-outs, the per-frame checks, the
// pause after a failed attract merge, the time slices and the counts published while it sends.
#include "seq/merge/MergeFiberFixture.h"

#include "system/clInputDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace nsMergeFiberTest;
using M = clSeqGhostMergeThread;

// The fiber with a script of its own operations in place of a step machine.
class clMergeProbe : public clSeqGhostMergeThread {
public:
    // Takes the place of the fiber's step machine, so the script runs on the fiber itself and may
    // call operations that yield. Once the script returns, the endless loop parks the fiber, and a
    // test can still read its members while further frames run.
    void Run(void*) {
        if (script) {
            script(*this);
        }
        done = true;
        while (true) {
            clSeqGhostMergeThread::Yield();
        }
    }
    // Has to be set between Launch and the first frame. With an empty script Run goes straight to
    // done, and the test's expectations would be judged without any operation having run.
    std::function<void(clMergeProbe&)> script;
    // Tells the test that the script has run to its end. It stays true afterwards, so RunUntil can
    // poll it once a frame.
    bool done = false;

    using clSeqGhostMergeThread::CheckFrame;
    using clSeqGhostMergeThread::DecideParty;
    using clSeqGhostMergeThread::EndMerge;
    using clSeqGhostMergeThread::SyncJoinState;
    using clSeqGhostMergeThread::TimerYield;
    using clSeqGhostMergeThread::WaitFrames;
    using clSeqGhostMergeThread::Yield;
};

class MergeFiber : public MergeFiberTest {};

// The mode-zero fiber is started and the boot fiber is not, and both have to stay at STEP_IDLE for
// 30 frames with their published state unchanged.
TEST_F(MergeFiber, AFiberOfModeZeroOnlyIdlesAndAnUnstartedOneWaits) {
    for (int mode : {M::MODE_NONE, M::MODE_BOOT}) {
        SCOPED_TRACE(mode);
        M* const fiber = Launch(mode, mode == M::MODE_NONE);
        int const published = OwnMergeState();
        EXPECT_EQ(mode == M::MODE_NONE ? 0 : M::JOIN_IDLE, published) << "Init prepares modes 1 and 2 only";
        for (int i = 0; i < 30; ++i) {
            Frame();
        }
        EXPECT_FALSE(fiber->IsKilled());
        EXPECT_EQ(M::STEP_IDLE, fiber->m_step);
        EXPECT_EQ(published, OwnMergeState());
        // Both passes share one fixture, with no TearDown between them, so the fiber is killed and
        // given two frames before the next one is launched.
        fiber->Kill();
        Frame();
        Frame();
    }
}

TEST_F(MergeFiber, InitPublishesTheIdleStateAndTheOwnPreDataAndEndMarksTheFiberFinished) {
    stGhostPinPlayerData player;
    player.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 3, 77);
    store->Save(player);
    // The 41 and the merging flag are stale values planted on purpose. The checks below can then
    // tell that Init overwrote them, which an untouched default would not show.
    net->setMergeJoinState(41);
    Game().m_merging = true;
    M* const fiber = Launch(M::MODE_ATTRACT, false);
    EXPECT_EQ(M::JOIN_IDLE, OwnMergeState());
    EXPECT_TRUE(fiber->m_is_first_attract);
    EXPECT_TRUE(net->getMergePreHasGhost(OWN));
    EXPECT_EQ(1, net->GetTargetListSize());
    EXPECT_EQ(-1, net->getMergeTargetSendCount(OWN));
    EXPECT_EQ(-1, net->getMergeTargetNeedSendCount(OWN));
    EXPECT_EQ(-1, net->getMergeBasePcbId());
    EXPECT_FALSE(Game().m_merging);

    // Stale values are planted a second time, now for End, because Init has already reset the
    // first ones and the checks after End would otherwise pass without it.
    net->setMergeJoinState(42);
    Game().m_merging = true;
    fiber->End();
    EXPECT_TRUE(fiber->m_is_finish);
    EXPECT_EQ(M::JOIN_IDLE, OwnMergeState());
    EXPECT_FALSE(Game().m_merging);
}

// ---- the boot party ----

struct stBootPartyCase {
    // The later state matters only when it differs from the first one; where both are equal,
    // setting it again at frame 69 changes nothing.
    char const* name;
    int partnerState;       // -1: not linked
    int partnerStateLater;  // after frame 69, so that the tenth poll (frame 70) sees it
    bool member;
    int result;
    int decidedFrame;       // the frame in which the own cabinet publishes 30
};

// The expected frames follow from the sum of the three phases. A party found at the first poll
// gives 61 + 60 = 121, and one found at the tenth gives 70 + 60 = 130. If no poll succeeds, the 59
// polls fill frames 61 to 119, the fiber goes on in frame 120 and publishes 30 in frame 180. A
// cabinet that is alone has nobody to poll for, so it is as quick as the first case.
TEST_F(MergeFiber, TheBootPartyTakesTheCabinetsAtTwentyNineOrThirtyWithinFiftyNinePolls) {
    // 60 settle frames, then the polls (one a frame from frame 61), 60 frames, 30 published.
    stBootPartyCase const cases[] = {
        {"a partner at 29 is a member at the first poll", 29, 29, true, M::RESULT_NO_PLAYERS, 121},
        {"a partner at 30 stops the polling at once", 30, 30, true, M::RESULT_NO_PLAYERS, 121},
        {"a partner reaching 29 late is polled until it does", 27, 29, true, M::RESULT_NO_PLAYERS, 130},
        {"a partner never at 29 is no member after 59 polls", 27, 27, false, M::RESULT_NO_PARTY, 180},
        {"alone", -1, -1, false, M::RESULT_NO_PARTY, 121},
    };
    for (stBootPartyCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework calls SetUp and TearDown once per test, not per case. Calling them
        // here gives each case a new network, store and frame count, which the absolute frame
        // numbers in the table rely on.
        TearDown();
        SetUp();
        if (c.partnerState >= 0) {
            Partner(1, c.partnerState);
        }
        M* const fiber = Launch(M::MODE_BOOT);
        // With a party the merge goes on to the pre-data, where nobody stores a player.
        std::function<void()> const exchange = ExchangingPartner(*fiber, 1, false, clDateTime(), {});
        // The hook runs after the fiber's turn in a frame, so a state set at frame 69 is first
        // seen by the fiber in frame 70. The exchange is played only for cases with a member, as
        // without a party the merge ends before the pre-data.
        onFrame = [&] {
            if (frames == 69 && c.partnerStateLater >= 0) {
                Partner(1, c.partnerStateLater);
            }
            if (c.member) exchange();
        };
        int decided = -1;
        // The condition doubles as a recorder. It notes the first frame in which 30 is published,
        // because the state has moved on to idle by the time the merge is finished and could not
        // be read afterwards.
        ASSERT_TRUE(RunUntil([&] {
            if (decided < 0 && OwnMergeState() == M::JOIN_BOOT_DECIDED) decided = frames;
            return fiber->m_is_finish;
        }, 400));
        EXPECT_EQ(c.decidedFrame, decided);
        EXPECT_EQ(c.member, fiber->m_party[1]);
        EXPECT_TRUE(fiber->m_party[OWN]) << "the own cabinet shows its own state";
        EXPECT_EQ(M::DISP_MEMBER, fiber->m_party_disp[OWN]);
        EXPECT_EQ(c.member ? M::DISP_MEMBER : M::DISP_NOT_MEMBER, fiber->m_party_disp[1]);
        EXPECT_EQ(M::DISP_NOT_MEMBER, fiber->m_party_disp[3]);
        EXPECT_EQ(c.result, fiber->m_result);
        EXPECT_EQ(c.member, fiber->m_is_time_count) << "the countdown starts only with a party";
        EXPECT_EQ(c.member ? M::MESSAGE_POWER : M::MESSAGE_NONE, fiber->m_message);
        EXPECT_EQ(M::JOIN_IDLE, OwnMergeState()) << "the boot merge ends idle";
        EXPECT_FALSE(clApplication::getInstance()->m_watch_block) << "the boot flag is off after the merge";
        // The hook belongs to the fixture and outlives this pass, while its lambda refers to the
        // case and to the local exchange. It has to be cleared before they go out of scope.
        onFrame = nullptr;
    }
}

// Plays the same switch twice, first during a merge and then after it, so that the flag is the
// difference between the two results.
TEST_F(MergeFiber, WhileABootMergeRunsTheBootFlagKeepsTheTestSwitchAway) {
    Partner(1, 29);
    clApplication::getInstance()->m_watch_block = false;
    auto* const probe = Launch<clMergeProbe>(M::MODE_BOOT);
    std::vector<bool> flags;
    // The script does by hand the part of a boot merge needed here. With m_is_check_party set, the
    // loss of the partner ends SyncJoinState early, and EndMerge then publishes the idle state.
    // The partner stays at 29, so the wait at JOIN_BOOT_PRE_DATA cannot be met.
    probe->script = [&](clMergeProbe& f) {
        f.DecideParty();
        f.m_is_check_party = true;
        f.m_time_count = M::COUNTDOWN_FRAMES;
        f.m_is_time_count = true;
        clApplication::getInstance()->m_watch_block = true;
        f.SyncJoinState(M::JOIN_BOOT_PRE_DATA, false);
        f.EndMerge();
    };
    ASSERT_TRUE(RunUntil([&] { return OwnMergeState() == M::JOIN_BOOT_PRE_DATA; }, 400));
    EXPECT_TRUE(clApplication::getInstance()->m_watch_block);
    // The board's test switch held for 20 frames, watched by the frame loop's test-mode watcher.
    clInputDevice::create();
    clInputDevice* const input = clInputDevice::getInstance();
    input->addDevice(clInputDevice::DEVICE_IO_BOARD);
    input->setScriptedButtons(clInputDevice::DEVICE_IO_BOARD, clInputDevice::BUTTON_TEST);
    // The input is updated before the watcher looks at it, so each call of the watcher works on
    // the buttons of the current frame.
    onFrame = [&] {
        input->update();
        clApplication::getInstance()->SeqMoveTestMode();
    };
    // The last part of this test shows that six updates are enough for the watcher to react when
    // the flag is off. Twenty without a next sequence therefore mean that the flag held it back,
    // not that the switch was held too briefly.
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    onFrame = nullptr;
    EXPECT_EQ(SEQ_ID_NONE, clApplication::getInstance()->GetNextSeqId()) << "no test mode during the merge";
    EXPECT_FALSE(probe->done) << "still waiting for the partner";
    input->setScriptedButtons(clInputDevice::DEVICE_IO_BOARD, 0);
    // The partner is switched off while the fiber waits for it: the party check ends the merge.
    Linked(1, false);
    // The limit of 5 frames tells the party check apart from the join-state time-out, which would
    // take 3600 frames.
    ASSERT_TRUE(RunUntil([&] { return probe->done; }, 5));
    EXPECT_EQ(M::RESULT_PARTNER_LOST, probe->m_result);
    EXPECT_EQ(M::JOIN_IDLE, OwnMergeState());
    EXPECT_FALSE(clApplication::getInstance()->m_watch_block);
    // Once the merge has ended, the same switch takes the cabinet to the test mode.
    input->setScriptedButtons(clInputDevice::DEVICE_IO_BOARD, clInputDevice::BUTTON_TEST);
    // Calls the input and the watcher directly instead of through Frame, since the fiber has
    // nothing left to do and the hook has been cleared.
    for (int i = 0; i < 6; ++i) {
        input->update();
        clApplication::getInstance()->SeqMoveTestMode();
    }
    EXPECT_EQ(SEQ_ID_TEST_MODE, clApplication::getInstance()->GetNextSeqId());
    // The input device is a singleton created by this test, so it is destroyed here and does not
    // carry its scripted button into the tests that follow.
    clInputDevice::destroyInstance();
}

// ---- the attract party ----

TEST_F(MergeFiber, TheFirstArrivalTakesAPartnerWaitingAtFortyOneAndDecidesAtOnce) {
    // The partner is at 41 before the fiber's first turn. That first look accepts a partner at 41,
    // whereas a cabinet already waiting needs a 42 or the maker logo, as the next two tests show.
    Partner(1, 41);
    M* const fiber = Launch(M::MODE_ATTRACT);
    ASSERT_TRUE(RunUntil([&] { return OwnMergeState() == M::JOIN_ATTRACT_DECIDED; }, 5));
    EXPECT_EQ(1, frames) << "decided in its first turn";
    EXPECT_TRUE(fiber->m_party[OWN]);
    EXPECT_TRUE(fiber->m_party[1]);
    EXPECT_FALSE(fiber->m_party[2]);
    EXPECT_FALSE(fiber->m_is_first_attract);
}

// At the first look the partner is still at 27, so the fiber goes to 41 and waits. A partner that
// reaches 41 later does not end this wait, and two such cabinets would face each other until the
// scene changes to the maker logo. Scene 6 is there to show that a change of scene alone is not
// enough.
TEST_F(MergeFiber, TwoCabinetsArrivingWhileNobodyWaitsWaitAtFortyOneUntilTheMakerLogoShowsAgain) {
    Partner(1, 27);
    Game().m_scene = 5;
    M* const fiber = Launch(M::MODE_ATTRACT);
    Frame();
    EXPECT_EQ(M::JOIN_ATTRACT_PARTY, OwnMergeState());
    Partner(1, 41);  // the partner arrives later and waits as well
    for (int i = 0; i < 200; ++i) {
        Frame();
    }
    EXPECT_EQ(M::JOIN_ATTRACT_PARTY, OwnMergeState()) << "no time-out at 41";
    Game().m_scene = 6;
    Frame();
    EXPECT_EQ(M::JOIN_ATTRACT_PARTY, OwnMergeState()) << "another page is no reason to look again";
    Game().m_scene = M::SCENE_MAKER_LOGO;
    Frame();
    EXPECT_EQ(M::JOIN_ATTRACT_DECIDED, OwnMergeState()) << "the maker logo looks again and finds the partner";
    EXPECT_TRUE(fiber->m_party[1]);
}

// The other way out of the wait at 41: a partner that has already decided pulls this cabinet along
// in the next frame, without any change of scene. The display row of cabinet 2 goes from checking
// to member, while the unlinked cabinet 1 stays a non-member throughout.
TEST_F(MergeFiber, AWaitingCabinetDecidesWhenAPartnerShowsFortyTwo) {
    Partner(2, 27);
    M* const fiber = Launch(M::MODE_ATTRACT);
    Frame();
    EXPECT_EQ(M::JOIN_ATTRACT_PARTY, OwnMergeState());
    EXPECT_EQ(M::DISP_CHECKING, fiber->m_party_disp[2]) << "linked, not yet waiting";
    EXPECT_EQ(M::DISP_NOT_MEMBER, fiber->m_party_disp[1]) << "not linked";
    Partner(2, 42);
    Frame();
    EXPECT_EQ(M::JOIN_ATTRACT_DECIDED, OwnMergeState());
    EXPECT_TRUE(fiber->m_party[2]);
    EXPECT_EQ(M::DISP_NOT_MEMBER, fiber->m_party_disp[1]);
    EXPECT_EQ(M::DISP_MEMBER, fiber->m_party_disp[2]);
}

TEST_F(MergeFiber, APartnerLostDuringTheAttractWaitPausesOneHundredTwentyFramesAndDecidesAnew) {
    Partner(1, 41);
    M* const fiber = Launch(M::MODE_ATTRACT);
    // Decided; the partner exchanges a plan with it and the merge waits at 49 until it is lost.
    clDateTime const saved(2026, 5, 12, 10, 0, 0, 0, 0);
    std::function<void()> const exchange = ExchangingPartner(*fiber, 1, true, saved, OnePlayerList(1, saved));
    // The partner is set back to 42 after the exchange has run, so that this state is the one that
    // counts. It keeps the fiber waiting at 49, yet 42 is still inside the attract range, so the
    // lost link is what ends the merge.
    onFrame = [&] {
        exchange();
        if (OwnMergeState() == M::JOIN_ATTRACT_WRITTEN) Partner(1, 42);
    };
    ASSERT_TRUE(RunUntil([&] { return OwnMergeState() == M::JOIN_ATTRACT_WRITTEN; }, 600));
    onFrame = nullptr;
    Linked(1, false);
    ASSERT_TRUE(RunUntil([&] { return fiber->m_result != M::RESULT_NONE; }, 3));
    EXPECT_EQ(M::RESULT_PARTNER_LOST, fiber->m_result);
    // The pause is measured from the frame in which the failure was seen. Idle is published 1 + 60
    // = 61 frames later and 41 after another 60, which gives 121. The result is back to
    // RESULT_NONE by then, so the new attempt starts without the old failure.
    int const failed = frames;
    ASSERT_TRUE(RunUntil([&] { return OwnMergeState() == M::JOIN_IDLE; }, 200));
    EXPECT_EQ(failed + 61, frames) << "one yield back in the step machine, then 60 frames";
    ASSERT_TRUE(RunUntil([&] { return OwnMergeState() == M::JOIN_ATTRACT_PARTY; }, 200));
    EXPECT_EQ(failed + 121, frames) << "120 frames of pause in all";
    EXPECT_EQ(M::RESULT_NONE, fiber->m_result);
}

TEST_F(MergeFiber, APartnerThatLeavesTheAttractRangeEndsTheMergeWithFourAndACompletedOneWithEleven) {
    Partner(1, 41);
    M* const fiber = Launch(M::MODE_ATTRACT);
    // The partner stores one non-PIN player the own empty store lacks: every merge has work.
    clDateTime const saved(2026, 5, 12, 10, 0, 0, 0, 0);
    std::function<void()> const exchange = ExchangingPartner(*fiber, 1, true, saved, OnePlayerList(1, saved));
    // Once the own cabinet shows 49 the partner is put at 49 as well, which meets the wait and
    // lets this first merge complete. The second merge below leaves this out on purpose, so that
    // the fiber is held at 49.
    onFrame = [&] {
        exchange();
        if (OwnMergeState() == M::JOIN_ATTRACT_WRITTEN) Partner(1, M::JOIN_ATTRACT_WRITTEN);
    };
    std::vector<int> results;
    ASSERT_TRUE(RunUntil([&] {
        if (results.empty() || results.back() != fiber->m_result) results.push_back(fiber->m_result);
        return fiber->m_result == M::RESULT_ATTRACT_DONE;
    }, 1200));
    onFrame = nullptr;
    // The next merge: the partner has decided first; then it goes idle (27) while the fiber waits
    // at 49.
    Partner(1, 42);
    ASSERT_TRUE(RunUntil([&] { return OwnMergeState() == M::JOIN_IDLE; }, 400)) << "the pause prepares anew";
    // The partner's store changed since: the next merge has work again.
    clDateTime const later(2026, 5, 12, 11, 0, 0, 0, 0);
    onFrame = ExchangingPartner(*fiber, 1, true, later, OnePlayerList(1, later));
    ASSERT_TRUE(RunUntil([&] { return OwnMergeState() == M::JOIN_ATTRACT_WRITTEN; }, 1200));
    onFrame = nullptr;
    // The partner stays linked but shows 27, which lies outside the attract range. That gives
    // RESULT_PARTNER_LEFT, where a broken link would give RESULT_PARTNER_LOST.
    Partner(1, M::JOIN_IDLE);
    ASSERT_TRUE(RunUntil([&] { return fiber->m_result != M::RESULT_NONE; }, 3));
    EXPECT_EQ(M::RESULT_PARTNER_LEFT, fiber->m_result);
}

// ---- join-state waits, frame counts and the countdown ----

struct stRateCase {
    int rate;
    int settleYields;
    int timeOutYields;
};

TEST_F(MergeFiber, WaitsCountFramesAtSixtyPerSecondWhateverTheFrameRate) {
    for (stRateCase const c : {stRateCase{60, 60, 3600}, stRateCase{30, 30, 1800}}) {
        SCOPED_TRACE(c.rate);
        TearDown();
        SetUp();
        clAppSystem::getInstance()->setFrameRate(c.rate);
        Partner(1, M::JOIN_BOOT_PRE_DATA);
        auto* const probe = Launch<clMergeProbe>(M::MODE_BOOT);
        // The script does not call DecideParty, so the party is filled in by hand with the own
        // cabinet and cabinet 1. SyncJoinState then has a partner to wait for.
        probe->m_party = {true, true, false, false};
        int settled = -1;
        // The partner stays at JOIN_BOOT_PRE_DATA. The first wait is met at once and costs the
        // settle alone, and the second runs into its time-out. The total is 60 + 3600 = 3660
        // frames at 60 per second and 30 + 1800 = 1830 at 30.
        probe->script = [&](clMergeProbe& f) {
            f.SyncJoinState(M::JOIN_BOOT_PRE_DATA, false);  // the partner is there already: settle only
            settled = frames;
            f.SyncJoinState(M::JOIN_BOOT_LISTS, false);     // the partner never comes
        };
        ASSERT_TRUE(RunUntil([&] { return probe->done; }, 5000));
        EXPECT_EQ(c.settleYields, settled);
        EXPECT_EQ(M::RESULT_TIME_OUT, probe->m_result);
        EXPECT_EQ(c.settleYields + c.timeOutYields, frames) << "the 3600-frame time-out, yield by yield";
    }
}

TEST_F(MergeFiber, TheBootCountdownRunsEighteenThousandFramesThatIsThreeHundredSecondsAtThirtyPerSecond) {
    clAppSystem::getInstance()->setFrameRate(30);
    Partner(1, 29);
    auto* const probe = Launch<clMergeProbe>(M::MODE_BOOT);
    probe->m_party = {true, true, false, false};
    std::vector<float> shown;
    probe->script = [&](clMergeProbe& f) {
        f.m_is_check_party = true;
        f.m_time_count = M::COUNTDOWN_FRAMES;
        f.m_is_time_count = true;
        // With the time-out left on, this wait would end after 1800 yields at this rate, long
        // before the countdown is through its 9000.
        f.SyncJoinState(M::JOIN_BOOT_TRANSFER, true);  // without time-out: only the countdown ends it
    };
    onFrame = [&] { shown.push_back(probe->m_disp_time); };
    ASSERT_TRUE(RunUntil([&] { return probe->done; }, 20000));
    EXPECT_EQ(M::RESULT_COUNTDOWN, probe->m_result);
    EXPECT_EQ(9000, frames) << "9000 frames at 30 per second are 300 seconds";
    ASSERT_GE(shown.size(), 2u);
    // One frame at 30 per second takes 2 off the 18000. The text cuts the hundredths instead of
    // rounding them: 17998 / 60 is 299.966..., shown as 299:96.
    EXPECT_FLOAT_EQ(17998.0f, shown[0]);
    EXPECT_EQ("299:96", M::TimeText(shown[0]));
    EXPECT_EQ(0.0f, shown.back());
}

// The table probes both edges of the ranges, 28 to 39 for the boot merge and 40 to 51 for the
// attract merge. The last two cases show that the order of the cabinets decides and not the kind
// of failure: cabinet 2 gives the result even though cabinet 3 fails in the other way.
TEST_F(MergeFiber, ThePartyCheckNamesTheFirstFailingCabinet) {
    struct stCase {
        char const* name;
        bool linked2;
        int state2;
        bool linked3;
        int state3;
        int mode;
        int result;
    };
    stCase const cases[] = {
        {"both in the boot range", true, 28, true, 39, M::MODE_BOOT, M::RESULT_NONE},
        {"idle is out of the boot range", true, 27, true, 35, M::MODE_BOOT, M::RESULT_PARTNER_LEFT},
        {"40 is out of the boot range", true, 35, true, 40, M::MODE_BOOT, M::RESULT_PARTNER_LEFT},
        {"both in the attract range", true, 40, true, 51, M::MODE_ATTRACT, M::RESULT_NONE},
        {"39 is out of the attract range", true, 39, true, 45, M::MODE_ATTRACT, M::RESULT_PARTNER_LEFT},
        {"a lost cabinet before one out of range", false, 45, true, 27, M::MODE_ATTRACT, M::RESULT_PARTNER_LOST},
        {"the first failing cabinet decides", true, 52, false, 45, M::MODE_ATTRACT, M::RESULT_PARTNER_LEFT},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Partner(2, c.state2);
        Partner(3, c.state3);
        // The link is set after the state because Partner also makes the cabinet a linked one. In
        // the reverse order the cases with a lost cabinet would find it linked again.
        Linked(2, c.linked2);
        Linked(3, c.linked3);
        auto* const probe = Launch<clMergeProbe>(c.mode);
        // Cabinet 1 is not linked and is left out of the party, so the cases that expect
        // RESULT_NONE also show that a cabinet outside the party cannot fail the check.
        probe->m_party = {true, false, true, true};
        probe->m_is_check_party = true;
        // Starts as false so that the cases expecting success depend on CheckFrame having really
        // returned true.
        bool ok = false;
        probe->script = [&](clMergeProbe& f) { ok = f.CheckFrame(); };
        ASSERT_TRUE(RunUntil([&] { return probe->done; }, 3));
        EXPECT_EQ(c.result, probe->m_result);
        EXPECT_EQ(c.result == M::RESULT_NONE, ok);
    }
}

// ---- time slices and the counts of the transfer ----

// Each reading of the clock: 1/1024 s of work (exact in binary, so the slices are exact too).
double g_clock = 0.0;
double StepClock() {
    g_clock += 1.0 / 1024.0;
    return g_clock;
}

// A yield comes with the first reading beyond the slice: 9/1024 s is past 1/120 s while 8/1024 s
// is not, and 16/1024 s is past 0.015 s while 15/1024 s is not. The second reading of a yielding
// call starts the next slice, so the distance between yields stays at 9 or 16 calls.
TEST_F(MergeFiber, LongWorkYieldsOnceItsSliceOfTheClockIsUsed) {
    struct stSliceCase {
        int mode;
        int callsPerYield;  // 1/120 s is 8.5 readings, 0.015 s is 15.4
    };
    // One reading per call that does not yield, two per call that does.
    for (stSliceCase const c : {stSliceCase{M::MODE_ATTRACT, 9}, stSliceCase{M::MODE_BOOT, 16}}) {
        SCOPED_TRACE(c.mode);
        TearDown();
        SetUp();
        g_clock = 0.0;
        M::SetClockFunction(&StepClock);
        auto* const probe = Launch<clMergeProbe>(c.mode);
        std::vector<int> yieldedAt;
        probe->script = [&](clMergeProbe& f) {
            // Takes the clock's value without calling StepClock. A reading here would move the
            // clock on by one step and the first yield would come a call early.
            f.m_yield_time = g_clock;
            for (int call = 1; call <= 100; ++call) {
                if (f.TimerYield()) yieldedAt.push_back(call);
            }
        };
        ASSERT_TRUE(RunUntil([&] { return probe->done; }, 100));
        ASSERT_GE(yieldedAt.size(), 3u);
        EXPECT_EQ(c.callsPerYield, yieldedAt[0]);
        // Measured between two later yields, this checks that the slice is restarted after a yield
        // and not just that the first one has the right length.
        EXPECT_EQ(c.callsPerYield, yieldedAt[2] - yieldedAt[1]);
        // The 100 calls hold 11 yields in attract mode and 6 in boot mode. The added frame is the
        // turn after the last yield, in which the script finishes, so the totals are 12 and 7
        // frames.
        EXPECT_EQ(static_cast<int>(yieldedAt.size()) + 1, frames) << "one frame per slice";
    }
}

TEST_F(MergeFiber, EveryYieldOfTheTransferPublishesTheSixDisplayCounts) {
    for (int serial = 1; serial <= 2; ++serial) {
        stGhostPinPlayerData player;
        player.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 77);
        store->Save(player);
    }
    stGhostNonPinPlayerData npl;
    npl.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 1, 0);
    store->Save(npl, 2);
    auto* const probe = Launch<clMergeProbe>(M::MODE_ATTRACT);
    probe->script = [](clMergeProbe& f) {
        f.m_sent_pin = 3;
        f.m_sent_npl = 4;
        f.Yield();  // not in the transfer: nothing published
        f.m_step = M::STEP_TRANSFER;
        f.Yield();
    };
    // The first frame ends in the yield before STEP_TRANSFER and leaves the published counts at
    // zero. The second frame sets the step and ends in the yield that publishes.
    Frame();
    EXPECT_EQ((std::array<int32_t, 6>{}), net->GetMergeDispTargetCounts(OWN).counts);
    Frame();
    // The counts are two groups of three, PIN players first. In each group the first is the number
    // sent and the third the number in the own store, here 2 PIN players and 1 non-PIN player.
    EXPECT_EQ((std::array<int32_t, 6>{3, 0, 2, 4, 0, 1}), net->GetMergeDispTargetCounts(OWN).counts);
    probe->m_total_pin = 12;
    probe->m_total_npl = 34;
    // The totals 12 and 34 are set after the last frame and still appear, so CountsText takes them
    // from the fiber itself and the rest from the published counts. PIN numbers have four digits
    // and the others three.
    EXPECT_EQ("0003.0000/0002.0012 004.000/001.034", probe->CountsText(OWN));
}

TEST(MergeScreenTexts, RowsMessagesAndTimeAreTheScreensTexts) {
    EXPECT_EQ(" ", M::PartyText(M::DISP_BLANK));
    EXPECT_EQ("CHEKING...", M::PartyText(M::DISP_CHECKING));
    EXPECT_EQ("MERGE OK", M::PartyText(M::DISP_MEMBER));
    EXPECT_EQ("MERGE NG", M::PartyText(M::DISP_NOT_MEMBER));
    EXPECT_STREQ(" ", M::MessageText(M::MESSAGE_NONE));
    EXPECT_STREQ("Press VIEW CHANGE to skip.", M::MessageText(M::MESSAGE_SKIP));
    EXPECT_STREQ("Data merging, TEST MODE unavailable.\nPlease do not turn off the power.", M::MessageText(M::MESSAGE_POWER));
    struct stTime {
        float frames;
        char const* text;
    };
    // The time is in frames at 60 per second and is shown as seconds and hundredths: 90 frames are
    // 1.5 s, and 59 are 0.983 s, cut to 98. A negative time is shown as zero.
    for (stTime const t : {stTime{18000.0f, "300:00"}, stTime{90.0f, "001:50"}, stTime{59.0f, "000:98"},
                           stTime{-5.0f, "000:00"}, stTime{0.0f, "000:00"}}) {
        EXPECT_EQ(t.text, M::TimeText(t.frames)) << t.frames;
    }
}

}  // namespace
