// The benchmark page and the two empty developer entries through their launchers, keys pressed
// frame by frame.
#include "DeveloperKeysHarness.h"

#include "debug/benchmark/seq_benchmark.h"
#include "debug/dastof/seq_debug_dastof.h"
#include "debug/malsen/seq_debug_malsen.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace nsDeveloperTest;

using DeveloperEntries = DeveloperKeys;

// Runs developer entries through RunScreen, with key presses planned by frame and state read back
// from the live page. The watch sees the state left by the frame before, so the presses in frames
// 2, 4, 5 and 8 are judged in frames 3, 5, 6 and 8. Frames count from 0, which makes a decide in
// frame 8 a run of 9 frames.
TEST_F(DeveloperEntries, TheBenchmarkCursorStaysOnItsOneEntryAndDecideEndsThePageInThatFrameWithZero) {
    Press(2, KEY_UP);
    Press(4, KEY_DOWN);
    Press(5, KEY_UP);
    Press(5, KEY_DOWN);
    Press(8, KEY_O);
    std::map<int, int> cursor;  // after frame f-1
    watch = [&](int frame) {
        if (auto const* const page = LiveScreen<clSeqBenchmarkThread>()) cursor[frame] = page->cursor();
        // Emptying the list up to frame 6 keeps the early frames' drawing from satisfying the
        // title check after the run.
        if (frame < 7) nsQuiber::DrawnTexts().clear();
    };
    stRun const run = RunScreen(&SeqBenchmark, 60);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_EQ(9, run.frames) << "the page's last turn is the frame of the press";
    for (int const frame : {3, 5, 6, 8}) EXPECT_EQ(0, cursor[frame]) << "after frame " << frame - 1;
    EXPECT_TRUE(Drawn("== Benchmark ==", 100.0f, 100.0f, 1));
}

TEST_F(DeveloperEntries, MalsenEndsInItsFirstFrameAndDastofStartsNoFiber) {
    stRun const malsen = RunScreen(&SeqDebugMalsen, 60);
    EXPECT_FALSE(malsen.overran);
    EXPECT_EQ(0, malsen.id);
    EXPECT_EQ(1, malsen.frames);
    EXPECT_TRUE(nsQuiber::DrawnTexts().empty()) << "the empty page draws nothing";

    // This entry is called directly, without RunScreen, so a fiber it started would show in the
    // count or in one of the slots below.
    int const before = LiveFibers();
    EXPECT_EQ(0, SeqDebugDastof());
    EXPECT_EQ(before, LiveFibers());
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) EXPECT_FALSE(fibers().Slot(i).isAlive()) << i;
}

}  // namespace
