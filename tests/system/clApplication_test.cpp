/*
 * Drives the application through whole frames and checks what a frame services, how sequences end,
 * and how credits, the cabinet link and the clock are treated. A test hands a script to RunScript,
 * or launches a clScriptedSequence and calls Exec or Update itself; the script gets the frame
 * number, counted from 0, and returns false to end its sequence. The effects are then read from
 * counters and fields of the objects the application works on.
 */
#include "ApplicationFixture.h"

#include "common/clDateTime.h"
#include "common/clLocale.h"
#include "system/clPerformanceMonitor.h"

#include <string>
#include <vector>

namespace {

class Application : public ApplicationFixture {};

// The script returns false in frame 3, so turns 0, 1, 2 and 3 run. The frame of the last turn is
// still completed, which makes four updates and not three.
TEST_F(Application, ASequenceRunsOneTurnPerFrameAndItsIdIsReturned) {
    int frames = 0;
    emSeqId const id = RunScript([&](int frame) {
        frames = frame;
        if (frame == 3) {
            app()->SetNextSeqId(static_cast<emSeqId>(42));
            return false;
        }
        return true;
    });
    EXPECT_EQ(id, 42);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(game()->updates(), 4);
    // Every frame serviced sound, the link and the PIN exchange.
    EXPECT_EQ(nsAudio::clAudio::getInstance()->updates(), 4);
    EXPECT_EQ(net()->updates(), 4);
    // Reaped: the slot is free again.
    EXPECT_EQ(app()->GetFiberManager().GetMember(), 0);
}

TEST_F(Application, TheFrameLoopTimesTheWholeFrameItsTurnsItsDrawingAndItsSwap) {
    new clPerformanceMonitor();
    struct stFrame {
        double whole, update, draw, swap;
    };
    std::vector<stFrame> seen;
    RunScript([&seen](int frame) {
        // During a turn the figures of the frame before are complete.
        clPerformanceMonitor const& monitor = *clPerformanceMonitor::getInstance();
        // Frame 0 has no finished frame before it, so samples are taken in frames 1, 2 and 3,
        // which gives the three expected below.
        if (frame > 0) seen.push_back({monitor.LastTime(0), monitor.LastTime(1), monitor.LastTime(2), monitor.LastTime(4)});
        return frame < 3;
    });
    clPerformanceMonitor::destroyInstance();
    ASSERT_EQ(seen.size(), 3u);
    for (stFrame const& f : seen) {
        EXPECT_GT(f.update, 0.0);
        EXPECT_GT(f.draw, 0.0);
        EXPECT_GT(f.swap, 0.0);
        // The three parts lie inside the whole frame without overlapping, so their sum may fall
        // short of it but not exceed it.
        EXPECT_LE(f.update + f.draw + f.swap, f.whole);
    }
}

TEST_F(Application, AFiberDeadBeforeExecRunsNoFrameAndIsReaped) {
    clScriptedSequence::Script script = [](int) { return true; };
    auto* fiber = app()->GetFiberManager().Launch<clScriptedSequence>(&script);
    // The fiber dies before its first turn: Exec has to notice that before it runs a frame, and
    // still free the slot.
    fiber->Suspend();
    fiber->Kill();
    EXPECT_EQ(app()->Exec(fiber), SEQ_ID_NONE);
    EXPECT_EQ(game()->updates(), 0);
    EXPECT_EQ(app()->GetFiberManager().GetMember(), 0);
}

TEST_F(Application, TheEndOfASequenceDropsThePageCacheThroughTheCommandRunner) {
    RunScript([](int frame) { return frame < 1; });
    // After the two the cabinet link ran when the fixture made it.
    std::vector<std::string> const commands = recorder.commands();
    // ASSERT and not EXPECT, because commands[2] would lie outside a shorter vector.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[2], "su -c 'sysctl -w vm.drop_caches=3 > /dev/null'\n");
    EXPECT_TRUE(input()->isJoypadReset());
}

TEST_F(Application, WhileTheErrorScreenShowsFibersGetNoTurnsExceptInScene31) {
    int turns = 0;
    clScriptedSequence::Script script = [&](int) {
        ++turns;
        return true;
    };
    auto* fiber = app()->GetFiberManager().Launch<clScriptedSequence>(&script);
    drawError()->setError(5, 0);
    app()->Update();
    EXPECT_EQ(turns, 0);
    // The error stays set and just the scene changes, so the turn that follows is due to scene 31.
    game()->m_scene = 31;
    app()->Update();
    EXPECT_EQ(turns, 1);
    // The script refers to local variables, so the fiber is killed and then reaped by Exec before
    // they go out of scope.
    fiber->Kill();
    app()->Exec(fiber);
}

TEST_F(Application, InSyncModeASecondServicingWithinOneFramePeriodDoesNothing) {
    app()->SetUseSyncSystems(true);
    // Back-dating the last servicing makes the first call due; the second follows at once, inside
    // the same period, and the counters stay at 1.
    app()->m_last_sync_time = clApplication::Now() - 1.0;
    app()->SyncSystems();
    app()->SyncSystems();
    EXPECT_EQ(nsAudio::clAudio::getInstance()->updates(), 1);
    EXPECT_EQ(net()->updates(), 1);
}

TEST_F(Application, InSyncModeACreditSeenDuringALoadIsMarked) {
    app()->SetUseSyncSystems(true);
    app()->m_last_sync_time = clApplication::Now() - 1.0;
    coin()->addCoin(0, 1);
    app()->SyncSystems();
    EXPECT_EQ(app()->m_last_coin, 1);
    EXPECT_TRUE(app()->m_coin_changed_in_sync);
}

TEST_F(Application, WithoutSyncModeSyncSystemsServicesNothing) {
    // Back-dated as in the sync tests, so the zero below comes from the mode and not from a
    // servicing that was not yet due.
    app()->m_last_sync_time = clApplication::Now() - 1.0;
    app()->SyncSystems();
    EXPECT_EQ(nsAudio::clAudio::getInstance()->updates(), 0);
}

TEST_F(Application, SetCoinTakesTheCostOnlyForPaidKinds) {
    stScopedSaveTrees const saves;
    // Three credits at a cost of 1: kind 0 leaves 3, kind 1 leaves 2, and the same 2 must appear
    // in m_last_coin and in the saved file.
    coin()->setCost(clCoin::COST_PLAY, 1);
    coin()->addCoin(0, 3);
    app()->SetCoin(static_cast<emSeqId>(7), 0);
    EXPECT_EQ(coin()->getCoin(0), 3);
    app()->SetCoin(static_cast<emSeqId>(8), 1);
    EXPECT_EQ(coin()->getCoin(0), 2);
    EXPECT_TRUE(coin()->getcheckCoinFlag());
    EXPECT_EQ(app()->GetNextSeqId(), 8);
    EXPECT_EQ(app()->m_last_coin, 2);
    EXPECT_EQ(saves.CoinWord(0), 2) << "coin.bin holds the credits after the cost";
}

TEST_F(Application, CutNetAbandonsThePlayAndWithdrawsFromTheLink) {
    net()->setPlay(true);
    net()->setBattleEntry(true);
    net()->setBattlePcbBit(3);
    net()->setJoinAttractTitle(true);
    app()->CutNet();
    EXPECT_EQ(game()->clears(), 1);
    // Taken after CutNet; a copy made earlier would still hold the play and the battle entry set
    // above.
    clProtocolGameData const own = net()->getOwnGameData();
    EXPECT_FALSE(own.isPlay());
    EXPECT_TRUE(own.isSingle());
    EXPECT_FALSE(own.isBattleEntry());
    EXPECT_EQ(own.get8(clProtocolGameData::BATTLE_PCB_BIT), 0);
    EXPECT_FALSE(net()->getJoinAttractTitle(net()->getPcbId()));
}

TEST_F(Application, TheSeventeenthSequenceFindsNoSlotAndFailsLoudly) {
    clScriptedSequence::Script script = [](int) { return true; };
    // These sixteen fill the slots. One more raises an exception through either entry point
    // instead of handing back a null fiber.
    for (int i = 0; i < 16; ++i) {
        app()->CreateSequence<clScriptedSequence>(&script);
    }
    EXPECT_THROW(app()->CreateSequence<clScriptedSequence>(&script), std::runtime_error);
    EXPECT_THROW(app()->RunSequence<clScriptedSequence>(&script), std::runtime_error);
    app()->GetFiberManager().KillAll();
}

std::uint64_t ClockResetSeconds() {
    // 14610 days since 1970 (40 years with ten leap days) times 86400 seconds.
    return 1262304000u;  // 2010-01-01 00:00:00
}

TEST_F(Application, AClockResetTo2010IsStampedIntoTheTestModeOnce) {
    new clLocale();
    auto const previous = clLocale::SetSystemSecondsSource(&ClockResetSeconds);
    // The count is static and outlives a clLocale instance, so the test sets its own starting
    // point.
    clLocale::m_time_count = 0;
    app()->Update();
    EXPECT_EQ(testMode()->m_power_stamp.getYear(), 2010);
    EXPECT_EQ(testMode()->m_power_stamp.getDay(), 1);
    // A different date makes a second stamping visible: two more updates at the same clock reading
    // raise the count to 3 but must leave 2011 in place.
    testMode()->m_power_stamp = clDateTime(2011, 5, 6, 7, 8, 9, 0, 100);
    app()->Update();
    app()->Update();
    EXPECT_EQ(testMode()->m_power_stamp.getYear(), 2011);
    EXPECT_EQ(clLocale::m_time_count, 3);
    // The source is static too and would carry over into later tests, so it is put back. The next
    // update then reads the earlier source and the count falls to 0.
    clLocale::SetSystemSecondsSource(previous);
    app()->Update();
    EXPECT_EQ(clLocale::m_time_count, 0);
    clLocale::destroyInstance();
}

}  // namespace
