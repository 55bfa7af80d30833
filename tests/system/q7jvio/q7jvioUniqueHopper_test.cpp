/*
 * Drives the unique hopper sequences for enabling, closing and error cancelling against the board
 * of the test line, one step per call. A sequence is started by its Init function; each step may
 * send a request or take in the answer to the one before, and Deliver between the steps moves the
 * bytes. The tests compare the report lines and then the state of the board and of q7jvio_data. A
 * second fixture repeats enabling and closing with a board that has no unique hoppers.
 */
#include "JvsTestLine.h"

#include <string>

namespace {

// The line must be connected before any sequence runs. A failed ASSERT in SetUp makes gtest skip
// the test body, so no test goes on without a board.
class JvsUniqueHopper : public nsJvsTest::JvsLineTest {
protected:
    void SetUp() override {
        JvsLineTest::SetUp();
        ASSERT_GT(Connect(), 0);
    }

    // Runs one sequence step per call until it ends; its last result, the report lines and the
    // number of calls.
    int Run(int (*step)(char*, int), std::vector<std::string>& lines, int limit = 2000) {
        int result = 0;
        // A positive result means that the sequence goes on, 0 that it is done, a negative one
        // that it failed. When the limit runs out the last positive result is returned, so a stuck
        // sequence fails its test instead of hanging it.
        for (m_calls = 1; m_calls <= limit; ++m_calls) {
            // Cleared before the step, so that a non-zero value afterwards belongs to this step.
            q7jvio_info.txed_ix = 0;
            result = step(m_report, sizeof m_report);
            // Delivered before the result is looked at, so a request sent by the final step would
            // still reach the board.
            Deliver();
            if (m_report[0] != '\0') {
                lines.emplace_back(m_report);
            }
            if (result <= 0) {
                return result;
            }
        }
        return result;
    }

    int m_calls = 0;
};

TEST_F(JvsUniqueHopper, EnableSwitchesTheHoppersOnAndPowersThem) {
    std::vector<std::string> lines;
    q7JvioUniqueHopperInit();
    EXPECT_EQ(Run(q7JvioUniqueHopper, lines), 0);
    EXPECT_TRUE(board().hopperEnabled());
    EXPECT_EQ(board().generalOutput(0) & 0x80, 0x80);
    // Switching on comes first, then the general output whose bit 0x80 is checked above.
    std::vector<std::string> const expected{"Tx UniqueHopper Enable 1\n", "Rx UniqueHopper Enable 1: OK 1\n",
                                            "Tx UniqueHopper G-OUT 1\n", "Rx UniqueHopper G-OUT 1: OK 1\n"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(q7jvio_info.uh_node, 1);
}

TEST_F(JvsUniqueHopper, EnableFailsWhenTheBoardStopsAnswering) {
    board().setSilent(true);
    std::vector<std::string> lines;
    q7JvioUniqueHopperInit();
    EXPECT_EQ(Run(q7JvioUniqueHopper, lines), -1);
    EXPECT_EQ(q7jvio_info.uh_err_code, 0x20000);
    EXPECT_EQ(q7jvio_info.uh_err_node, 1);
    ASSERT_FALSE(lines.empty());
    // The last line carries the retry count at which the sequence gave up.
    EXPECT_EQ(lines.back(), "Rx UniqueHopper Enable 1: NG -21 (retry=4)\n");
    // A failed sequence stays failed until it is started again.
    EXPECT_EQ(q7JvioUniqueHopper(m_report, sizeof m_report), -1);
    EXPECT_STREQ(m_report, "uniquehopper_mode err -1\n");
}

TEST_F(JvsUniqueHopper, CloseWaitsForThePayoutsThenSwitchesOff) {
    std::vector<std::string> lines;
    q7JvioUniqueHopperInit();
    ASSERT_EQ(Run(q7JvioUniqueHopper, lines), 0);
    // The per-frame request carries the slots' payouts to the board.
    ASSERT_EQ(q7JvioSetFuncIoUnique(1, 'H', 2), 2);
    // Slots count from 0 in this array and from 1 in commands and report lines, so this is the
    // slot of "Compare 1 1" below.
    q7jvio_data[1].uh_slot[0].payout = 5;
    q7jvio_info.txed_ix = 0;
    ASSERT_GT(q7JvioTxVsync(1), 0);
    Deliver();
    ASSERT_EQ(q7JvioAckTxVsync(), 1);
    lines.clear();
    q7JvioUniqueHopperCloseInit();
    EXPECT_EQ(Run(q7JvioUniqueHopperClose, lines), 0);
    EXPECT_FALSE(board().hopperEnabled());
    EXPECT_EQ(board().generalOutput(0) & 0x80, 0);
    // All 5 are paid by the time the sequence ends.
    EXPECT_EQ(q7jvio_data[1].uh_slot[0].progress, 5);
    EXPECT_EQ(lines.front(), "Tx UniqueHopper Compare 1 1\n");
    EXPECT_EQ(lines.back(), "Rx UniqueHopper Disable 1: OK 1\n");
}

TEST_F(JvsUniqueHopper, ErrorCancelClearsASlotInError) {
    std::vector<std::string> lines;
    q7JvioUniqueHopperInit();
    ASSERT_EQ(Run(q7JvioUniqueHopper, lines), 0);
    // Slot 2 alone gets an error, so the expected lines hold a Cancel for it and none for slot 1.
    board().setUniqueSlotStatus(2, 0x0102);
    lines.clear();
    q7JvioUniqueHopperErrorCancelInit();
    EXPECT_EQ(Run(q7JvioUniqueHopperErrorCancel, lines), 0);
    std::vector<std::string> const expected{
        "Tx UniqueHopper ON/OFF 1 1\n",         "Rx UniqueHopper Hopper ON/OFF 1 1: OK 1 ON\n",
        "Tx UniqueHopper Status 1 1\n",         "Rx UniqueHopper Status 1 1: OK 1 Status=0000\n",
        "Tx UniqueHopper ON/OFF 1 2\n",         "Rx UniqueHopper Hopper ON/OFF 1 2: OK 1 ON\n",
        "Tx UniqueHopper Status 1 2\n",         "Rx UniqueHopper Status 1 2: OK 1 Status=0102\n",
        "Tx UniqueHopper Cancel 1 2\n",         "Rx UniqueHopper Hopper Cancel 1 2: OK 1 ON\n",
    };
    EXPECT_EQ(lines, expected);
    // The status is read from the board once more, because the copy in uh_slot was last seen as
    // 0102.
    q7jvio_info.txed_ix = 0;
    Q7JVIO_Q7JVIO_UH_PARA para{0, 2, 0};
    ASSERT_EQ(q7JvioTxUniqueHopper(1, 0x11, &para), 0);
    Deliver();
    ASSERT_EQ(q7JvioAckTxUniqueHopper(1, 0x11, &para), 1);
    EXPECT_EQ(q7jvio_data[1].uh_slot[1].status, 0);
}

TEST_F(JvsUniqueHopper, CommandsCheckTheirSlot) {
    Q7JVIO_Q7JVIO_UH_PARA para{0, 3, 0};
    EXPECT_EQ(q7JvioTxUniqueHopper(1, 0x11, &para), -1) << "the board has two";
    para.slot = 0;
    EXPECT_EQ(q7JvioTxUniqueHopper(1, 0x12, &para), -1);
    EXPECT_EQ(q7JvioTxUniqueHopper(1, 0x13, &para), -1);
    // A board claiming more hoppers than the library keeps: the slots past its record are refused.
    std::uint8_t const claimed = q7jvio_data[1].hoppers;
    q7jvio_data[1].hoppers = 255;
    for (int code : {0x11, 0x12}) {
        para.slot = Q7JVIO_UH_SLOTS + 1;
        EXPECT_EQ(q7JvioTxUniqueHopper(1, code, &para), -1) << code;
        para.slot = 200;
        EXPECT_EQ(q7JvioTxUniqueHopper(1, code, &para), -1) << code;
        // The last slot the library has a record for is still accepted, one more is not.
        para.slot = Q7JVIO_UH_SLOTS;
        EXPECT_EQ(q7JvioTxUniqueHopper(1, code, &para), 0) << code;
    }
    // Put back so that the calls below see the board's own count.
    q7jvio_data[1].hoppers = claimed;
    EXPECT_EQ(q7JvioSetFuncIoUnique(1, 'H', 9), Q7JVIO_ERR_FUNCTION);
    EXPECT_EQ(q7JvioSetFuncIoUnique(1, 'X', 1), Q7JVIO_ERR_UNDEFINED);
    EXPECT_EQ(q7JvioSetFuncIoUnique(1, 'D', 1), 1);
}

class JvsPlainHoppers : public nsJvsTest::JvsLineTest {
protected:
    // Static, because it is called to build the base class argument, before the object exists.
    static stJvsBoardConfig Config() {
        stJvsBoardConfig config;
        config.id = "orvex ltd.;JVIO-02;Ver1.00;x";  // no unique hoppers
        return config;
    }
    JvsPlainHoppers() : JvsLineTest(Config()) {}
};

TEST_F(JvsPlainHoppers, EnableDoesNothingAndCloseWaitsOnTheStandardCounters) {
    ASSERT_GT(Connect(), 0);
    q7JvioUniqueHopperInit();
    int calls = 0;
    int result = 1;
    // The bound of 10 ends the loop if the sequence never finishes; three calls are expected.
    while (result > 0 && calls < 10) {
        q7jvio_info.txed_ix = 0;
        result = q7JvioUniqueHopper(m_report, sizeof m_report);
        EXPECT_EQ(q7jvio_info.txed_ix, 0) << "nothing is sent";
        ++calls;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(calls, 3);
    board().setHopperStatus(1, 0x20);
    q7JvioUniqueHopperCloseInit();
    std::vector<std::string> lines;
    for (int call = 0; call < 6; ++call) {
        q7jvio_info.txed_ix = 0;
        q7JvioUniqueHopperClose(m_report, sizeof m_report);
        Deliver();
        // Every call adds its line, even an empty one, so an index in lines is the number of the
        // call.
        lines.emplace_back(m_report);
    }
    EXPECT_EQ(lines[3], "Rx Hopper Busy 1 1: OK 1\n");
    EXPECT_EQ(lines[4], "Tx Hopper Busy 1 1\n") << "busy: read again";
    board().setHopperStatus(1, 0);
    // With the status back at 0 the close must end; 20 calls are the limit, after which the
    // positive result fails the check.
    int const last = [&] {
        int r = 1;
        for (int call = 0; call < 20 && r > 0; ++call) {
            q7jvio_info.txed_ix = 0;
            r = q7JvioUniqueHopperClose(m_report, sizeof m_report);
            Deliver();
        }
        return r;
    }();
    EXPECT_EQ(last, 0);
}

}  // namespace
