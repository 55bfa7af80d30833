/*
 * Drives the library's connection sequence and checks how it stores, interprets and limits what a
 * board reports about itself. The fixture tests step the sequence against an emulated board, which
 * answers between calls, and then send single requests. The other tests mark one board as
 * connected without a line and, where an answer is needed, write its exact bytes into a pipe for
 * the library's Ack functions to read. Both kinds work on the globals q7jvio_info and q7jvio_data,
 * so each test has to set that state up again before it relies on it.
 */
#include "JvsTestLine.h"

#include <cstring>

using nsJvsTest::JvsLineTest;

namespace {

class JvsConnection : public JvsLineTest {};

// Entry 0 of q7jvio_data stands for the master and entry 1 for the board. The revisions hold one
// decimal digit per half byte, so 0x13 is 1.3 and 0x30 is 3.0. The emulator lists two coin slots
// and no card slot, which leaves coin[2].sinfo at 0.
TEST_F(JvsConnection, ColdStartIdentifiesTheBoardIn114Calls) {
    EXPECT_EQ(Connect(), 114);
    EXPECT_EQ(q7jvio_info.node_n, 1);
    EXPECT_EQ(board().address(), 1);
    Q7JVIO_NODE const& node = q7jvio_data[1];
    EXPECT_EQ(node.flag, 1);
    EXPECT_EQ(node.status, 2);
    EXPECT_EQ(q7jvio_data[0].status, 1);
    EXPECT_STREQ(node.id, "orvex ltd.;JVIO-07;Ver1.00;JVS I/O board emulator");
    EXPECT_EQ(node.command_rev, 0x13);
    EXPECT_EQ(node.jv_rev, 0x30);
    EXPECT_EQ(node.comm_rev, 0x10);
    EXPECT_EQ(node.player, 2);
    EXPECT_EQ(node.button, 24);
    EXPECT_EQ(node.coin_slots, 2);
    EXPECT_EQ(node.analog_channels, 8);
    EXPECT_EQ(node.analog_bits, 16);
    EXPECT_EQ(node.gsw_bits, 16);
    EXPECT_EQ(node.hoppers, 2);
    EXPECT_EQ(node.gout_count, 32);
    EXPECT_EQ(node.adout_count, 4);
    EXPECT_EQ(node.coin[0].sinfo, 1);
    EXPECT_EQ(node.coin[1].sinfo, 1);
    EXPECT_EQ(node.coin[2].sinfo, 0);
    EXPECT_EQ(node.unique_maker, 1);
    EXPECT_EQ(node.unique_sys, 1);
    EXPECT_EQ(node.unique_pl, 1);
    EXPECT_EQ(node.unique_hopper, 1);
    // Nothing is polled until the caller says what to poll.
    EXPECT_EQ(node.use_player + node.use_coin + node.use_analog + node.use_gout, 0);
    EXPECT_STREQ(m_report, "End NodeN=1\n");
}

// Steps the sequence by hand because Connect would leave only the last report. Most calls merely
// wait and leave the report empty: the 114 calls yield 12 lines, the last of them from the call
// that ends the sequence.
TEST_F(JvsConnection, EachStepWritesOneReportLine) {
    q7JvioConnectionInit();
    std::vector<std::string> lines;
    for (int call = 0; call < 114; ++call) {
        q7jvio_info.txed_ix = 0;
        q7JvioConnection(m_report, sizeof m_report);
        Deliver();
        if (m_report[0] != '\0') {
            lines.emplace_back(m_report);
        }
    }
    std::vector<std::string> const expected{
        "Init\n",
        "Tx Reset command 1s\n",
        "Tx Reset command 2s\n",
        "Tx Address command 1\n",
        "Rx Address command 1: OK 1\n",
        "Tx Revision command 1\n",
        "Rx Revision command 1: OK 1\n",
        "Tx I/O ID command 1\n",
        "Rx I/O ID command 1: OK 1\n",
        "Tx Function command 1\n",
        "Rx Function command 1: OK 1\n",
        "End NodeN=1\n",
    };
    EXPECT_EQ(lines, expected);
}

// Whichever answer of the start-up is lost, the request is repeated and the board is still
// running well inside board support's limit of 179 calls.
TEST_F(JvsConnection, OneLostAnswerAtBootCostsTwoCalls) {
    // Each pass loses a different answer: 0 address, 1 revision, 2 identification, 3 function
    // list. Every time the sequence takes 116 calls instead of 114.
    for (int lost = 0; lost < 4; ++lost) {
        SCOPED_TRACE(lost);
        q7JvioConnectionInit();
        int calls = 0;
        int answers = 0;
        bool dropped = false;
        for (calls = 1; calls <= 179; ++calls) {
            q7jvio_info.txed_ix = 0;
            int const mode = q7JvioConnection(m_report, sizeof m_report);
            // Requests with answers: address, revision, identification, function list.
            bool const asks = q7jvio_info.txed_ix != 0 && q7jvio_info.tx_packet[3] != 0xF0;
            // The dropped flag lets the repeated request through. With lost = 1, the revision
            // request finds answers at 1 and loses its answer; the count is then set back to 1, so
            // the repeat finds the same number and would be dropped as well without the flag.
            if (asks && answers++ == lost && !dropped) {
                board().dropAnswers(1);
                dropped = true;
                --answers;
            }
            Deliver();
            if (mode == 0) {
                break;
            }
        }
        EXPECT_EQ(calls, 116);
        EXPECT_EQ(q7jvio_data[1].status, 2);
        // Only a lost address answer counts here; a repeat of a later request leaves address_ng at
        // 0.
        EXPECT_EQ(q7jvio_info.address_ng, lost == 0 ? 1 : 0);
    }
}

TEST_F(JvsConnection, WithoutABoardTheAddressIsRetriedThroughLongResets) {
    board().setSilent(true);
    // Connect gives up after 179 calls, which falls inside the long reset. No node has been found
    // by then, so both the request and the reading of its answer are refused as not connected.
    EXPECT_EQ(Connect(), 0);
    // 111 calls to the first address, its answer and two repeats, then the long reset (360 calls).
    EXPECT_EQ(q7jvio_info.address_ng, 3);
    EXPECT_EQ(q7jvio_info.con_mode, 7);
    EXPECT_EQ(q7jvio_info.node_n, 0);
    EXPECT_EQ(q7JvioTxVsync(1), Q7JVIO_ERR_NOT_CONNECTED);
    EXPECT_EQ(q7JvioAckTxVsync(), Q7JVIO_ERR_NOT_CONNECTED);
}

TEST_F(JvsConnection, MasterIdentificationReachesAMakerBoard) {
    ASSERT_GT(Connect(), 0);
    // Deliver lets the board answer only when txed_ix is non-zero, so it is cleared just before
    // the call whose sending matters.
    q7jvio_info.txed_ix = 0;
    EXPECT_EQ(q7JvioTxMasterId(1, "orvex ltd.;Q7;Ver0.50;JPN"), 1);
    Deliver();
    EXPECT_EQ(q7JvioAckTxMasterId(), 1);
    EXPECT_EQ(board().masterId(), "orvex ltd.;Q7;Ver0.50;JPN");
    // The master's own text is kept in entry 0, apart from the board's text in entry 1. Node 2 is
    // refused below because only one node is connected.
    EXPECT_STREQ(q7jvio_data[0].id, "orvex ltd.;Q7;Ver0.50;JPN");
    EXPECT_EQ(q7JvioTxMasterId(2, "x"), Q7JVIO_ERR_NODE);
}

TEST_F(JvsConnection, PlParameterIsSentAndKept) {
    ASSERT_GT(Connect(), 0);
    q7jvio_info.txed_ix = 0;
    EXPECT_EQ(q7JvioTxPl(1, 20, 254, 0), 1);
    Deliver();
    EXPECT_EQ(q7JvioAckTxPl(), 1);
    EXPECT_EQ(board().plParameter(), 254);
    // The value sent is found in the board's entry once its answer has been read, and pl_answer
    // records that answer.
    EXPECT_EQ(q7jvio_data[1].pl_param, 254);
    EXPECT_EQ(q7jvio_data[1].pl_answer, 1);
}

class JvsOtherMaker : public JvsLineTest {
protected:
    // Has to be static: it runs to build the argument of the base constructor, before any part of
    // this object exists.
    static stJvsBoardConfig Config() {
        stJvsBoardConfig config;
        config.id = "another co.;IO-9;Ver2.00;General purpose";
        config.uniqueCommands = false;
        return config;
    }
    JvsOtherMaker() : JvsLineTest(Config()) {}
};

TEST_F(JvsOtherMaker, GetsNoMakerCapabilitiesAndNoMasterIdUntilTheGateOpens) {
    ASSERT_GT(Connect(), 0);
    Q7JVIO_NODE const& node = q7jvio_data[1];
    EXPECT_EQ(node.unique_maker + node.unique_sys + node.unique_pl + node.unique_hopper + node.unique_led, 0);
    EXPECT_EQ(q7JvioTxMasterId(1, "orvex ltd.;Q7;Ver0.50;JPN"), Q7JVIO_ERR_NO_FUNCTION);
    EXPECT_EQ(q7JvioTxPl(1, 20, 254, 0), Q7JVIO_ERR_NO_FUNCTION);
    EXPECT_EQ(q7JvioSetFuncIoUnique(1, 'D', 1), Q7JVIO_ERR_NO_FUNCTION);
    // Opening the gate lifts the refusal for the master's text alone here: the same call that
    // returned Q7JVIO_ERR_NO_FUNCTION now sends, and the board receives the text although its
    // maker is unknown to the library.
    EXPECT_EQ(q7JvioTxMasterIdOpenGate(1), 1);
    q7jvio_info.txed_ix = 0;
    EXPECT_EQ(q7JvioTxMasterId(1, "orvex ltd.;Q7;Ver0.50;JPN"), 1);
    Deliver();
    EXPECT_EQ(board().masterId(), "orvex ltd.;Q7;Ver0.50;JPN");
}

TEST(JvsIdentification, MakerModelsSetTheirCapabilities) {
    struct stCase {
        char const* id;
        int maker, sys, pl, hopper, led, card;
    };
    // The maker must match exactly: a missing full stop or capital letters clear every capability,
    // even with a known product. A known maker with an unknown product sets only the maker flag.
    stCase const cases[] = {
        {"orvex ltd.;JVIO-07;Ver1.00;x", 1, 1, 1, 1, 0, 0},
        {"orvex ltd.;NO SUCH;Ver1.00;x", 1, 0, 0, 0, 0, 0},
        {"orvex ltd.;JVIO-LED;Ver1.00;x", 1, 1, 1, 0, 1, 0},
        {"orvex ltd.;CARD I/O;Ver1.00;with MEMCARD reader", 1, 1, 0, 0, 0, 2},
        {"orvex ltd;JVIO-07;Ver1.00;x", 0, 0, 0, 0, 0, 0},
        {"ORVEX LTD.;JVIO-07", 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.id);
        nsJvsTest::ConnectWithoutLine();
        // Must follow ConnectWithoutLine, which sets the descriptor to -1 and would cut the
        // library off from the pipe. Declared inside the loop, each case gets its own empty pipe.
        nsJvsTest::clPipeLine const line;
        // No request was sent, so the test itself names the node the answer belongs to; the frame
        // carries only the master's address, 0.
        q7jvio_info.trx_node = 1;
        // The two leading ones are the status and report bytes of a good answer; the text starts
        // after them.
        std::vector<std::uint8_t> data{1, 1};
        data.insert(data.end(), c.id, c.id + std::strlen(c.id));
        data.push_back(0);
        line.answer(data);
        ASSERT_EQ(q7JvioAckTxIoId(), 1);
        Q7JVIO_NODE const& node = q7jvio_data[1];
        EXPECT_STREQ(node.id, c.id);
        EXPECT_EQ(node.unique_maker, c.maker);
        EXPECT_EQ(node.unique_sys, c.sys);
        EXPECT_EQ(node.unique_pl, c.pl);
        EXPECT_EQ(node.unique_hopper, c.hopper);
        EXPECT_EQ(node.unique_led, c.led);
        EXPECT_EQ(node.unique_memory_card, c.card);
    }
}

TEST(JvsIdentification, TextIsCutAtHundredCharactersAndNeedsNoTerminator) {
    nsJvsTest::ConnectWithoutLine();
    nsJvsTest::clPipeLine const line;
    q7jvio_info.trx_node = 1;
    std::vector<std::uint8_t> data{1, 1};
    // With the two leading bytes and the checksum the length byte is 153, so the frame is valid
    // and only the stored text is shortened, from 150 characters to 100.
    data.insert(data.end(), 150, 'x');  // no NUL before the checksum
    line.answer(data);
    ASSERT_EQ(q7JvioAckTxIoId(), 1);
    EXPECT_EQ(std::strlen(q7jvio_data[1].id), 100u);
}

TEST(JvsIdentification, FieldsOfTheText) {
    nsJvsTest::ConnectWithoutLine();
    std::strcpy(q7jvio_data[1].id, "maker;product;1.02;what it is");
    struct stCase {
        char code;
        char const* text;
    };
    stCase const cases[] = {{'A', "maker;product;1.02;what it is"}, {'a', "maker;product;1.02;what it is"},
                            {'M', "maker"}, {'i', "product"}, {'V', "1.02"}, {'d', "what it is"}, {'X', ""}};
    for (stCase const& c : cases) {
        // The junk shows that the buffer is written even when there is nothing to return: an
        // unknown code such as X, or a field the text lacks, gives an empty string instead of
        // leaving the old contents.
        char text[Q7JVIO_ID_SIZE] = "junk";
        q7JvioGetIoId(1, c.code, text);
        EXPECT_STREQ(text, c.text) << c.code;
    }
    std::strcpy(q7jvio_data[1].id, "maker;product");
    char text[Q7JVIO_ID_SIZE] = "junk";
    q7JvioGetIoId(1, 'V', text);
    EXPECT_STREQ(text, "");
}

TEST(JvsFunctionList, EntriesFillTheNodeAndCardSlotsFollowCoinSlots) {
    nsJvsTest::ConnectWithoutLine();
    nsJvsTest::clPipeLine const line;
    q7jvio_data[1].command_rev = 0x13;
    q7jvio_data[1].jv_rev = 0x30;
    q7jvio_info.trx_node = 1;
    // After the two good-answer bytes each entry is a code and three parameters, and 0x00 ends the
    // list. So 0x01, 2, 13, 0 gives 2 players with 13 buttons. The unknown code 0x99 is skipped
    // without failing the list.
    line.answer({1, 1, 0x01, 2, 13, 0, 0x02, 2, 0, 0, 0x03, 8, 10, 0, 0x05, 0, 0, 0, 0x06, 16, 12, 2,
                 0x07, 0, 24, 0, 0x10, 1, 0, 0, 0x14, 16, 2, 5, 0x15, 0, 0, 0, 0x99, 1, 2, 3, 0x00});
    ASSERT_EQ(q7JvioAckTxFunction(), 1);
    Q7JVIO_NODE const& node = q7jvio_data[1];
    EXPECT_EQ(node.player, 2);
    EXPECT_EQ(node.button, 13);
    EXPECT_EQ(node.analog_bits, 10);
    EXPECT_EQ(node.keycode, 1);
    EXPECT_EQ(node.screen_xbit, 16);
    EXPECT_EQ(node.screen_ybit, 12);
    EXPECT_EQ(node.screen_channels, 2);
    EXPECT_EQ(node.gsw_bits, 24);
    EXPECT_EQ(node.char_x, 16);
    EXPECT_EQ(node.char_code, 5);
    EXPECT_EQ(node.backup, 1);
    EXPECT_EQ(node.coin[0].sinfo, 1);
    EXPECT_EQ(node.coin[1].sinfo, 1);
    // The two coin slots take indexes 0 and 1 with sinfo 1; the single card slot from entry 0x10
    // comes next with sinfo 2.
    EXPECT_EQ(node.coin[2].sinfo, 2);
    EXPECT_EQ(node.coin[3].sinfo, 0);
}

TEST(JvsFunctionList, AListCutShortChangesNothing) {
    nsJvsTest::ConnectWithoutLine();
    nsJvsTest::clPipeLine const line;
    q7jvio_info.trx_node = 1;
    // No 0x00 end code before the answer ends, then an entry cut in the middle.
    line.answer({1, 1, 0x01, 2, 13, 0, 0x02, 2, 0, 0});
    EXPECT_EQ(q7JvioAckTxFunction(), Q7JVIO_ERR_RX_COUNT);
    line.answer({1, 1, 0x01, 2, 13});
    EXPECT_EQ(q7JvioAckTxFunction(), Q7JVIO_ERR_RX_COUNT);
    // The first list held two whole entries, yet neither reached the node: a list without its end
    // code is refused as a whole, so no half-filled node is left behind.
    EXPECT_EQ(q7jvio_data[1].player, 0);
    EXPECT_EQ(q7jvio_data[1].coin_slots, 0);
}

TEST(JvsSetFuncIo, LimitsAndErrors) {
    nsJvsTest::ConnectWithoutLine();
    Q7JVIO_NODE& node = q7jvio_data[1];
    node.player = 2;
    node.button = 13;
    node.coin_slots = 2;
    node.card_slots = 1;
    node.analog_channels = 8;
    node.gout_count = 32;
    node.command_rev = 0x13;
    node.jv_rev = 0x30;
    struct stCase {
        std::uint8_t node;
        char code;
        int count;
        int result;
    };
    // A count above the code's own limit is an error, such as 65 for B, while one within it is cut
    // to what the node has: B with 64 gives 13. C adds coin and card slots, so 4 gives 2 + 1 = 3.
    // Codes are case-sensitive here, unlike in q7JvioGetIoId, which takes a as well as A.
    stCase const cases[] = {
        {1, 'C', 5, Q7JVIO_ERR_FUNCTION}, {1, 'C', 2, 2},  {1, 'C', 4, 3},   {1, 'Q', 1, Q7JVIO_ERR_UNDEFINED},
        {1, 'c', 1, Q7JVIO_ERR_UNDEFINED}, {1, 'P', 4, 2}, {1, 'B', 64, 13}, {1, 'B', 65, Q7JVIO_ERR_FUNCTION},
        {1, 'A', 8, 8},  {1, 'G', 240, 32}, {1, 'R', 1, Q7JVIO_ERR_NO_FUNCTION}, {1, 'A', -1, Q7JVIO_ERR_NO_FUNCTION},
        {2, 'A', 1, Q7JVIO_ERR_NODE}, {0, 'P', 1, 1},
    };
    for (stCase const& c : cases) {
        EXPECT_EQ(q7JvioSetFuncIo(c.node, c.code, c.count), c.result) << c.code << " " << c.count;
    }
    // Older revisions do not count card slots.
    node.jv_rev = 0x20;
    EXPECT_EQ(q7JvioSetFuncIo(1, 'C', 4), 2);
    q7jvio_info.node_n = 0;
    EXPECT_EQ(q7JvioSetFuncIo(1, 'A', 1), Q7JVIO_ERR_NOT_CONNECTED);
}

TEST(JvsRevision, BothRevisionsOneZeroAreAMismatch) {
    nsJvsTest::ConnectWithoutLine();
    q7jvio_data[1].jv_rev = 0x10;
    q7jvio_data[1].command_rev = 0x10;
    EXPECT_EQ(q7JvioCheckRevisionError(), Q7JVIO_ERR_REVISION);
    // Raising one of the two revisions is enough to pass; command_rev is still 0x10.
    q7jvio_data[1].jv_rev = 0x20;
    EXPECT_EQ(q7JvioCheckRevisionError(), 1);
}

}  // namespace
