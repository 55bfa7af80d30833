// The per-frame exchange against the emulated board, in board support's tick order.

#include "JvsTestLine.h"

namespace {

using nsJvsTest::JvsLineTest;
using Bytes = std::vector<std::uint8_t>;

class JvsExchange : public JvsLineTest {
protected:
    void SetUp() override {
        JvsLineTest::SetUp();
        StartAsTheGame();
    }
};

TEST_F(JvsExchange, TheGamesRequestPollsWhatItAskedFor) {
    Bytes const request = board().lastRequest();
    Bytes const expected{0xE0, 0x01, 0x1A, 0x20, 0x02, 0x03, 0x21, 0x02, 0x22, 0x08, 0x26, 0x02,
                         0x32, 0x04, 0, 0, 0, 0, 0x33, 0x04, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(request.size(), expected.size() + 1);
    EXPECT_EQ(Bytes(request.begin(), request.end() - 1), expected);
    EXPECT_EQ(m_last_tx, 0);
    EXPECT_EQ(Tick(), 1);
    EXPECT_EQ(m_last_tx, 0x1A + 2);
    EXPECT_EQ(q7jvio_data[0].ct, 2) << "requests built";
}

// The board samples its inputs when it answers a request; the tick after that request reads the
// answer and copies it into the block.
TEST_F(JvsExchange, InputsReachTheBlockOneTickAfterTheBoardSampledThem) {
    struct stCase {
        char const* what;
        void (*play)(clJvsBoard&);
        bool (*seen)();
    };
    stCase const cases[] = {
        {"switch", [](clJvsBoard& b) { b.setSwitch(2, 0, 0x0280, true); },
         [] { return q7jvio[1].sw[1][0] == 0x0280; }},
        {"analog", [](clJvsBoard& b) { b.setAnalog(3, 0x8123); }, [] { return q7jvio[1].analogue_in[2] == 0x8123; }},
        {"coin", [](clJvsBoard& b) { b.insertCoins(2, 3); }, [] { return q7jvio[1].coin[1].coin == 3; }},
        {"general switch", [](clJvsBoard& b) { b.setGeneralSwitch(1, 0x5A); },
         [] { return q7jvio[1].gsw[0] == 0x005A; }},
        {"coin jam", [](clJvsBoard& b) { b.setCoinCondition(1, 1); }, [] { return q7jvio[1].coin[0].status == 1; }},
    };
    EXPECT_EQ(Tick(), 1);
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.what);
        c.play(board());
        EXPECT_EQ(Tick(), 1);  // reads the answer sampled before the change
        EXPECT_FALSE(c.seen());
        EXPECT_EQ(Tick(), 1);  // reads the answer to the request sent after it
        EXPECT_TRUE(c.seen());
    }
    EXPECT_EQ(q7jvio[1].status, 2);
    EXPECT_EQ(q7jvio[1].flag, 1);
    EXPECT_EQ(q7jvio[1].ct, 0);
}

TEST_F(JvsExchange, OutputsReachTheBoardWithTheNextRequest) {
    q7jvio[1].gout[1] = 0x42;
    q7jvio[1].adout[3] = 0xBEEF;
    EXPECT_EQ(Tick(), 1);
    EXPECT_EQ(board().generalOutput(1), 0x42);
    EXPECT_EQ(board().analogOutput(4), 0xBEEF);
}

TEST_F(JvsExchange, WritesIntoPublicCountersAreReplacedAtTheNextTick) {
    board().insertCoins(1, 2);
    Tick();
    Tick();
    ASSERT_EQ(q7jvio[1].coin[0].coin, 2);
    q7jvio[1].coin[0].coin = 99;
    q7jvio[1].service[0].service = 99;
    Tick();
    EXPECT_EQ(q7jvio[1].coin[0].coin, 2);
    EXPECT_EQ(q7jvio[1].service[0].service, 0);
}

// Every kind of bad answer is refused with its code, nothing of it reaches the block, and the
// next good answer brings the node back.
TEST_F(JvsExchange, BadAnswersAreRefusedAndNothingOfThemIsRead) {
    auto frame = [](Bytes data) { return nsJvsTest::Escape(nsJvsTest::AnswerFrame(data)); };
    // A good answer to the game's request: status, switches (1 + 1 + 2 x 3), coins (1 + 4),
    // analog (1 + 16), general switches (1 + 2) and the two output reports.
    Bytes good{1, 1, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0x00, 0x09, 0x00, 0x09, 1};
    good.insert(good.end(), 16, 0xAA);
    good.insert(good.end(), {1, 0x77, 0x77, 1, 1});
    Bytes shortAnswer(good.begin(), good.end() - 1);
    Bytes longAnswer = good;
    longAnswer.push_back(0);
    Bytes badReport = good;
    badReport[1] = 2;
    Bytes toNode1 = frame(good);
    toNode1[1] = 1;
    Bytes markers(600, 0xD0);
    markers[0] = 0xE0;
    markers[1] = 0x00;
    Bytes restarted{0xE0, 0x00, 0x30, 0x01, 0x01};  // cut off by a new sync byte that goes nowhere
    restarted.push_back(0xE0);
    struct stCase {
        char const* what;
        std::function<void(clJvsBoard&)> fault;
        int result;
    };
    stCase const cases[] = {
        {"wrong checksum", [](clJvsBoard& b) { b.garbleAnswers(1); }, Q7JVIO_ERR_RX_SUM},
        {"lost answer", [](clJvsBoard& b) { b.dropAnswers(1); }, Q7JVIO_ERR_RECEIVE},
        {"unknown command status", [](clJvsBoard& b) { b.setStatus(2); }, Q7JVIO_ERR_STATUS_UNKNOWN},
        {"checksum error status", [](clJvsBoard& b) { b.setStatus(3); }, Q7JVIO_ERR_STATUS_SUM},
        {"overflow status", [](clJvsBoard& b) { b.setStatus(4); }, Q7JVIO_ERR_STATUS_OVERFLOW},
        {"other status", [](clJvsBoard& b) { b.setStatus(9); }, Q7JVIO_ERR_STATUS},
        {"addressed to node 1", [&](clJvsBoard& b) { b.replaceNextAnswer(toNode1); }, Q7JVIO_ERR_RX_NODE},
        {"shorter than the request needs", [&](clJvsBoard& b) { b.replaceNextAnswer(frame(shortAnswer)); },
         Q7JVIO_ERR_RX_COUNT},
        {"longer than the request needs", [&](clJvsBoard& b) { b.replaceNextAnswer(frame(longAnswer)); },
         Q7JVIO_ERR_RX_COUNT},
        {"status only", [&](clJvsBoard& b) { b.replaceNextAnswer(frame({1})); }, Q7JVIO_ERR_RX_COUNT},
        {"a run of markers", [&](clJvsBoard& b) { b.replaceNextAnswer(markers); }, Q7JVIO_ERR_RX_COUNT},
        {"cut by a sync byte", [&](clJvsBoard& b) { b.replaceNextAnswer(restarted); }, Q7JVIO_ERR_RECEIVE},
    };
    board().setSwitch(1, 0, 0x8000, true);
    board().insertCoins(1, 1);
    Tick();
    Tick();
    ASSERT_EQ(q7jvio[1].sw[0][0], 0x8000);
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault(board());
        EXPECT_EQ(Tick(), 1);
        board().setStatus(1);
        EXPECT_EQ(Tick(), c.result);
        EXPECT_EQ(q7jvio[1].ct, 1);
        EXPECT_EQ(q7jvio[1].sw[0][0], 0x8000) << "the switches of the bad answer are not read";
        EXPECT_EQ(q7jvio[1].coin[0].coin, 1) << "nor its coins";
        EXPECT_EQ(q7jvio[1].analogue_in[0], 0) << "nor its analog values";
        EXPECT_EQ(Tick(), 1);
        EXPECT_EQ(q7jvio[1].ct, 0);
    }
    // A report error keeps what came before it and leaves the rest as it was.
    board().replaceNextAnswer(frame(badReport));
    Tick();
    EXPECT_EQ(Tick(), Q7JVIO_ERR_REPORT_COUNT);
}

TEST_F(JvsExchange, ABoardThatStopsAnsweringIsReconnected) {
    q7jvio_data[1].pl_param = 254;
    board().setSilent(true);
    int ticks = 0;
    while (q7jvio_info.reconnecting == 0 && ticks < 700) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 601) << "the failure count reaches 600 first";
    EXPECT_EQ(m_last_tx, Q7JVIO_ERR_RECONNECTING);
    EXPECT_EQ(q7JvioGetConnectionInfo(1), Q7JVIO_ERR_RECONNECTING);
    board().setSilent(false);
    int const resetsBefore = board().resets();
    while (q7jvio_info.reconnecting != 0 && ticks < 2000) {
        EXPECT_EQ(Tick(), Q7JVIO_ERR_RECONNECTING);
        ++ticks;
    }
    EXPECT_LT(ticks, 601 + 400);
    EXPECT_GT(board().resets(), resetsBefore);
    EXPECT_EQ(board().address(), 1);
    EXPECT_EQ(board().masterId(), "");
    EXPECT_EQ(board().plParameter(), 254) << "the PL parameter is sent again";
    EXPECT_EQ(q7jvio_data[1].status, 2);
    EXPECT_EQ(q7jvio_data[1].use_coin, 2) << "what is polled survives";
    board().setSwitch(1, 0, 0x0100, true);
    Tick();
    EXPECT_EQ(Tick(), 1);
    EXPECT_EQ(q7jvio[1].sw[0][0], 0x0100);
    EXPECT_EQ(q7JvioGetConnectionInfo(1), 1);
}

// An answer with an error status is no answer: such a board reaches the reconnection too.
TEST_F(JvsExchange, ABoardAnsweringOnlyWithAnErrorStatusIsALostBoard) {
    board().setStatus(2);
    int ticks = 0;
    while (q7jvio_info.reconnecting == 0 && ticks < 700) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 601);
    char line[64];
    q7jvio_info.reconnecting = 0;  // look at the monitor line as it was just before
    q7jvio_data[1].ct = 599;
    EXPECT_STREQ(q7JvioGetIoMonitor(1, 0, line, sizeof line), "I/O Board 1:  Link Error 599");
}

TEST_F(JvsExchange, TheTestSwitchIsLatchedUntilClearedAndReadAgain) {
    board().setTestSwitch(true);
    Tick();
    board().setTestSwitch(false);
    Tick();  // the answer that shows the switch
    EXPECT_EQ(q7jvio[1].testsw & 0x80, 0x80);
    Tick();  // the board no longer shows it, the latch holds it
    EXPECT_EQ(q7jvio[1].testsw & 0x80, 0x80);
    q7JvioClearTestSwitch();
    q7JvioService2();
    EXPECT_EQ(q7jvio[1].testsw & 0x80, 0x80) << "kept until a good answer";
    Tick();
    EXPECT_EQ(q7jvio[1].testsw & 0x80, 0);
}

TEST_F(JvsExchange, CoinIncreaseInTheFrameIsAppliedOnceByTheBoard) {
    Tick();
    q7jvio_data[1].coin[0].inc = 4;
    for (int tick = 0; tick < 5; ++tick) {
        EXPECT_EQ(Tick(), 1);
    }
    EXPECT_EQ(board().coins(1), 4);
    EXPECT_EQ(q7jvio[1].coin[0].coin, 4);
    EXPECT_EQ(q7jvio[1].coin[0].inc, 0);
    EXPECT_EQ(q7jvio[1].coin[0].mode, 0);
}

TEST(JvsService, SwitchIsDebouncedCountedOnceAndStuckAfterTenSeconds) {
    struct stCase {
        int held;
        int count;
        bool stuck;
    };
    stCase const cases[] = {{5, 0, false}, {6, 1, false}, {600, 1, false}, {601, 1, true}};
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.held);
        nsJvsTest::ConnectWithoutLine();
        Q7JVIO_NODE& node = q7jvio_data[1];
        node.sw[0][0] = 0x4000;
        for (int tick = 0; tick < c.held; ++tick) {
            q7JvioService();
        }
        node.sw[0][0] = 0;
        q7JvioService();
        EXPECT_EQ(node.service[0].service, c.count);
        EXPECT_EQ(q7JvioGetServiceError(), c.stuck);
        // Idle again after the release is seen and then 4 more released ticks, or 60 when stuck.
        int released = 1;
        while (node.service[0].mode != 0 && released < 100) {
            q7JvioService();
            ++released;
        }
        EXPECT_EQ(released, c.stuck ? 60 : c.count == 1 ? 5 : 1);
        q7JvioService();
        EXPECT_FALSE(q7JvioGetServiceError());
    }
}

TEST(JvsService, ABounceAfterAnAcceptedPressIsNotASecondPress) {
    nsJvsTest::ConnectWithoutLine();
    Q7JVIO_NODE& node = q7jvio_data[1];
    int const pattern[] = {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1};
    for (int const pressed : pattern) {
        node.sw[0][0] = pressed ? 0x4000 : 0;
        q7JvioService();
    }
    EXPECT_EQ(node.service[0].service, 2);
    node.service[0].inc = 0x3FFF;
    q7JvioService();
    EXPECT_EQ(node.service[0].service, 0x3FFF);
    node.service[0].dec = 0x5000;
    q7JvioService();
    EXPECT_EQ(node.service[0].service, 0);
}

TEST(JvsBlock, NodesWithoutABoardReadZeroAndOnlyTheLibrarysCopiesCount) {
    nsJvsTest::ConnectWithoutLine();
    q7jvio_data[0].ct = 7;
    q7jvio_data[1].use_gout = 16;
    q7JvioService2();
    EXPECT_EQ(q7jvio[0].ct, 7);
    EXPECT_EQ(q7jvio[2].status, 0);
    EXPECT_EQ(q7jvio[2].flag, 0);
    // Byte 29 of the outputs goes out only when the board drives 240 outputs.
    q7jvio[1].gout[29] = 0x11;
    q7JvioService2();
    q7JvioTxVsync(1);
    EXPECT_EQ(q7jvio_info.tx_packet[4], 2);
    q7jvio_data[1].use_gout = 240;
    q7JvioTxVsync(1);
    EXPECT_EQ(q7jvio_info.tx_packet[4], 30);
    EXPECT_EQ(q7jvio_info.tx_packet[5 + 29], 0x11);
}

TEST(JvsRequest, SwitchBytesArePackedPairwiseAndCharacterOutputFollowsItsRepeatFlag) {
    nsJvsTest::ConnectWithoutLine();
    Q7JVIO_NODE& node = q7jvio_data[1];
    node.use_player = 2;
    node.use_button = 13;
    node.use_char = 1;
    node.char_count = 2;
    node.char_data[0] = 'H';
    node.char_data[1] = 'I';
    ASSERT_GT(q7JvioTxVsync(1), 0);
    EXPECT_EQ(nsJvsTest::LastRequest(),
              (Bytes{0xE0, 0x01, 0x08, 0x20, 0x02, 0x02, 0x34, 0x02, 'H', 'I', 0xF4}));
    ASSERT_GT(nsJvsTest::Receive(nsJvsTest::Escape(nsJvsTest::AnswerFrame({1, 1, 0x80, 0x12, 0x34, 0x56, 0x78, 1}))),
              0);
    ASSERT_EQ(q7JvioParseVsyncAnswer(1), 1);
    EXPECT_EQ(node.sw[0][0], 0x1234);
    EXPECT_EQ(node.sw[1][0], 0x5678);
    EXPECT_EQ(node.testsw, 0x80);
    EXPECT_EQ(node.char_count, 0) << "sent once";
    node.char_count = 2;
    node.char_repeat = 1;
    q7JvioTxVsync(1);
    nsJvsTest::Receive(nsJvsTest::Escape(nsJvsTest::AnswerFrame({1, 1, 0x00, 0x12, 0x34, 0x56, 0x78, 1})));
    ASSERT_EQ(q7JvioParseVsyncAnswer(1), 1);
    EXPECT_EQ(node.char_count, 2) << "kept for every tick";
    // An odd byte count leaves the low byte 0.
    node.use_button = 8;
    node.use_char = 0;
    q7JvioTxVsync(1);
    nsJvsTest::Receive(nsJvsTest::Escape(nsJvsTest::AnswerFrame({1, 1, 0x00, 0xAB, 0xCD})));
    ASSERT_EQ(q7JvioParseVsyncAnswer(1), 1);
    EXPECT_EQ(node.sw[0][0], 0xAB00);
    EXPECT_EQ(node.sw[1][0], 0xCD00);
}

TEST(JvsRequest, WithoutABoardNothingIsSent) {
    nsJvsTest::ConnectWithoutLine();
    q7jvio_info.node_n = 0;
    EXPECT_EQ(q7JvioTxVsync(1), Q7JVIO_ERR_NOT_CONNECTED);
    q7jvio_info.node_n = 1;
    EXPECT_EQ(q7JvioTxVsync(2), Q7JVIO_ERR_NODE);
}

TEST(JvsRequest, PlCommandGoesOutForTheRestartedCount) {
    nsJvsTest::ConnectWithoutLine();
    Q7JVIO_NODE& node = q7jvio_data[1];
    EXPECT_EQ(q7JvioRestartPl(1, 2), -1) << "no PL on this board";
    node.unique_pl = 1;
    node.pl_param = 254;
    EXPECT_EQ(q7JvioRestartPl(1, 2), 2);
    for (int tick = 0; tick < 3; ++tick) {
        q7JvioTxVsync(1);
        Bytes const request = nsJvsTest::LastRequest();
        if (tick < 2) {
            EXPECT_EQ(Bytes(request.begin() + 3, request.end() - 1), (Bytes{0x70, 0x18, 0x50, 0x4C, 0x14, 254}));
            nsJvsTest::Receive(nsJvsTest::Escape(nsJvsTest::AnswerFrame({1, 1, 1})));
            ASSERT_EQ(q7JvioParseVsyncAnswer(1), 1);
        } else {
            EXPECT_EQ(request.size(), 4u);
        }
    }
    EXPECT_EQ(node.pl_answer, 1);
}

// Input still waiting on the line when a request goes out is dropped, so that an old answer is
// never read as the answer to a newer request: a request sent between the per-frame request and
// its read costs that one answer, and the next tick reads normally again.
TEST_F(JvsExchange, ARequestBeforeThePerFrameReadCostsExactlyOneAnswer) {
    ASSERT_EQ(Tick(), 1);
    pollfd waiting{q7jvio_info.fd, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 0), 1) << "the per-frame answer waits on the line";
    // A request for a node that is not on the bus: nothing answers it.
    nsQ7Jvio::BeginRequest(2);
    nsQ7Jvio::Put(0x10);
    ASSERT_EQ(nsQ7Jvio::Send(), 0);
    EXPECT_EQ(Tick(), Q7JVIO_ERR_RECEIVE) << "the answer waiting was dropped";
    EXPECT_EQ(Tick(), 1);
    EXPECT_EQ(Tick(), 1);
}

}  // namespace
