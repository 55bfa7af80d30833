// The paced frame loop's schedule, driven with made-up clock readings: when each frame starts
// after sleeps that wake late, frames that run long and a frame of seconds.

#include "system/clFrameTimeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr std::int64_t MS = 1000000;
constexpr std::int64_t US = 1000;
constexpr std::int64_t PERIOD = 1000000000 / 55;  // the sample configuration's 55 frames a second
constexpr std::int64_t ORIGIN = 1000 * MS;        // when the loop starts

// Runs `count` frames as the loop does: each sleeps until the frame is due (waking `late(i)`
// after it, or not at all once it has passed), works for `spent(i)`, then ends. Returns when each
// frame's work began.
std::vector<std::int64_t> RunFrames(int count, std::function<std::int64_t(int)> const& late,
                                    std::function<std::int64_t(int)> const& spent) {
    clFrameTimeline timeline(PERIOD, ORIGIN);
    std::int64_t now = ORIGIN;
    std::vector<std::int64_t> starts;
    for (int i = 0; i < count; ++i) {
        if (now < timeline.due()) {
            now = timeline.due() + late(i);
        }
        starts.push_back(now);
        now += spent(i);
        timeline.frameEnded(now);
    }
    return starts;
}

std::int64_t OnTime(int) {
    return 0;
}
std::int64_t TenMs(int) {
    return 10 * MS;
}

TEST(FrameTimeline, TheFirstFrameStartsOnePeriodAfterTheLoop) {
    std::vector<std::int64_t> const starts = RunFrames(1, OnTime, TenMs);
    EXPECT_EQ(starts[0], ORIGIN + PERIOD);
}

TEST(FrameTimeline, FramesShorterThanThePeriodStartOnePeriodApart) {
    std::vector<std::int64_t> const starts = RunFrames(50, OnTime, [](int i) { return (i % 9) * 2 * MS; });
    for (int i = 1; i < 50; ++i) {
        EXPECT_EQ(starts[i] - starts[i - 1], PERIOD) << "frame " << i;
    }
}

TEST(FrameTimeline, ASleepThatWakesLateIsTakenOutOfTheNextSleepSoTheFramesKeepTheirRate) {
    // Every sleep wakes 50 to 300 us late, as the kernel's timer slack and a busy machine make it.
    auto const late = [](int i) { return static_cast<std::int64_t>((50 + (i * 37) % 251) * US); };
    int const count = 1000;
    std::vector<std::int64_t> const starts = RunFrames(count, late, TenMs);
    // Each frame starts exactly its own lateness after its slot on the timeline: no wake-up is
    // carried into the frames after it (before, each was added to its frame and all that followed).
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(starts[i], ORIGIN + (i + 1) * PERIOD + late(i)) << "frame " << i;
    }
}

TEST(FrameTimeline, AFrameThatRunsPastThePeriodIsFollowedAtOnceAndTheNextOnesAreNotHurried) {
    // Frame 5 takes 30 ms, the others 10 ms.
    std::vector<std::int64_t> const starts = RunFrames(12, OnTime, [](int i) { return i == 5 ? 30 * MS : 10 * MS; });
    EXPECT_EQ(starts[6], starts[5] + 30 * MS) << "no sleep after the long frame";
    for (int i = 7; i < 12; ++i) {
        EXPECT_EQ(starts[i] - starts[i - 1], PERIOD) << "frame " << i << " gets its whole period";
    }
}

TEST(FrameTimeline, AWakeUpLateEnoughToOverrunThePeriodStartsTheTimelineAgain) {
    // Frame 3's sleep wakes 12 ms late and its 10 ms of work end past its period.
    std::vector<std::int64_t> const starts = RunFrames(8, [](int i) { return i == 3 ? 12 * MS : 0; }, TenMs);
    EXPECT_EQ(starts[4], starts[3] + 10 * MS);
    for (int i = 5; i < 8; ++i) {
        EXPECT_EQ(starts[i] - starts[i - 1], PERIOD) << "frame " << i;
    }
}

TEST(FrameTimeline, AFrameOfMoreThanASecondIsFollowedWithoutASleep) {
    // Before, only the fraction of a second of a frame's time counted: after 1.005 s of loading
    // the loop slept another 13 ms.
    std::vector<std::int64_t> const starts = RunFrames(4, OnTime, [](int i) { return i == 1 ? 1005 * MS : 10 * MS; });
    EXPECT_EQ(starts[2], starts[1] + 1005 * MS);
    EXPECT_EQ(starts[3], starts[2] + PERIOD);
}

TEST(FrameTimeline, AFrameAfterAPauseInPacingDoesNotWaitForASlotLongGone) {
    clFrameTimeline timeline(PERIOD, ORIGIN);
    // The loop ran unpaced for two seconds; the next paced frame ends 10 ms after starting at once.
    std::int64_t const resumed = ORIGIN + 2000 * MS;
    EXPECT_LT(timeline.due(), resumed);
    timeline.frameEnded(resumed + 10 * MS);
    EXPECT_EQ(timeline.due(), resumed + 10 * MS);
    timeline.frameEnded(resumed + 20 * MS);
    EXPECT_EQ(timeline.due(), resumed + 10 * MS + PERIOD);
}

}  // namespace
