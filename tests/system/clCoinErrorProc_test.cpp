// The coin error handler, driven by the emulated I/O board: a jammed coin mechanism or a stuck
// service switch in the attract states puts up the coin error screen, takes the cabinet out of
// linked play in order and, once cleared, restarts the flow.
#include "ApplicationFixture.h"
#include "EmulatedBoard.h"

#include "audio/SNDInterface.h"
#include "zvSound2/common/zvSound2Bus.h"
#include "game/clAtractGame.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// What leaving linked play publishes, in the order it is published.
std::vector<std::string> const LEAVE_LINKED_PLAY = {
    "play=0",            "single=1",          "battleEntry=0",          "battlePcbBit=0",   "battlePcbBitOld=0",
    "joinAttractSync=0", "joinAttractLoadSync=0", "joinAttractStart=0", "joinAttractEnd=0",
};

// The tests drive the coin error watcher one board tick per frame. The scripted fiber takes the
// place of the running flow: m_turns shows whether it still gets its turns, and IsKilled() whether
// the flow was told to restart.
class CoinError : public ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        // The game volume is in force, so that an applied attract volume shows on the switch bus.
        ASSERT_TRUE(nsAudio::SNDLoadVolumeCSVData());
        ASSERT_EQ(nsAudio::SNDSetMasterVolume(12, true), 0);
        new clAtractGame(0);
        ASSERT_TRUE(m_board.Start());
        // The attract level has a different value for each outcome: 0 while the coin error
        // silences the attract, 11 once this setting is taken over, and 1 where the handler leaves
        // the sound alone.
        testMode()->m_param[TM_VOL_ATTRACT] = 11;
        // Every published field is kept as "name=value" in the order it arrives, so one comparison
        // with LEAVE_LINKED_PLAY checks names, values and order together.
        net()->setOwnChangeObserverForTest([this](char const* field, int value) {
            m_changes.push_back(std::string(field) + "=" + std::to_string(value));
        });
        m_script = [this](int) {
            ++m_turns;
            return true;
        };
        // The fiber is handed the address of m_script. That member outlives it, because TearDown
        // ends the fiber before the fixture goes.
        m_fiber = app()->GetFiberManager().Launch<clScriptedSequence>(&m_script);
        ASSERT_NE(m_fiber, nullptr);
    }
    void TearDown() override {
        // A test in which the error clears in the attract has already had the fiber killed, so
        // Kill() is called just for one still running. Exec() follows in both cases.
        if (!m_fiber->IsKilled()) {
            m_fiber->Kill();
        }
        app()->Exec(m_fiber);
        clAtractGame::destroyInstance();
        // The observer captures this fixture, so it is taken off before the base class tears down
        // and the fixture is destroyed.
        net()->setOwnChangeObserverForTest(nullptr);
        ApplicationFixture::TearDown();
    }

    static int AttractLevel() { return nsAudio::clAudio::getInstance()->attractLevel(); }
    // The attract level drives the game/attract switch bus.
    static bool AttractApplied() {
        nsAudio::clAudio const* const audio = nsAudio::clAudio::getInstance();
        // Both halves are needed: the level alone can change without reaching the mixer. SetUp
        // puts the game volume in force, so this stays false until the attract volume is really
        // switched to the bus.
        return audio->volumeType() == nsAudio::VOLUME_TYPE_ATTRACT &&
               zvSound2BusGetVol(10) == static_cast<float>(audio->totalVolumeDecibel(audio->attractLevel()));
    }

    // Frames as the frame loop runs them, each after one board tick: the coin error watcher while
    // no other error screen is up, the error screen, then input, coins and the fibers' turns.
    void Frames(int count, int joinState) {
        for (int i = 0; i < count; ++i) {
            // The scene is written again before each frame, so the watcher sees joinState even if
            // the last frame's update moved the scene on.
            game()->m_scene = joinState;
            m_board.Tick();
            // The coin screen raises m_coin_shown and leaves m_show false. The watcher therefore
            // keeps running under its own screen and can notice that the error has cleared.
            if (!drawError()->m_show) {
                coinError()->update(m_fiber);
            }
            drawError()->update();
            app()->Update();
        }
    }
    // The condition stays on the board until it is set again. It reaches the game through later
    // ticks, which is why the tests run a few frames after each change.
    void Jam(bool on) { m_board.board().setCoinCondition(1, on ? 1 : 0); }
    void HoldService(bool on) { m_board.board().setSwitch(1, 0, 0x4000, on); }

    static clCoinErrorProc* coinError() { return clCoinErrorProc::getInstance(); }
    // Each wide character is cut to one char, which is enough for the plain ASCII texts compared
    // here.
    static std::string Narrow(std::wstring const& text) { return std::string(text.begin(), text.end()); }

    EmulatedBoard m_board;
    clScriptedSequence::Script m_script;
    clScriptedSequence* m_fiber = nullptr;
    int m_turns = 0;
    // The play and attract fields this cabinet published, in order ("play=0", ...).
    std::vector<std::string> m_changes;
};

TEST_F(CoinError, AJamInTheAttractShowsTheCoinScreenAndItsClearingRestartsTheFlow) {
    // These three values are set away from their restart state, so that the checks after the jam
    // can see them reset.
    game()->m_attract_flag[1] = true;
    clAtractGame::getInstance()->m_challengers = true;
    app()->m_attract_count = 2;
    Frames(3, 3);
    m_board.board().insertCoins(1, 1);
    Frames(3, 3);
    ASSERT_EQ(coin()->getCoin(0), 1);
    EXPECT_TRUE(app()->m_coin_inserted) << "a coin in the attract is announced with its sound";
    // Changes published before the jam are dropped; from here the list must hold the leaving
    // sequence exactly once, even after 30 more frames and the clearing.
    m_changes.clear();

    Jam(true);
    Frames(3, 3);
    ASSERT_TRUE(coinError()->m_active);
    EXPECT_EQ(coinError()->getErrorType(), 16u);
    EXPECT_TRUE(drawError()->m_coin_shown);
    EXPECT_FALSE(drawError()->m_show);
    EXPECT_EQ(Narrow(drawError()->getText()), "COIN ERROR1");
    EXPECT_EQ(Narrow(drawError()->getCode()), "E01");
    EXPECT_EQ(Narrow(drawError()->getCoinLine()), " ");
    EXPECT_EQ(drawError()->m_join_state, 3);
    EXPECT_EQ(m_changes, LEAVE_LINKED_PLAY);
    EXPECT_TRUE(app()->m_error_present);
    EXPECT_EQ(AttractLevel(), 0);
    EXPECT_TRUE(AttractApplied());

    int const turns = m_turns;
    // These two coins are counted by the board during the jam. With the one credited before, they
    // make the 3 expected at the end.
    m_board.board().insertCoins(1, 2);
    Frames(30, 3);
    EXPECT_EQ(m_turns, turns) << "no turns while the coin screen is up in the attract";
    EXPECT_GT(drawError()->getAngle(), 0.0f) << "the screen sways";
    EXPECT_FALSE(m_fiber->IsKilled());

    Jam(false);
    Frames(3, 3);
    EXPECT_FALSE(coinError()->m_active);
    EXPECT_FALSE(drawError()->m_coin_shown);
    EXPECT_TRUE(m_fiber->IsKilled());
    EXPECT_EQ(app()->GetNextSeqId(), SEQ_ID_COIN_ERROR_CLEARED);
    EXPECT_EQ(app()->m_attract_count, 0);
    EXPECT_FALSE(clAtractGame::getInstance()->m_challengers);
    EXPECT_FALSE(game()->m_attract_flag[1]) << "the attract loop restarts without its logo page";
    EXPECT_EQ(AttractLevel(), 11);
    EXPECT_TRUE(AttractApplied());
    EXPECT_EQ(coin()->getCoin(0), 3) << "the coins inserted during the jam are kept";
    EXPECT_EQ(m_changes, LEAVE_LINKED_PLAY) << "raised once";
}

TEST_F(CoinError, AStuckServiceSwitchShowsTheSecondCoinError) {
    HoldService(true);
    int frames = 0;
    // The limit of 700 only ends the loop if the error never comes. At 60 frames a second, ten
    // seconds are 600 frames, so the error has to appear between the two numbers.
    while (!coinError()->m_active && frames < 700) {
        Frames(1, 5);
        ++frames;
    }
    EXPECT_GT(frames, 600) << "a switch held for ten seconds is stuck";
    EXPECT_EQ(coinError()->getErrorType(), 17u);
    EXPECT_EQ(Narrow(drawError()->getText()), "COIN ERROR2");
    EXPECT_EQ(Narrow(drawError()->getCode()), "E02");
    EXPECT_EQ(coin()->getServiceOnly(0), 1) << "the press before it stuck counts";
    HoldService(false);
    Frames(70, 5);
    EXPECT_FALSE(coinError()->m_active);
    EXPECT_EQ(app()->GetNextSeqId(), SEQ_ID_COIN_ERROR_CLEARED);
    EXPECT_EQ(coin()->getServiceOnly(0), 1);
}

TEST_F(CoinError, AJamAndAStuckSwitchSeenTogetherShowTheSecondCoinErrorUntilBothClear) {
    // With the watcher on, the jam would be seen within a few frames and raise error 16 long
    // before the switch counts as stuck. Switched off until both are present, its first look finds
    // them together.
    coinError()->m_enable = false;
    HoldService(true);
    Jam(true);
    for (int frames = 0; !q7JvioGetServiceError() && frames < 700; ++frames) {
        Frames(1, 5);
    }
    coinError()->m_enable = true;
    Frames(1, 5);
    EXPECT_EQ(coinError()->getErrorType(), 17u);
    EXPECT_EQ(Narrow(drawError()->getText()), "COIN ERROR2");
    HoldService(false);
    Frames(70, 5);
    EXPECT_TRUE(coinError()->m_active) << "still jammed";
    Jam(false);
    Frames(3, 5);
    EXPECT_FALSE(coinError()->m_active);
}

TEST_F(CoinError, OnTheContinuingScreensTheErrorClearsWithoutRestartingTheFlow) {
    Frames(2, 29);
    Jam(true);
    Frames(3, 29);
    ASSERT_TRUE(coinError()->m_active);
    int const turns = m_turns;
    Frames(5, 29);
    // One turn for each of the five frames, in contrast to the attract, where the count stands
    // still.
    EXPECT_EQ(m_turns, turns + 5) << "these screens go on under the coin screen";
    // The level is neither lowered to 0 by the jam nor set to the 11 from SetUp.
    EXPECT_EQ(AttractLevel(), 1) << "the attract sound is left alone";
    EXPECT_FALSE(AttractApplied());
    Jam(false);
    Frames(3, 29);
    EXPECT_FALSE(coinError()->m_active);
    EXPECT_FALSE(drawError()->m_coin_shown);
    EXPECT_FALSE(m_fiber->IsKilled());
    EXPECT_EQ(app()->GetNextSeqId(), SEQ_ID_NONE);
}

TEST_F(CoinError, InARaceAJamShowsNothingAndItsCoinsWaitForTheJamToClear) {
    Frames(2, 21);
    Jam(true);
    m_board.board().insertCoins(1, 1);
    Frames(5, 21);
    EXPECT_FALSE(coinError()->m_active);
    EXPECT_FALSE(drawError()->m_coin_shown);
    // The credit is held back although the watcher shows nothing: coin counting looks at the jam
    // by itself and does not depend on the error screen.
    EXPECT_EQ(coin()->getCoin(0), 0);
    EXPECT_TRUE(m_changes.empty());
    Jam(false);
    Frames(3, 21);
    EXPECT_EQ(coin()->getCoin(0), 1);
}

TEST_F(CoinError, LeavingTheHandledScreensTakesTheCoinScreenDownWithoutSwitchingTheSound) {
    Jam(true);
    Frames(3, 3);
    ASSERT_TRUE(coinError()->m_active);
    // The mechanism is still jammed here; only the scene has changed. The screen goes and the
    // level returns to 11, but the bus is not switched and the fiber lives on, unlike when the
    // error clears in the attract.
    Frames(1, 12);
    EXPECT_FALSE(coinError()->m_active);
    EXPECT_FALSE(drawError()->m_coin_shown);
    EXPECT_EQ(AttractLevel(), 11);
    EXPECT_FALSE(AttractApplied());
    EXPECT_FALSE(m_fiber->IsKilled());
}

TEST_F(CoinError, ASwitchedOffWatcherDoesNothing) {
    coinError()->m_enable = false;
    Jam(true);
    Frames(5, 3);
    EXPECT_FALSE(coinError()->m_active);
    EXPECT_FALSE(drawError()->m_coin_shown);
    EXPECT_TRUE(m_changes.empty());
}

}  // namespace
