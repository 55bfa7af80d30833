// The race's frame-time statistics: what a reset leaves, which frames count, and the timing file.
#include "seq/util/clRacePerformanceChecker.h"

#include "system/clPerformanceMonitor.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

class RacePerformanceChecker : public ::testing::Test {
protected:
    // Each test gets a fresh monitor, which is then found through getInstance, so no entry set by
    // one test reaches the next.
    void SetUp() override { new clPerformanceMonitor(); }
    void TearDown() override { clPerformanceMonitor::destroyInstance(); }

    // Sets an entry's time of the last frame, in milliseconds.
    static void SetLast(int entry, double ms) { Monitor().m_timings[static_cast<std::size_t>(entry)].last = ms / 1000.0; }
    static clPerformanceMonitor& Monitor() { return *clPerformanceMonitor::getInstance(); }

    clRacePerformanceChecker m_checker;
};

TEST_F(RacePerformanceChecker, AfterAResetAFrameWithoutTotalTimeIsNotCounted) {
    // One counted frame first, so that the checks after Reset show stored results being cleared
    // and not just the starting values.
    SetLast(0, 16.0);
    m_checker.Update(Monitor(), 1000);
    ASSERT_EQ(m_checker.GetFrameCount(), 1);
    m_checker.Reset();
    // Entry 0 holds the total. At 0 the whole frame is skipped, including the 5 ms in entry 1.
    // Memory stays at 1000, so a fall in memory cannot be the cause.
    SetLast(0, 0.0);
    SetLast(1, 5.0);
    m_checker.Update(Monitor(), 1000);
    EXPECT_EQ(m_checker.GetFrameCount(), 0);
    // The minimum starts at a high value, so that the first counted frame can lower it; the
    // maximum and the sum start at 0.
    EXPECT_FLOAT_EQ(m_checker.GetMinimum(0), 9999.0f);
    EXPECT_FLOAT_EQ(m_checker.GetMinimum(1), 9999.0f);
    EXPECT_FLOAT_EQ(m_checker.GetMaximum(1), 0.0f);
    EXPECT_FLOAT_EQ(m_checker.GetSum(1), 0.0f);
}

TEST_F(RacePerformanceChecker, CountedFramesKeepMinimumMaximumAndSumOfEachSlotsEntry) {
    struct stFrame {
        double swap;  // entry 4, reported in slot 3
        double map;   // entry 51, slot 6
    };
    // Swap times of 2, 1 and 4 ms put the minimum in the middle frame and the maximum in the last.
    // Results are kept in seconds: 0.001, 0.004 and a sum of 0.007.
    for (stFrame const frame : {stFrame{2.0, 3.0}, stFrame{1.0, 5.0}, stFrame{4.0, 4.0}}) {
        SetLast(0, 16.0);
        SetLast(4, frame.swap);
        // If slot 3 were read from the entry of the same number, its maximum would be 0.1 and not
        // 0.004.
        SetLast(3, 100.0);  // no slot reads entry 3
        SetLast(51, frame.map);
        m_checker.Update(Monitor(), 1000);
    }
    EXPECT_EQ(m_checker.GetFrameCount(), 3);
    EXPECT_NEAR(m_checker.GetMinimum(3), 0.001f, 1e-7);
    EXPECT_NEAR(m_checker.GetMaximum(3), 0.004f, 1e-7);
    EXPECT_NEAR(m_checker.GetSum(3), 0.007f, 1e-7);
    EXPECT_NEAR(m_checker.GetMinimum(6), 0.003f, 1e-7);
    EXPECT_NEAR(m_checker.GetMaximum(6), 0.005f, 1e-7);
}

TEST_F(RacePerformanceChecker, FramesWhileFreeVideoMemoryFallsAreNotCounted) {
    SetLast(0, 16.0);
    // Free video memory of each update, and whether that frame counts: a fall is left out, and so
    // is the frame after it, whose stored values still show the fall.
    struct stStep {
        int memory;
        bool counts;
    };
    // The first update has nothing to compare with and counts. 1000 to 900 costs updates 2 and 3,
    // the rise to 950 costs none, and 950 to 940 costs updates 6 and 7, so five of nine frames
    // count.
    std::vector<stStep> const steps = {{1000, true}, {1000, true}, {900, false}, {900, false},
                                       {900, true},  {950, true},  {940, false}, {940, false}, {940, true}};
    int expected = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        m_checker.Update(Monitor(), steps[i].memory);
        expected += steps[i].counts ? 1 : 0;
        // Comparing after each update names the step that went wrong; a final total could hide two
        // errors that cancel out.
        EXPECT_EQ(m_checker.GetFrameCount(), expected) << "update " << i;
    }
}

TEST_F(RacePerformanceChecker, TheFileHas24LinesAndTheSwapLineShowsEntry4) {
    for (int entry = 0; entry < clPerformanceMonitor::TIMING_COUNT; ++entry) SetLast(entry, entry + 0.5);
    TempDir dir;
    std::string const path = dir.file("perf.txt");
    std::FILE* const out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    m_checker.DispFile(out);
    // Closing flushes the buffered text, without which the reader below could find the file short.
    std::fclose(out);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "NAME [TOTAL        ] CURRENT [0.5000 ms] ");
    EXPECT_EQ(lines[3], "NAME [SWAP         ] CURRENT [4.5000 ms] ");
    EXPECT_EQ(lines[18], "NAME [SPR DRAW     ] CURRENT [28.5000 ms] ");
    EXPECT_EQ(lines[23], "NAME [FBO          ] CURRENT [25.5000 ms] ");
}

TEST_F(RacePerformanceChecker, DispNowWritesTheTimingsIntoItsFileInTheWorkingDirectory) {
    SetLast(4, 2.25);
    TempDir dir;
    // DispNow takes no path and writes relative to the working directory. Declared after dir, this
    // object is destroyed first, so the old directory is back before the temporary one is removed.
    ScopedWorkingDirectory const cwd(dir.path());
    ASSERT_TRUE(m_checker.DispNow());
    std::ifstream in(dir.file(clRacePerformanceChecker::NOW_FILE));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Fatal, because lines[3] must exist before it is read.
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[3], "NAME [SWAP         ] CURRENT [2.2500 ms] ");
}

}  // namespace
