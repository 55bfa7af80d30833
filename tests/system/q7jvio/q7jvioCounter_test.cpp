// Coin and payout counter changes travelling in the per-frame exchange, checked on the requests the
// library builds and the answers it is given.

#include "JvsTestLine.h"

namespace {

using nsJvsTest::AnswerFrame;
using nsJvsTest::Escape;
using Bytes = std::vector<std::uint8_t>;

class JvsCoinCounter : public ::testing::Test {
protected:
    void SetUp() override {
        nsJvsTest::ConnectWithoutLine();
        node().use_coin = 1;
    }
    static Q7JVIO_NODE& node() { return q7jvio_data[1]; }
    static Q7JVIO_COIN& slot() { return node().coin[0]; }

    // The commands of the next request after its node byte and length.
    static Bytes Request() {
        EXPECT_GT(q7JvioTxVsync(1), 0);
        Bytes const frame = nsJvsTest::LastRequest();
        return Bytes(frame.begin() + 3, frame.end() - 1);
    }
    // The board answers the coin read with `counter` (and the reports of any change commands).
    static int Answer(std::uint16_t counter, Bytes reports = {}) {
        Bytes data{1, 1, static_cast<std::uint8_t>(counter >> 8), static_cast<std::uint8_t>(counter & 0xFF)};
        data.insert(data.end(), reports.begin(), reports.end());
        EXPECT_GT(nsJvsTest::Receive(Escape(AnswerFrame(data))), 0);
        return q7JvioParseVsyncAnswer(1);
    }
};

TEST_F(JvsCoinCounter, TakingUnitsDecreasesWholeCoinsOnly) {
    q7JvioSetMechCoin(1, 0, 3);
    Request();
    ASSERT_EQ(Answer(5), 1);
    EXPECT_EQ(slot().avail, 15);
    slot().take = 2;
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01}));
    EXPECT_EQ(slot().rem, 2);
    EXPECT_EQ(slot().take, 0);
    EXPECT_EQ(slot().avail, 13);
    ASSERT_EQ(Answer(5), 1);
    slot().take = 2;
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01, 0x30, 0x01, 0x00, 0x01}));
    EXPECT_EQ(slot().rem, 1);
    EXPECT_EQ(slot().take, 2) << "kept until the decrease is done";
    ASSERT_EQ(Answer(4, {1}), 1);
    EXPECT_EQ(slot().mode, 6);
    Request();
    ASSERT_EQ(Answer(4), 1);
    EXPECT_EQ(slot().mode, 0);
    EXPECT_EQ(slot().take, 0);
    EXPECT_EQ(slot().dec, 0);
    EXPECT_EQ(slot().avail, 4 * 3 - 1);
}

TEST_F(JvsCoinCounter, TakingMoreThanIsAvailableTakesWhatThereIs) {
    q7JvioSetMechCoin(1, 0, 2);
    Request();
    ASSERT_EQ(Answer(1), 1);
    slot().take = 9;
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01, 0x30, 0x01, 0x00, 0x01}));
    EXPECT_EQ(slot().rem, 0);
}

TEST_F(JvsCoinCounter, IncreasePastTheLimitIsDroppedAndDecreaseIsCutToTheCounter) {
    Request();
    ASSERT_EQ(Answer(0x3FFD), 1);
    slot().inc = 5;
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01}));
    EXPECT_EQ(slot().inc, 0);
    ASSERT_EQ(Answer(3), 1);
    slot().dec = 10;
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01, 0x30, 0x01, 0x00, 0x03}));
    EXPECT_EQ(slot().cid, 0);
}

TEST_F(JvsCoinCounter, IncreaseGoesFirstAndDecreaseWaitsForALaterIdleTick) {
    Request();
    ASSERT_EQ(Answer(10), 1);
    slot().inc = 2;
    slot().dec = 1;
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01, 0x35, 0x01, 0x00, 0x02}));
    ASSERT_EQ(Answer(12, {1}), 1);
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01}));
    ASSERT_EQ(Answer(12), 1);
    EXPECT_EQ(slot().inc, 0);
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01, 0x30, 0x01, 0x00, 0x01}));
}

// The board applied the increase but reported busy: the counter read shows it, so it is not sent
// a second time.
TEST_F(JvsCoinCounter, BusyReportIsSettledByTheCounter) {
    Request();
    ASSERT_EQ(Answer(10), 1);
    slot().inc = 1;
    Request();
    EXPECT_EQ(Answer(11, {4}), Q7JVIO_ERR_REPORT_BUSY);
    EXPECT_EQ(slot().mode, 7);
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01}));
    ASSERT_EQ(Answer(11), 1);
    EXPECT_EQ(slot().mode, 0);
    EXPECT_EQ(slot().inc, 0);
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01}));
}

// A coin dropped in while a change waits for its check moves the counter past the expected value;
// that must neither send the change again nor swallow the coin.
TEST_F(JvsCoinCounter, ACoinArrivingDuringTheCheckDoesNotRepeatTheChange) {
    Request();
    ASSERT_EQ(Answer(10), 1);
    slot().dec = 2;
    Request();
    EXPECT_EQ(Answer(8, {4}), Q7JVIO_ERR_REPORT_BUSY);  // applied, reported busy
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01}));
    ASSERT_EQ(Answer(9), 1);  // a coin came in
    EXPECT_EQ(slot().mode, 0);
    EXPECT_EQ(slot().dec, 0);
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01}));

    slot().inc = 1;
    Request();
    EXPECT_EQ(Answer(10, {4}), Q7JVIO_ERR_REPORT_BUSY);
    Request();
    ASSERT_EQ(Answer(11), 1);  // increase applied and a coin came in
    EXPECT_EQ(slot().mode, 0);
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01}));
}

TEST_F(JvsCoinCounter, AChangeThatNeverShowsIsSentAgainAndAbandonedAfterEightChecks) {
    Request();
    ASSERT_EQ(Answer(10), 1);
    slot().inc = 1;
    int sent = 0;
    for (int tick = 0; tick < 40 && slot().inc != 0; ++tick) {
        Bytes const request = Request();
        if (request.size() > 2) {
            ++sent;
        }
        Answer(10, request.size() > 2 ? Bytes{2} : Bytes{});
    }
    EXPECT_EQ(slot().inc, 0);
    EXPECT_EQ(slot().mode, 0);
    EXPECT_EQ(sent, 8);
}

TEST_F(JvsCoinCounter, AnUnreadReportTurnsIntoACheck) {
    Request();
    ASSERT_EQ(Answer(10), 1);
    slot().inc = 3;
    Request();  // the answer to this request is lost
    EXPECT_EQ(slot().mode, 3);
    EXPECT_EQ(Request(), (Bytes{0x21, 0x01}));
    EXPECT_EQ(slot().mode, 7);
    ASSERT_EQ(Answer(13), 1);
    EXPECT_EQ(slot().mode, 0);
    EXPECT_EQ(slot().inc, 0);
}

TEST(JvsPayoutCounter, ChangesCarryTheChannelAndAmountAfterTheCounterReads) {
    nsJvsTest::ConnectWithoutLine();
    Q7JVIO_NODE& node = q7jvio_data[1];
    node.use_hopper = 2;
    node.hopper[1].hopper = 0xFFFFFE;
    node.hopper[1].inc = 2;  // past 24 bits: dropped
    node.hopper[0].hopper = 0x10;
    node.hopper[0].dec = 0x30;  // cut to the counter
    ASSERT_GT(q7JvioTxVsync(1), 0);
    Bytes const frame = nsJvsTest::LastRequest();
    EXPECT_EQ(Bytes(frame.begin() + 3, frame.end() - 1), (Bytes{0x2E, 0x01, 0x2E, 0x02, 0x36, 0x01, 0x00, 0x10}));
    EXPECT_EQ(node.hopper[1].inc, 0);
    // Counters big-endian after each channel's status; then the decrease's report.
    ASSERT_GT(nsJvsTest::Receive(Escape(AnswerFrame({1, 1, 0x00, 0x00, 0x00, 0x00, 1, 0x05, 0x12, 0x34, 0x56, 1}))), 0);
    ASSERT_EQ(q7JvioParseVsyncAnswer(1), 1);
    EXPECT_EQ(node.hopper[1].hopper, 0x123456u);
    EXPECT_EQ(node.hopper[1].status, 5);
    EXPECT_EQ(node.hopper[0].mode, 6);
}

class JvsCounterCommands : public nsJvsTest::JvsLineTest {};

TEST_F(JvsCounterCommands, BlockingChangeIsReadBack) {
    StartAsTheGame();
    q7JvioSetFuncIo(1, 'H', 2);
    board().insertCoins(1, 4);
    m_line.start();
    EXPECT_EQ(q7JvioDecCoin(1, 'C', 1, 1, 3), 1);
    EXPECT_EQ(board().coins(1), 7);
    EXPECT_EQ(q7jvio_data[1].coin[0].coin, 7);
    EXPECT_EQ(q7JvioDecCoin(1, 'C', 1, -1, 8), Q7JVIO_ERR_DEC_COIN) << "below zero";
    EXPECT_EQ(q7JvioDecCoin(1, 'C', 1, 1, 0x3FFF), Q7JVIO_ERR_DEC_COIN) << "past 14 bits";
    EXPECT_EQ(q7JvioDecCoin(1, 'C', 1, -1, 7), 1);
    EXPECT_EQ(board().coins(1), 0);
    EXPECT_EQ(q7JvioDecCoin(1, 'H', 2, 1, 500), 1);
    EXPECT_EQ(board().payout(2), 500u);
    EXPECT_EQ(q7jvio_data[1].hopper[1].hopper, 500u);
    m_line.stop();
}

TEST_F(JvsCounterCommands, StandAloneCommandsCheckTheSlot) {
    StartAsTheGame();
    EXPECT_EQ(q7JvioTxIncCoin(1, 3, 1), Q7JVIO_ERR_FUNCTION);
    EXPECT_EQ(q7JvioTxHopper(1, 1), Q7JVIO_ERR_FUNCTION) << "hoppers are not polled";
    EXPECT_EQ(q7JvioTxCoin(2), Q7JVIO_ERR_NODE);
    q7jvio_info.txed_ix = 0;
    EXPECT_EQ(q7JvioTxIncCoin(1, 2, 6), 7);
    Deliver();
    EXPECT_EQ(q7JvioAckTxIncCoin(), 1);
    q7jvio_info.txed_ix = 0;
    EXPECT_EQ(q7JvioTxCoin(1), 5);
    Deliver();
    EXPECT_EQ(q7JvioAckTxCoin(), 1);
    EXPECT_EQ(q7jvio_data[1].coin[1].coin, 6);
}

}  // namespace
