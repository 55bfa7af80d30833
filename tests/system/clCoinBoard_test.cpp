// Coins inserted at the emulated I/O board, read by board support tick by tick, become credits and
// bookkeeping exactly once each, also when the board is re-initialised or reconnects.
#include "EmulatedBoard.h"

#include "audio/SNDInterface.h"
#include "game/clGame.h"
#include "system/clCoin.h"
#include "support/OfflineSoundFront.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <termios.h>

namespace {

class CoinsAtTheBoard : public ::testing::Test {
protected:
    void SetUp() override {
        new clTestMode();
        new clGame();
        clGame::getInstance()->m_scene = 12;
        ASSERT_TRUE(m_board.Start());
        m_board.Tick(2);
        new clCoin();
    }
    void TearDown() override {
        clCoin::destroyInstance();
        clGame::destroyInstance();
        clTestMode::destroyInstance();
    }

    // Ticks and frames in step, as the board thread and the frame loop run them.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            m_board.Tick();
            coin()->update();
            m_sounds.Poll();
        }
    }
    void Insert(int coins) { m_board.board().insertCoins(1, coins); }
    static clCoin* coin() { return clCoin::getInstance(); }
    static int Booked() { return clTestMode::getInstance()->m_param[TM_TOTAL_COIN]; }

    EmulatedBoard m_board;
    OfflineSoundFront m_front;
    OneshotWatch m_sounds;
};

TEST_F(CoinsAtTheBoard, EachCoinIsCreditedAndBookedOnceWithItsOwnSound) {
    Run(3);
    Insert(1);
    Run(4);
    Insert(2);
    Run(60);
    EXPECT_EQ(coin()->getCoin(0), 3);
    EXPECT_EQ(coin()->getTotalCoin(0), 3);
    EXPECT_EQ(Booked(), 3);
    EXPECT_EQ(m_sounds.started(), 3);
    EXPECT_EQ(m_sounds.last(), nsAudio::ONESHOT_CREDIT);
    Run(10);
    EXPECT_EQ(coin()->getCoin(0), 3);
}

TEST_F(CoinsAtTheBoard, CoinsCountedWhileTheMechanismIsJammedAreCreditedWhenItClears) {
    Run(3);
    m_board.board().setCoinCondition(1, 1);
    Run(3);
    EXPECT_EQ(coin()->getError(0), clCoin::ERROR_JAM);
    Insert(2);
    Run(5);
    EXPECT_EQ(coin()->getCoin(0), 0);
    m_board.board().setCoinCondition(1, 0);
    Run(5);
    EXPECT_EQ(coin()->getError(0), clCoin::ERROR_NONE);
    EXPECT_EQ(coin()->getCoin(0), 2);
    EXPECT_EQ(Booked(), 2);
}

TEST_F(CoinsAtTheBoard, ReinitialisationNeitherRepeatsNorLosesCoins) {
    Run(3);
    Insert(4);
    Run(5);
    ASSERT_EQ(coin()->getCoin(0), 4);
    // The re-initialisation resets the board: its counter starts again from zero, and a coin
    // lands before the game reads the counter again.
    m_board.Reinitialise();
    ASSERT_EQ(m_board.board().coins(1), 0);
    Insert(1);
    Run(5);
    EXPECT_EQ(coin()->getCoin(0), 5);
    Insert(2);
    Run(5);
    EXPECT_EQ(coin()->getCoin(0), 7);
    EXPECT_EQ(coin()->getTotalCoin(0), 7);
    EXPECT_EQ(Booked(), 7);
}

TEST_F(CoinsAtTheBoard, AfterAReinitialisationTheCoinsCountedSinceAreCreditedUpToALimit) {
    struct stCase {
        int before, since;
        bool firstAnswerLost;  // the coins came in before the board's first good answer
        int credited;
    };
    stCase const cases[] = {
        {120, 3, false, 3},
        {5, 1, true, 1},
        {60, 7, true, 7},
        {200, clCoin::MAX_COINS_AFTER_RESTART + 30, true, clCoin::MAX_COINS_AFTER_RESTART},
    };
    int expected = 0;
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.before);
        Insert(c.before);
        Run(3);
        expected += c.before;
        ASSERT_EQ(coin()->getCoin(0), expected);
        m_board.Reinitialise();
        ASSERT_EQ(m_board.board().coins(1), 0);
        Insert(c.since);
        if (c.firstAnswerLost) {
            tcflush(q7jvio_info.fd, TCIFLUSH);  // the answer sampled before the coins is lost
        }
        Run(3);
        expected += c.credited;
        EXPECT_EQ(coin()->getCoin(0), expected);
        Insert(1);
        Run(3);
        expected += 1;
        EXPECT_EQ(coin()->getCoin(0), expected) << "later coins count one each";
    }
}

TEST_F(CoinsAtTheBoard, AReconnectedBoardNeitherRepeatsNorLosesCoins) {
    Run(3);
    Insert(3);
    Run(5);
    ASSERT_EQ(coin()->getCoin(0), 3);
    int const resets = m_board.board().resets();
    m_board.board().setSilent(true);
    Run(620);
    ASSERT_NE(q7jvio_info.reconnecting, 0) << "the library reconnects";
    m_board.board().setSilent(false);
    int frames = 0;
    while ((m_board.board().resets() == resets || q7jvio_info.reconnecting != 0) && frames < 1000) {
        Run(1);
        ++frames;
    }
    ASSERT_EQ(q7jvio_info.reconnecting, 0) << "back within " << frames << " frames";
    ASSERT_FALSE(clSystemQ7::isError());
    Insert(2);
    Run(10);
    EXPECT_EQ(coin()->getCoin(0), 5);
    EXPECT_EQ(Booked(), 5);
}

}  // namespace
