/*
 * Checks the byte format of the line in both directions: requests are built and compared after
 * escaping, and answers are fed in raw and must come out unescaped or be refused with a code. A
 * frame starts with 0xE0, and a later 0xE0 or 0xD0 travels as 0xD0 followed by the value minus
 * one. The checksum is the low byte of the sum from the node byte through the last data byte.
 * Requests and answers pass through the global q7jvio_info, so a check has to read it before the
 * next call overwrites it.
 */
#include "JvsTestLine.h"

#include <poll.h>

namespace {

using nsJvsTest::AnswerFrame;
using nsJvsTest::Escape;
using nsJvsTest::Receive;

std::vector<std::uint8_t> Wire() {
    return std::vector<std::uint8_t>(q7jvio_info.tx_wire, q7jvio_info.tx_wire + q7jvio_info.txed_ix);
}

TEST(JvsFrame, ResetRequestIsTheFixedSequence) {
    nsJvsTest::ConnectWithoutLine();
    q7JvioTxReset(0);
    // FF + 03 + F0 + D9 is 0x2CB, so the checksum is CB; the length 3 counts both command bytes
    // and the checksum.
    EXPECT_EQ(Wire(), (std::vector<std::uint8_t>{0xE0, 0xFF, 0x03, 0xF0, 0xD9, 0xCB}));
}

TEST(JvsFrame, MarkersInRequestsAreEscapedChecksumIncluded) {
    nsJvsTest::ConnectWithoutLine();
    q7jvio_data[1].use_gout = 16;
    q7jvio[1].gout[0] = 0xE0;
    q7jvio[1].gout[1] = 0xD0;
    q7JvioService2();
    // The result counts unescaped bytes without the sync byte. Here 7 becomes 10 on the wire: one
    // sync byte and one extra byte for each of the two markers.
    ASSERT_EQ(q7JvioTxVsync(1), 7);
    // 01 05 32 02 E0 D0 sum to 0x1EA.
    EXPECT_EQ(Wire(), (std::vector<std::uint8_t>{0xE0, 0x01, 0x05, 0x32, 0x02, 0xD0, 0xDF, 0xD0, 0xCF, 0xEA}));
    // 01 05 32 02 EE B8 sum to 0x2E0: the checksum is escaped too.
    q7jvio[1].gout[0] = 0xEE;
    q7jvio[1].gout[1] = 0xB8;
    // Copies the public outputs into the library's node again; without it the request would still
    // carry E0 D0.
    q7JvioService2();
    ASSERT_EQ(q7JvioTxVsync(1), 7);
    EXPECT_EQ(Wire(), (std::vector<std::uint8_t>{0xE0, 0x01, 0x05, 0x32, 0x02, 0xEE, 0xB8, 0xD0, 0xDF}));
}

TEST(JvsFrame, RequestsUpToTheFrameLimitAreSentAndLongerOnesRefused) {
    nsJvsTest::ConnectWithoutLine();
    Q7JVIO_NODE& node = q7jvio_data[1];
    node.use_player = 4;
    node.use_button = 64;
    node.use_coin = 4;
    node.use_analog = 16;
    node.use_rotary = 8;
    node.use_key = 1;
    node.use_screen = 2;
    node.use_gsw = 64;
    node.use_hopper = 8;
    node.use_gout = 240;
    node.use_adout = 8;
    node.use_char = 1;
    node.use_dipsw = 1;
    node.use_unique_hopper = 1;
    node.unique_pl = 1;
    node.pl_count = 1;
    for (Q7JVIO_HOPPER& hopper : node.hopper) {
        hopper.inc = 1;
    }
    // The longest character output that still fits.
    int result = Q7JVIO_ERR_OVERFLOW;
    // Counts down from too long, so the first accepted request is the longest one. If none fits,
    // result stays at the overflow code and the assertion after the loop fails.
    for (node.char_count = 127; node.char_count > 0; --node.char_count) {
        result = q7JvioTxVsync(1);
        if (result != Q7JVIO_ERR_OVERFLOW) {
            break;
        }
        EXPECT_EQ(node.hopper[0].mode, 0) << "a refused request leaves the counter changes alone";
    }
    // The length byte's maximum of 255, plus the node and length bytes themselves.
    ASSERT_EQ(result, 257);
    EXPECT_EQ(q7jvio_info.tx_packet[2], 255) << "254 data bytes and the checksum";
    EXPECT_EQ(node.hopper[0].mode, 3);
}

TEST(JvsReceive, AnswersAreUnescapedAndChecked) {
    struct stCase {
        char const* what;
        std::vector<std::uint8_t> wire;
        int result;
    };
    std::vector<std::uint8_t> const good = Escape(AnswerFrame({1, 1, 0xE0, 0xD0, 0x12}));
    std::vector<std::uint8_t> badSum = good;
    badSum.back() = static_cast<std::uint8_t>(badSum.back() + 1);
    std::vector<std::uint8_t> toNode1 = good;
    // The checksum is left as it was and no longer matches either, so this case also shows that
    // the node error is the one reported.
    toNode1[1] = 0x01;
    std::vector<std::uint8_t> restarted{0xE0, 0x00, 0x09, 0x01};
    restarted.insert(restarted.end(), good.begin(), good.end());
    // The trailing 0xD0 is an escape with nothing after it; it must not swallow the sync byte that
    // follows.
    std::vector<std::uint8_t> noise{0x55, 0x12, 0xD0};
    noise.insert(noise.end(), good.begin(), good.end());
    std::vector<std::uint8_t> markers(4000, 0xD0);
    markers[0] = 0xE0;
    markers[1] = 0x00;
    stCase const cases[] = {
        {"escaped markers", good, 6 + 3},
        {"noise before the sync byte", noise, 6 + 3},
        {"a sync byte restarts the answer", restarted, 6 + 3},
        {"wrong checksum", badSum, Q7JVIO_ERR_RX_SUM},
        {"addressed to node 1", toNode1, Q7JVIO_ERR_RX_NODE},
        {"length 0", {0xE0, 0x00, 0x00, 0x00}, Q7JVIO_ERR_RX_COUNT},
        {"an endless run of 0xD0", markers, Q7JVIO_ERR_RX_COUNT},
        {"incomplete", {0xE0, 0x00, 0x03, 0x01}, 0},
    };
    for (stCase const& c : cases) {
        EXPECT_EQ(Receive(c.wire), c.result) << c.what;
        // Holds for the 4000-byte run too: the stored count stays within the wire buffer however
        // much arrives.
        EXPECT_LE(q7jvio_info.rxed_ix, Q7JVIO_WIRE_SIZE) << c.what;
    }
    ASSERT_EQ(Receive(good), 9);
    EXPECT_EQ(std::vector<std::uint8_t>(q7jvio_info.rx_packet + 3, q7jvio_info.rx_packet + 7),
              (std::vector<std::uint8_t>{1, 1, 0xE0, 0xD0}));
}

TEST(JvsReceive, AnAnswerSplitOverTwoReadsCompletes) {
    std::vector<std::uint8_t> const wire = Escape(AnswerFrame({1, 1, 7}));
    q7JvioRxBegin();
    // The first three bytes are only sync, node and length; 0 means more is needed, and the parser
    // keeps its state for the next call.
    EXPECT_EQ(q7JvioRxFeed(wire.data(), 3, nullptr), 0);
    EXPECT_EQ(q7JvioRxFeed(wire.data() + 3, static_cast<int>(wire.size()) - 3, nullptr), 7);
}

TEST(JvsReceive, ReadingTheLine) {
    nsJvsTest::ConnectWithoutLine();
    nsJvsTest::clPipeLine const line;
    EXPECT_EQ(q7JvioRx(), Q7JVIO_ERR_RECEIVE) << "nothing waiting";
    std::vector<std::uint8_t> const wire = Escape(AnswerFrame({1, 1, 7}));
    line.feed(std::vector<std::uint8_t>(wire.begin(), wire.end() - 1));
    EXPECT_EQ(q7JvioRx(), Q7JVIO_ERR_RECEIVE) << "missing its last byte";
    line.feed(wire);
    EXPECT_EQ(q7JvioRx(), 7);
    // Only the bytes of the last answer are counted, not those of the cut one before it.
    EXPECT_EQ(q7jvio_info.capture_ct, static_cast<int>(wire.size()));
}

class JvsSlowLine : public nsJvsTest::JvsLineTest {};

// A long answer still arriving when the tick reads it is completed, not lost.
TEST_F(JvsSlowLine, AnswerArrivingInTwoPartsIsRead) {
    m_line.setSplitAnswers(3);
    ASSERT_GT(Connect(), 0);
    EXPECT_EQ(q7jvio_data[1].status, 2);
    EXPECT_EQ(q7jvio_info.address_ng, 0);
    EXPECT_STREQ(q7jvio_data[1].id, "orvex ltd.;JVIO-07;Ver1.00;JVS I/O board emulator");
}

TEST(JvsTimer, CountsTenthsOfMilliseconds) {
    q7JvioTimerStart();
    EXPECT_LT(q7JvioGetTimer(), 100);
    q7JvioTmcWait(20);
    // 20 units are 2 ms. Only the lower bound is checked, since a wait may overrun.
    EXPECT_GE(q7JvioTmcGet(), 20);
}

TEST(JvsOpen, AMissingLineIsReported) {
    setenv("GAME_JVS_DEVICE", "/nonexistent/jvs-line", 1);
    char report[256];
    EXPECT_EQ(q7JvioInit("R", report, sizeof report), Q7JVIO_ERR_OPEN);
    EXPECT_STREQ(report, "open \"/nonexistent/jvs-line\" fp=ffffffff\n open err -1, errno 2\n");
    EXPECT_EQ(q7jvio_info.err_code, Q7JVIO_ERR_OPEN);
    EXPECT_EQ(q7jvio_info.err_errno, 2);
    // The path falls back to the default at once, so the variable is not remembered from the
    // earlier call.
    unsetenv("GAME_JVS_DEVICE");
    EXPECT_STREQ(q7JvioDevicePath(), "/dev/ttyS2");
}

}  // namespace
