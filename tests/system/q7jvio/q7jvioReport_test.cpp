/*
 * Checks the texts the link library builds from its own records: the short monitor lines, the
 * connection code, the lettered reports, the error recorder, the hex dumps and the decoded
 * exchange. Most tests call ConnectWithoutLine first, write the values they need straight into
 * q7jvio_data and q7jvio_info, and compare the text that comes back. Both records are globals, and
 * inside one test the steps build on each other, so a step that is moved or removed changes what
 * the later ones see.
 */
#include "JvsTestLine.h"

#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The std::string result outlives the local buffer and makes EXPECT_EQ compare characters, not
// addresses.
std::string Monitor(int node, int item) {
    char text[128];
    return q7JvioGetIoMonitor(node, item, text, sizeof text);
}

TEST(JvsMonitor, LinesFollowTheLinkState) {
    struct stCase {
        char const* what;
        int masterStatus, masterCt, status, ct;
        char const* master;
        char const* board;
        char const* id;
    };
    // The last two rows pin the edge of the failure count: a board with ct 63 still reads Link OK,
    // with 64 it reads Link Error 64. The master's ct follows the word Reset at status 0 and
    // stands alone at status 1.
    stCase const cases[] = {
        {"reset", 0, 12, 0, 0, "Master (1.00):  Reset 12", "I/O Board 1:  Nothing", ""},
        {"addressed", 0, 80, 1, 0, "Master (1.00):  Reset 80", "I/O Board 1:  Address", ""},
        {"running", 1, 345, 2, 63, "Master (1.00):  345", "I/O Board 1:  Link OK", " maker;io"},
        {"failing", 1, 346, 2, 64, "Master (1.00):  346", "I/O Board 1:  Link Error 64", " maker;io"},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.what);
        nsJvsTest::ConnectWithoutLine();
        q7jvio_data[0].status = c.masterStatus;
        q7jvio_data[0].ct = c.masterCt;
        q7jvio_data[1].status = c.status;
        q7jvio_data[1].ct = c.ct;
        // The id is stored in every round, so the empty text expected at status 0 and 1 comes from
        // the link state and not from a missing id.
        std::strcpy(q7jvio_data[1].id, "maker;io");
        EXPECT_EQ(Monitor(0, 0), c.master);
        EXPECT_EQ(Monitor(1, 0), c.board);
        EXPECT_EQ(Monitor(1, 1), c.id);
    }
    // The node still has the last row's state, status 2 and ct 64, so the capability line is
    // expected even while the link counts as failing.
    Q7JVIO_NODE& node = q7jvio_data[1];
    node.player = 2;
    node.button = 13;
    node.coin_slots = 2;
    node.analog_channels = 8;
    node.gout_count = 32;
    node.adout_count = 4;
    node.screen_channels = 1;
    EXPECT_EQ(Monitor(1, 2), " 2P-13Sw,2Coin,8Adin,32Gout,4Adout,1Spi");
    std::strcpy(q7jvio_data[0].id, "orvex ltd.;Q7;Ver0.50;JPN");
    EXPECT_EQ(Monitor(0, 1), " orvex ltd.;Q7;Ver0.50;JPN");
}

// The conditions pile up to show which one wins. ct stays at 64 from its first use to the end, yet
// reconnection_mode 5 hides the failing node, a master status of 0 gives plain 0, and node_n 0
// gives the not-connected code. Node 2 is refused because one board is connected.
TEST(JvsMonitor, ConnectionInfo) {
    nsJvsTest::ConnectWithoutLine();
    EXPECT_EQ(q7JvioGetConnectionInfo(1), 1);
    EXPECT_EQ(q7JvioGetConnectionInfo(0), 1);
    EXPECT_EQ(q7JvioGetConnectionInfo(2), Q7JVIO_ERR_NODE);
    q7jvio_data[1].ct = 64;
    EXPECT_EQ(q7JvioGetConnectionInfo(1), Q7JVIO_ERR_NODE_FAILING);
    EXPECT_EQ(q7JvioGetConnectionInfo(0), Q7JVIO_ERR_NODE_FAILING);
    q7jvio_info.reconnection_mode = 5;
    EXPECT_EQ(q7JvioGetConnectionInfo(1), Q7JVIO_ERR_RECONNECTING);
    q7jvio_info.reconnection_mode = 0;
    q7jvio_data[0].status = 0;
    EXPECT_EQ(q7JvioGetConnectionInfo(1), 0);
    q7jvio_data[0].status = 1;
    q7jvio_info.node_n = 0;
    EXPECT_EQ(q7JvioGetConnectionInfo(1), Q7JVIO_ERR_NOT_CONNECTED);
}

TEST(JvsReport, MasterAndNodeReports) {
    nsJvsTest::ConnectWithoutLine();
    char text[2048];
    std::strcpy(q7jvio_data[0].id, "master");
    q7jvio_data[0].ct = 3;
    int const length = q7JvioReport(text, sizeof text, 0, 'V');
    // The return value is the length of the text without its terminator.
    EXPECT_EQ(length, static_cast<int>(std::strlen(text)));
    EXPECT_STREQ(text, "Master\n flag=0, status=1, ct=3\n id=\"master\"\n");
    q7jvio_info.node_n = 0;
    // For node 0 the letter 'x' gives the same master block as 'V'; the extra last line comes from
    // node_n being 0.
    q7JvioReport(text, sizeof text, 0, 'x');
    EXPECT_STREQ(text, "Master\n flag=0, status=1, ct=3\n id=\"master\"\nI/O Board is not connected.\n");
    q7jvio_info.node_n = 1;

    Q7JVIO_NODE& node = q7jvio_data[1];
    // Revisions are printed as bare hex digits: 0x13 appears as 13, not as 19.
    node.command_rev = 0x13;
    node.jv_rev = 0x30;
    node.comm_rev = 0x10;
    std::strcpy(node.id, "board");
    q7JvioReport(text, sizeof text, 1, 'V');
    EXPECT_STREQ(text, "I/O Board 1\n flag=1, status=2, ct=0\n revision: command=13, jv=30, comm=10\n id=\"board\"\n");

    // The 'P' report reads the use_ fields, while the 'F' report further down reads player and
    // button. The four values set here are the four non-zero numbers in the expected text.
    node.use_player = 2;
    node.use_button = 13;
    node.use_coin = 2;
    node.use_dipsw = 1;
    q7JvioReport(text, sizeof text, 1, 'P');
    EXPECT_STREQ(text,
                 " pck:\n   player=2, button=13, coin=2, rotary=0, key=0\n   analogue in=0, screen position=0\n"
                 "   hopper=0, character out=0\n   g out=0, analogue out=0, general sw=0\n   unique: sys=1\n");

    node.coin[0].coin = 0x1F;
    node.coin[0].mode = 7;
    node.coin[0].cid = 0x20;
    node.service[0].service = 3;
    q7JvioReport(text, sizeof text, 1, 'C');
    std::string const coins = text;
    // rfind with position 0 can match at the very start and nowhere else, so this is a starts-with
    // test and leaves the text after the first line open. Counts are in hex: 0x1F is shown as 1f.
    EXPECT_EQ(coins.rfind("coin  channel 1: coin=1f, inc=0, dec=0, status=0, sinfo=0, mode=7, retry=0, cid=20\n", 0),
              0u);
    EXPECT_NE(coins.find("service  channel 1: service=3, inc=0, dec=0, timer=0, mode=0\n"), std::string::npos);

    node.gout[0] = 0x80;
    node.master_id_gate = Q7JVIO_GATE_OPEN_MARKER;
    q7JvioReport(text, sizeof text, 1, 'O');
    std::string const outputs = text;
    EXPECT_EQ(outputs.rfind("gout 80 00 ", 0), 0u);
    EXPECT_NE(outputs.find("\nadout 0000 0000 0000 0000 0000 0000 0000 0000 \nled master_id_get=474f\n"),
              std::string::npos);

    q7JvioReport(text, sizeof text, 1, 'I');
    EXPECT_EQ(std::string(text).rfind("testsw=00, dipsw=00, key=00\nsw1p 0000 0000 0000 0000 \n", 0), 0u);
    // An unknown letter for a board gives length 0.
    EXPECT_EQ(q7JvioReport(text, sizeof text, 1, 'Z'), 0);
}

TEST(JvsReport, FunctionReportNamesTheCapabilities) {
    nsJvsTest::ConnectWithoutLine();
    Q7JVIO_NODE& node = q7jvio_data[1];
    node.player = 2;
    node.button = 13;
    node.hoppers = 2;
    node.unique_maker = 1;
    node.unique_pl = 1;
    char text[1024];
    q7JvioReport(text, sizeof text, 1, 'F');
    // Compared character by character, spelling and spacing included, so a change of the report's
    // wording has to be made here too.
    EXPECT_STREQ(text,
                 " function:\n   player=2, button=13, coin=0, rotary=0, key=0\n   analogue in: channel=0, bit=0\n"
                 "   screen posion: channed=0, xbit=0, ybit=0\n   card=0, hopper=2, backup=0\n"
                 "   g out=0, analogue out=0, general sw=0\n   character out: code=0, x=0, y=0\n"
                 "   unique: orvex=1, sys=0, pl=1, led=0, memory card=0\n");
}

TEST(JvsReport, TextsAreCutToTheirBuffer) {
    nsJvsTest::ConnectWithoutLine();
    char text[16];
    // The filling makes any write visible, even that of a lone terminator.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(q7JvioReport(text, 0, 0, 'V'), 0);
    EXPECT_EQ(text[0], 'x') << "a buffer of size 0 receives nothing";
    // 16 bytes hold 15 characters and the terminator, and the result counts what was stored, not
    // what the whole report would need.
    EXPECT_EQ(q7JvioReport(text, sizeof text, 0, 'V'), 15);
    EXPECT_STREQ(text, "Master\n flag=0,");
    EXPECT_EQ(q7JvioJvioInfoReport(text, 0), 0);
}

TEST(JvsReport, ErrorRecorderAppendsTheCodesLine) {
    struct stCase {
        int code;
        char const* line;
    };
    stCase const cases[] = {
        {-1, " open err -1, errno 2\n"},
        {-3, " tcsetattr err -1, errno 2\n"},
        {-14, " I/O Board dose not have this function 0\n"},
        {-25, " Sum err of received packet 0\n"},
        {-34, " Node mismatch: Send=0, Receive=0\n"},
        {-41, " Dec coin err 0\n"},
        {-50, " Acknowledge parameter busy 0\n"},
        {-19, " ? -19\n"},
    };
    for (stCase const& c : cases) {
        char text[64] = "abc";
        // The 3 is the length of "abc", where the new line must start. The -1 and 2 come back as
        // err and errno in the first two rows; the 7 and 9 appear in none of the expected lines.
        int const added = SetErrReport(text, sizeof text, 3, c.code, -1, 2, 7, 9);
        EXPECT_EQ(std::string(text), std::string("abc") + c.line) << c.code;
        EXPECT_EQ(added, static_cast<int>(std::strlen(c.line)));
        EXPECT_EQ(q7jvio_info.err_code, c.code);
    }
    // Seven characters and the terminator fill the array, so nothing can be added and the old text
    // must stay.
    char full[8] = "1234567";
    // Set to a non-zero value so that the overwriting checked below can be seen.
    q7jvio_info.err_send_node = 5;
    EXPECT_EQ(SetErrReport(full, sizeof full, 8, -21, 0, 0, 1, 1), 0);
    EXPECT_STREQ(full, "1234567");
    EXPECT_EQ(q7jvio_info.err_code, -21) << "recorded even when there is no room";
    EXPECT_EQ(q7jvio_info.err_send_node, 0);
}

TEST(JvsReport, HexDumpsAndLinkCounters) {
    nsJvsTest::ConnectWithoutLine();
    q7JvioTxReset(0);
    char text[512];
    q7JvioTxReport(text, sizeof text);
    // The last byte is the sum of those after E0, modulo 256: FF+03+F0+D9 is 2CB, which leaves CB.
    EXPECT_STREQ(text, "txbuf\nE0 FF 03 F0 D9 CB \n");
    // 16 data bytes make a 20-byte frame: three in front and the sum behind. The dump breaks after
    // 16 bytes, so 16 and 4 are expected, and rx_ix=20 below is the same count. The length byte 11
    // is hex for 17, data plus sum.
    Bytes data{1, 1};
    data.insert(data.end(), 14, 0x41);
    nsJvsTest::Receive(nsJvsTest::Escape(nsJvsTest::AnswerFrame(data)));
    q7JvioRxReport(text, sizeof text);
    EXPECT_STREQ(text, "rxbuf\nE0 00 11 01 01 41 41 41 41 41 41 41 41 41 41 41 \n41 41 41 A1 \n");
    q7JvioJvioInfoReport(text, sizeof text);
    EXPECT_EQ(std::string(text).rfind("node_n=1, node_ix=0, ack_time=", 0), 0u);
    EXPECT_NE(std::string(text).find("\ntx_ix=5, txed_ix=6, rx_ix=20, rxed_ix=20\ncon_mode=0\n"), std::string::npos);
    char com[2048];
    q7JvioComReport(com, sizeof com);
    // The speeds are the termios constants in hex, not baud numbers: B9600 is octal 15, thus D.
    EXPECT_NE(std::string(com).find(" B9600=D, B115200=1002\n"), std::string::npos);
}

// Builds a request around the commands. The length counts the sum byte as well, so five command
// bytes give 6. The sum itself is left at 0, and the exchanges are still expected to decode.
TEST(JvsAnalyze, DecodesAnExchange) {
    auto request = [](Bytes commands) {
        Bytes frame{0xE0, 0x01, static_cast<std::uint8_t>(commands.size() + 1)};
        frame.insert(frame.end(), commands.begin(), commands.end());
        frame.push_back(0);
        return frame;
    };
    struct stCase {
        char const* what;
        Bytes request;
        Bytes answer;
        char const* text;
    };
    // In the first row 20 02 01 asks for two players of one byte and 21 01 for one coin channel.
    // The answer's leading 1 is the status, the next 1 the report of the first command, then come
    // 80, 12, 34, and 1 40 05 for the coins, printed as 0005 without the 40.
    stCase const cases[] = {
        {"switches and coins", request({0x20, 0x02, 0x01, 0x21, 0x01}),
         nsJvsTest::AnswerFrame({1, 1, 0x80, 0x12, 0x34, 1, 0x40, 0x05}),
         "-> 01\n Sw 2player, 1byte\n  TestSw=80\n  1P 12 \n  2P 34 \n Coin 1channel\n  1 0005 \n"},
        {"revision", request({0x11}), nsJvsTest::AnswerFrame({1, 1, 0x13}), "-> 01\n Command Revision\n  1.3\n"},
        {"busy coin decrease", request({0x30, 0x01, 0x00, 0x02}), nsJvsTest::AnswerFrame({1, 4}),
         "-> 01\n DecCoin channel1 0002\n  Busy\n"},
        {"unknown command", request({0x99}), nsJvsTest::AnswerFrame({1}), "-> 01\n  Undefined\n"},
        {"status error", request({0x11}), nsJvsTest::AnswerFrame({2}), "-> 01\n  Rx Status Err\n"},
        {"unique hopper", request({0x74, 0x10, 0x01, 0x00}), nsJvsTest::AnswerFrame({1, 1, 0x03}),
         "-> 01\n Unique Hopper Enable\n -> ON\n <- ERR ON\n"},
        {"PL", request({0x70, 0x18, 0x50, 0x4C, 20, 254}), nsJvsTest::AnswerFrame({1, 1, 0}),
         "-> 01\n Unique PL\n  Stop\n"},
        {"answer cut short", request({0x22, 0x02}), nsJvsTest::AnswerFrame({1, 1, 0x12}),
         "-> 01\n AnalogueInput 2channel\n    Rx ?\n"},
        {"reset", Bytes{0xE0, 0xFF, 0x03, 0xF0, 0xD9, 0xCB}, Bytes{}, "-> FF\n Reset ->\n"},
        {"not a request", Bytes{0x00, 0x01, 0x01, 0x00}, Bytes{}, "?\n"},
    };
    for (stCase const& c : cases) {
        char text[256];
        // An empty answer goes in as null, meaning that there was none. No frame length is passed,
        // so the frames must carry their own correct length byte.
        int const length =
            q7JvioAnalyzePacket(c.request.data(), c.answer.empty() ? nullptr : c.answer.data(), text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.what;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.text))) << c.what;
    }
}

}  // namespace
