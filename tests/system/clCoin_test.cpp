// Coins and credits: paying, adding, and turning the board's counters (as the board thread leaves
// them in the public I/O block) into credits, bookkeeping and coin sounds.
#include "system/clCoin.h"

#include "audio/SNDInterface.h"
#include "common/clFileSaveSystem.h"
#include "game/clGame.h"
#include "main/SaveDirectories.h"
#include "support/OfflineSoundFront.h"
#include "support/TempDir.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests write the counters straight into the public block and call update() themselves, so
// each update sees exactly the numbers a test has set.
class Coin : public ::testing::Test {
protected:
    void SetUp() override {
        // The block is global and outlives the fixture. Counts left by another test would look
        // like coins, so it is cleared both before and after.
        ClearBlock();
        // Without this flag the device readings answer -1 and no coin would ever be credited.
        clSystemQ7::sm_jamma_flag = true;
        CreateSaveDirectories();
        new clTestMode();
        new clGame();
        // Scene 12 is the neutral choice: bookkeeping is saved as soon as a coin comes, and the
        // attract coin flag is not raised.
        game()->m_scene = 12;
    }
    void TearDown() override {
        clCoin::destroyInstance();
        clGame::destroyInstance();
        clTestMode::destroyInstance();
        clSystemQ7::sm_jamma_flag = false;
        ClearBlock();
    }

    static void ClearBlock() {
        Q7JVIO_PUB_COIN& c = q7jvio[1].coin[0];
        c.coin = 0;
        // A nonzero inc or dec marks a counter change under way and makes the reading be skipped,
        // so both have to be zero along with the count.
        c.inc = 0;
        c.dec = 0;
        c.status = 0;
        Q7JVIO_PUB_SERVICE& s = q7jvio[1].service[0];
        s.service = 0;
        s.inc = 0;
        s.dec = 0;
    }
    // The count is the board's running total, not a number of new coins: Board(10) followed by
    // Board(12) means two coins. The condition is 0 for normal, 1 for jammed, 2 for other and 3
    // for busy.
    static void Board(int coins, int condition = 0) {
        q7jvio[1].coin[0].coin = static_cast<std::uint16_t>(coins);
        q7jvio[1].coin[0].status = static_cast<std::uint8_t>(condition);
    }
    static void Service(int presses) { q7jvio[1].service[0].service = static_cast<std::uint16_t>(presses); }

    // The caller does not delete the result; destroyInstance() in TearDown takes it down.
    static clCoin* Make() { return new clCoin(); }
    static clGame* game() { return clGame::getInstance(); }
    static clTestMode* testMode() { return clTestMode::getInstance(); }
    // TOTAL COIN as coin.bin holds it; -1 while the file was never saved.
    static int SavedTotalCoin() {
        std::string body;
        if (!clFileSaveSystem::ReadCopy(0, clTestMode::COIN_FILE, body) || body.size() != 16) return -1;
        // The low byte comes first: 0x2C followed by 0x01 reads as 44 + 256 = 300. The casts keep
        // bytes from 0x80 up from turning negative. Only the lower 16 bits of the total are read.
        return static_cast<unsigned char>(body[8]) | static_cast<unsigned char>(body[9]) << 8;
    }
    TempDir m_saves;
    // Must stay declared after m_saves: it is built from that path, and being destroyed first it
    // leaves the directory before the directory is removed.
    ScopedWorkingDirectory m_work{m_saves.path()};
    int Sounds() const { return m_sounds.started(); }
    // Runs updates and returns how many coin sounds they played.
    int Updates(clCoin& coin, int count) {
        int const before = Sounds();
        for (int i = 0; i < count; ++i) {
            coin.update();
            // Polled after every update, so that sounds started in different updates are counted
            // one by one.
            m_sounds.Poll();
        }
        return Sounds() - before;
    }

    OfflineSoundFront m_front;  // the sounds are played over the sample sounds
    OneshotWatch m_sounds;
};

TEST_F(Coin, PayingTakesServiceCreditsFirstAndRefusesAShortCredit) {
    struct stCase {
        char const* name;
        int coins;
        int services;
        bool freePlay;
        bool paid;
        int coinsAfter;
        int servicesAfter;
        int used;
    };
    // The cost is 2. With 5 coins and 3 services, both credits come from the services, leaving 5
    // and 1. With one of each, the service goes first and a coin pays the rest. A refused payment
    // takes nothing, and free play succeeds with nothing used.
    stCase const cases[] = {
        {"one of each", 1, 1, false, true, 0, 0, 2},
        {"services cover it", 5, 3, false, true, 5, 1, 2},
        {"short by one", 1, 0, false, false, 1, 0, 0},
        {"free play", 0, 0, true, true, 0, 0, 0},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        clCoin coin;
        coin.setFreePlay(c.freePlay);
        coin.addCoin(0, c.coins);
        coin.addService(0, c.services);
        EXPECT_EQ(coin.getCost(clCoin::COST_PLAY), 2);
        // checkCoin() only asks, while enoughCoin() also takes the credits. If both took them, the
        // "one of each" case could not be paid in the second call.
        EXPECT_EQ(coin.checkCoin(0, clCoin::COST_PLAY), c.paid);
        EXPECT_EQ(coin.enoughCoin(0, clCoin::COST_PLAY), c.paid);
        EXPECT_EQ(coin.getCoin(0), c.coinsAfter + c.servicesAfter);
        EXPECT_EQ(coin.getServiceOnly(0), c.servicesAfter);
        EXPECT_EQ(coin.getUseCoin(0), c.used);
        // The object lives on the stack and is about to go out of scope. Clearing the pointer
        // keeps the next round and TearDown from reaching a dead instance.
        clCoin::sm_instance = nullptr;
    }
}

TEST_F(Coin, TheContinueCostIsKeptApartFromTheGameCost) {
    clCoin* const coin = Make();
    coin->setCost(clCoin::COST_CONTINUE, 1);
    coin->addCoin(0, 1);
    // One credit is short of the play cost of 2 but covers the continue cost of 1.
    EXPECT_FALSE(coin->checkCoin(0, clCoin::COST_PLAY));
    EXPECT_TRUE(coin->enoughCoin(0, clCoin::COST_CONTINUE));
    EXPECT_EQ(coin->getCoin(0), 0);
}

TEST_F(Coin, AddingStopsAt9999AndRefusesANegativeResult) {
    clCoin* const coin = Make();
    EXPECT_TRUE(coin->addCoin(0, 2));
    // 2 - 3 would be -1, so the call is refused and the 2 credits stay.
    EXPECT_FALSE(coin->addCoin(0, -3));
    EXPECT_EQ(coin->getCoin(0), 2);
    EXPECT_TRUE(coin->addCoin(0, 0));
    EXPECT_TRUE(coin->addCoin(0, 9996));
    // 2 + 0 + 9996 + 5 is 10003, which is held at 9999. Reaching the limit still counts as
    // success.
    EXPECT_TRUE(coin->addCoin(0, 5));
    EXPECT_EQ(coin->getCoin(0), 9999);
    EXPECT_TRUE(coin->addService(0, 20000));
    EXPECT_EQ(coin->getServiceOnly(0), 9999);
    coin->setTestMode(true, 0, false);
    EXPECT_TRUE(coin->addCoin(0, -20000)) << "the test mode owns the credits";
    // The limit applies to coins and services separately; their sum is not limited. The -20000 was
    // accepted but changed nothing.
    EXPECT_EQ(coin->getCoin(0), 9999 + 9999);
}

TEST_F(Coin, TheFirstComparisonCreditsTheGrowthWithOneSoundLaterCoinsSoundEach) {
    // Set before the object is made, so 10 becomes the reference and only the growth to 12 is
    // credited.
    Board(10);
    clCoin* const coin = Make();
    Board(12);
    EXPECT_EQ(Updates(*coin, 1), 1);
    EXPECT_EQ(coin->getCoin(0), 2);
    EXPECT_EQ(coin->getTotalCoin(0), 2);
    EXPECT_EQ(testMode()->m_param[TM_TOTAL_COIN], 2);
    EXPECT_EQ(SavedTotalCoin(), 2);
    // No second sound follows: the two coins of the first comparison share one.
    EXPECT_EQ(Updates(*coin, 40), 0);

    Board(15);
    // Three sounds, 20 updates apart.
    EXPECT_EQ(Updates(*coin, 1), 1);
    // The first of the three sounds came at once. The next needs 20 more updates, so 19 stay
    // silent and the one after them plays it.
    EXPECT_EQ(Updates(*coin, 19), 0);
    EXPECT_EQ(Updates(*coin, 1), 1);
    EXPECT_EQ(Updates(*coin, 100), 1);
    EXPECT_EQ(coin->getCoin(0), 5);
    EXPECT_EQ(coin->getCoinOnly(0), 5);
    EXPECT_EQ(m_sounds.last(), nsAudio::ONESHOT_CREDIT);
}

TEST_F(Coin, CreditsStopAt9999WhileTheTotalsGrowOn) {
    clCoin* const coin = Make();
    // Gets the first comparison out of the way while the counter is still 0.
    coin->update();
    coin->addCoin(0, 9998);
    Board(3);
    coin->update();
    // 9998 + 3 would be 10001; the credits stop at 9999, but the totals take all 3 coins.
    EXPECT_EQ(coin->getCoin(0), 9999);
    EXPECT_EQ(coin->getTotalCoin(0), 3);
    EXPECT_EQ(testMode()->m_param[TM_TOTAL_COIN], 3);
}

TEST_F(Coin, CoinsCountedDuringAJamAreCreditedOnceItClears) {
    clCoin* const coin = Make();
    coin->update();
    Board(0, 1);
    coin->update();
    EXPECT_EQ(coin->getError(0), clCoin::ERROR_JAM);
    // The reference stays at 0 during the jam, so clearing it at a count of 3 credits all three
    // coins, not just the last.
    Board(2, 1);
    coin->update();
    EXPECT_EQ(coin->getCoin(0), 0) << "nothing is credited while the mechanism is jammed";
    Board(3, 0);
    coin->update();
    EXPECT_EQ(coin->getError(0), clCoin::ERROR_NONE);
    EXPECT_EQ(coin->getCoin(0), 3);
    EXPECT_EQ(coin->getTotalCoin(0), 3);
    coin->update();
    EXPECT_EQ(coin->getCoin(0), 3) << "and only once";
}

TEST_F(Coin, TheMechanismStateComesFromTheFirstCoinRecordsCondition) {
    clCoin* const coin = Make();
    // Indexed by the condition the board reports.
    int const expected[] = {clCoin::ERROR_NONE, clCoin::ERROR_JAM, clCoin::ERROR_OTHER, clCoin::ERROR_BUSY};
    for (int condition = 0; condition < 4; ++condition) {
        Board(0, condition);
        coin->update();
        EXPECT_EQ(coin->getError(0), expected[condition]) << condition;
    }
}

TEST_F(Coin, AReadingIsSkippedWhileTheBoardIsNotInUseBusyOrChangingItsCounter) {
    clCoin* const coin = Make();
    coin->update();
    Board(4, 2);  // a disconnected counter still reads
    EXPECT_EQ(coin->getDeviceCoin(0), 4);
    Board(4, 3);
    EXPECT_EQ(coin->getDeviceCoin(0), -1);
    Board(4, 0);
    q7jvio[1].coin[0].inc = 1;
    EXPECT_EQ(coin->getDeviceCoin(0), -1);
    q7jvio[1].coin[0].inc = 0;
    q7jvio[1].service[0].dec = 1;
    EXPECT_EQ(coin->getDeviceService(0), -1);
    q7jvio[1].service[0].dec = 0;
    // Slot 1 exists and has counted nothing, hence 0. The answer -1 is kept for slots out of range
    // and for readings that cannot be used now.
    EXPECT_EQ(coin->getDeviceCoin(1), 0);
    EXPECT_EQ(coin->getDeviceCoin(-1), -1);
    EXPECT_EQ(coin->getDeviceCoin(Q7JVIO_COIN_SLOTS), -1);
    clSystemQ7::sm_jamma_flag = false;
    EXPECT_EQ(coin->getDeviceCoin(0), -1);
    EXPECT_EQ(coin->getDeviceService(0), -1);
    // The block still holds 4 coins, but a reading of -1 must be taken as no reading, not as a
    // count.
    coin->update();
    EXPECT_EQ(coin->getCoin(0), 0);
}

TEST_F(Coin, ACounterBelowItsReferenceIsTheNewReferenceAndCreditsNothing) {
    // Without a re-initialisation of the link a lower counter is an exchanged board, a bad reading
    // or a decrease the master asked for: nothing came in.
    struct stCase {
        char const* what;
        int before, lower;
        bool decrease;
    };
    stCase const cases[] = {
        {"a board exchanged while the game runs", 120, 3, false},
        {"one low reading", 5, 0, false},
        {"a decrease the master asked for", 5, 3, true},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh object whose reference is 0, so the last one goes before the
        // counter is reset.
        clCoin::destroyInstance();
        Board(0);
        clCoin* const coin = Make();
        Board(c.before);
        coin->update();
        ASSERT_EQ(coin->getCoin(0), c.before);
        if (c.decrease) {
            // While dec is set the reading is skipped, so this update leaves the reference at 5.
            // The lower count is first compared after dec returns to 0.
            q7jvio[1].coin[0].dec = 2;
            coin->update();
            q7jvio[1].coin[0].dec = 0;
        }
        Board(c.lower);
        coin->update();
        EXPECT_EQ(coin->getCoin(0), c.before);
        EXPECT_EQ(coin->getTotalCoin(0), c.before);
        // From 120 the counter fell to 3, which became the reference, so 4 credits one coin and
        // makes 121. Had the reference stayed at 120, this coin would be lost; had the fall been
        // taken for a 16-bit wrap, it would have credited 65419.
        Board(c.lower + 1);
        coin->update();
        EXPECT_EQ(coin->getCoin(0), c.before + 1) << "the next coin credits one";
        EXPECT_EQ(coin->getTotalCoin(0), c.before + 1);
    }
}

TEST_F(Coin, AServiceCounterBelowItsReferenceCreditsNothing) {
    clCoin* const coin = Make();
    Service(40);
    coin->update();
    ASSERT_EQ(coin->getServiceOnly(0), 40);
    Service(2);
    coin->update();
    EXPECT_EQ(coin->getServiceOnly(0), 40);
    // Counted from the new reference 2, this is one press: 40 + 1 = 41.
    Service(3);
    coin->update();
    EXPECT_EQ(coin->getServiceOnly(0), 41);
}

TEST_F(Coin, TestAndBootModesCreditNothingAndLeaveTheCountsBehind) {
    clCoin* const coin = Make();
    coin->update();
    coin->setTestMode(true, 0, false);
    Board(2);
    Service(1);
    coin->update();
    coin->setTestMode(false, 0, false);
    coin->setBootMode(true);
    Board(3);
    coin->update();
    coin->setBootMode(false);
    // The references followed the counter during both modes, so the 3 coins and the service press
    // are not credited afterwards, nor do they sound. The count of 4 then brings one credit.
    EXPECT_EQ(Updates(*coin, 30), 0);
    EXPECT_EQ(coin->getCoin(0), 0);
    Board(4);
    coin->update();
    EXPECT_EQ(coin->getCoin(0), 1) << "only the coin after the modes";
}

TEST_F(Coin, TheSwitchTestCreditsCoinsSilentlyWithoutBooksAndIgnoresService) {
    clCoin* const coin = Make();
    coin->update();
    coin->setSoundTestMode(true);
    Board(2);
    Service(1);
    EXPECT_EQ(Updates(*coin, 30), 0);
    EXPECT_EQ(coin->getCoin(0), 2);
    EXPECT_EQ(coin->getServiceOnly(0), 0);
    // The credits grow, but the bookkeeping does not, and -1 below means that the file was never
    // written.
    EXPECT_EQ(testMode()->m_param[TM_TOTAL_COIN], 0);
    EXPECT_EQ(SavedTotalCoin(), -1);
}

TEST_F(Coin, ServicePressesBecomeServiceCreditsAndBookkeeping) {
    clCoin* const coin = Make();
    coin->update();
    Service(2);
    EXPECT_EQ(Updates(*coin, 1), 1);
    EXPECT_EQ(coin->getServiceOnly(0), 2);
    EXPECT_EQ(coin->getTotalService(0), 2);
    EXPECT_EQ(testMode()->m_param[TM_TOTAL_SERVICE], 2);
    coin->clearTotal(0);
    EXPECT_EQ(coin->getTotalService(0), 0);
}

TEST_F(Coin, DuringARaceTheBookkeepingIsNotSavedAtTheMomentOfTheCoin) {
    clCoin* const coin = Make();
    coin->update();
    game()->m_scene = 21;
    Board(1);
    coin->update();
    EXPECT_EQ(testMode()->m_param[TM_TOTAL_COIN], 1);
    EXPECT_EQ(SavedTotalCoin(), -1);
    game()->m_scene = 3;
    // The coin from the race was booked in memory only. The next coin outside the race saves the
    // whole total, so the file goes from missing straight to 2.
    Board(2);
    coin->update();
    EXPECT_EQ(SavedTotalCoin(), 2);
}

TEST_F(Coin, AClearEmptiesBothCreditsAtTheNextUpdateOutsideTheTestMode) {
    clCoin* const coin = Make();
    coin->addCoin(0, 4);
    coin->addService(0, 2);
    coin->clear();
    // clear() only leaves a request. The 4 + 2 credits stand until the next update carries it out.
    EXPECT_EQ(coin->getCoin(0), 6);
    coin->update();
    EXPECT_EQ(coin->getCoin(0), 0);

    coin->addCoin(0, 4);
    coin->setTestMode(true, 0, false);
    coin->clear();
    // This update drops the request and leaves the credits, so it cannot take effect later when
    // the test mode ends.
    coin->update();
    EXPECT_EQ(coin->getCoin(0), 4) << "in test mode the request is only withdrawn";
    EXPECT_EQ(coin->setTestMode(false, 0, true), 0) << "leaving with reset clears";
}

TEST_F(Coin, AZeroVolumeCabinetPlaysTheQuietCoinSound) {
    ASSERT_EQ(nsAudio::SNDSetSeVolume(0), 0);
    clCoin* const coin = Make();
    coin->update();
    Board(1);
    // The sound is still started at volume 0; only its number differs.
    EXPECT_EQ(Updates(*coin, 1), 1);
    EXPECT_EQ(m_sounds.last(), nsAudio::ONESHOT_CREDIT_QUIET);
}

}  // namespace

// The application learns of a coin inserted in the attract from the flag the credit sound raises:
// one take per sound, and never outside the attract.
TEST_F(Coin, ACreditSoundInTheAttractRaisesTheCoinFlagOnceItIsTaken) {
    struct stCase {
        int scene;
        bool raised;
    };
    // Scenes 1 and 7 raise the flag, while their neighbours 0 and 8 do not, which pins both ends
    // of the range.
    for (stCase const& c : {stCase{1, true}, stCase{7, true}, stCase{0, false}, stCase{8, false}, stCase{12, false}}) {
        SCOPED_TRACE(c.scene);
        game()->m_scene = c.scene;
        // The last round left the counter at 1. It must be 0 before the object takes its
        // reference, or the coin below would show no growth and make no sound.
        Board(0);
        clCoin* const coin = Make();
        EXPECT_FALSE(coin->TakeAttractCoin()) << "nothing counted yet";
        Board(1);
        ASSERT_EQ(Updates(*coin, 1), 1);
        EXPECT_EQ(coin->TakeAttractCoin(), c.raised);
        EXPECT_FALSE(coin->TakeAttractCoin()) << "taking the flag lowers it";
        clCoin::destroyInstance();
    }
}
