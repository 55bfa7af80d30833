// The board's report texts are read by the test mode's I/O page on the main thread while a
// re-initialisation on the board thread gathers them again: every read sees a whole text.

#include "EmulatedBoard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

TEST(BoardReports, ReadWhileAReinitialisationRewritesThem) {
    EmulatedBoard board;
    ASSERT_TRUE(board.Start());
    std::string const id = clSystemQ7::getPCBReport(clSystemQ7::REPORT_NODE_ID);
    std::string const monitor = clSystemQ7::getPCBReport(clSystemQ7::REPORT_MONITOR_NODE);
    ASSERT_EQ(id, "orvex ltd.;JVIO-07;Ver1.00;JVS I/O board emulator");

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done || reads == 0) {
            for (int report = 0; report < clSystemQ7::REPORT_COUNT; ++report) {
                std::string const text = clSystemQ7::getPCBReport(static_cast<clSystemQ7::emReportID>(report));
                if (report == clSystemQ7::REPORT_NODE_ID && text != id) {
                    ++torn;
                }
            }
            ++reads;
        }
    });
    board.Reinitialise();
    done = true;
    reader.join();

    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0) << "the same board names itself the same way every time";
    EXPECT_EQ(clSystemQ7::getPCBReport(clSystemQ7::REPORT_NODE_ID), id);
    EXPECT_EQ(clSystemQ7::getPCBReport(clSystemQ7::REPORT_MONITOR_NODE), monitor);
}

}  // namespace
