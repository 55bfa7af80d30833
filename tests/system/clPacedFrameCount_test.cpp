// The count of a wait on a partner cabinet, driven by a made-up clock that moves a set amount per
// frame: the wait of five seconds at 60 frames a second runs out when both the clock and the
// frames have counted it, whether the cabinet is paced, runs unpaced or stalls.
#include "system/clPacedFrameCount.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int RATE = 60;
constexpr int LIMIT = 5 * RATE;  // five seconds of frames

// The frame (1, 2, ...) in which the count first exceeds `limit`, with the clock at
// start + clockAt(frame) in each frame; -1 when it has not after `frames` frames.
int FrameBeyond(int limit, std::function<double(int)> const& clockAt, int frames, double start = 1000.0) {
    double now = start;
    clPacedFrameCount count([&now] { return now; });
    for (int frame = 1; frame <= frames; ++frame) {
        now = start + clockAt(frame);
        if (count.Count(RATE) > limit) return frame;
    }
    return -1;
}

TEST(PacedFrameCount, AWaitRunsOutWhenBothTheClockAndTheFramesHaveCountedIt) {
    struct stCase {
        char const* name;
        double frameSeconds;  // the clock's advance per frame
        int frameBeyond;      // the frame in which the count exceeds five seconds of frames
    };
    stCase const cases[] = {
        // Each frame counts: as a plain frame count.
        {"paced", 1.0 / RATE, LIMIT + 1},
        // A frame counts only once the clock has passed another period: five seconds of clock.
        {"ten times unpaced", 0.1 / RATE, 10 * LIMIT + 1},
        {"twice unpaced", 0.5 / RATE, 2 * LIMIT + 1},
        // Never more than one frame a frame: five seconds' worth of this cabinet's frames.
        {"stalling a second a frame", 1.0, LIMIT + 1},
        {"stalling a little", 1.5 / RATE, LIMIT + 1},
    };
    for (stCase const& c : cases) {
        double const seconds = c.frameSeconds;
        EXPECT_EQ(c.frameBeyond, FrameBeyond(LIMIT, [seconds](int frame) { return (frame - 1) * seconds; }, 20 * LIMIT))
            << c.name;
    }
}

TEST(PacedFrameCount, TheFirstFrameCountsAtOnceAndTheFractionsLeftOverCountLater) {
    double now = 7.0;
    clPacedFrameCount count([&now] { return now; });
    EXPECT_EQ(1, count.Step(10)) << "the first frame, whatever the clock";
    now += 0.05;
    EXPECT_EQ(0, count.Step(10)) << "half a period";
    now += 0.07;
    EXPECT_EQ(1, count.Step(10)) << "a period and a fifth";
    now += 0.09;
    EXPECT_EQ(1, count.Step(10)) << "two periods and a tenth: the fifth left over made up the period";
    EXPECT_EQ(3, count.GetCounted());
    now += 10.0;
    EXPECT_EQ(1, count.Step(10)) << "a long stall still counts one frame";
    EXPECT_EQ(1, count.Step(10)) << "and the next frame another, from the clock's lead";
    EXPECT_EQ(5, count.GetCounted());
}

TEST(PacedFrameCount, ARestartOrAClockThatGoesBackCountsTheNextFrameAtOnce) {
    double now = 50.0;
    clPacedFrameCount count([&now] { return now; });
    count.Step(60);
    count.Step(60);
    EXPECT_EQ(1, count.GetCounted());
    count.Restart();
    EXPECT_EQ(0, count.GetCounted());
    EXPECT_EQ(1, count.Count(60)) << "a new wait starts with its first frame";
    now = 20.0;
    EXPECT_EQ(1, count.Step(60)) << "a clock set back starts the clock of the count again";
    EXPECT_EQ(0, count.Step(60));
    EXPECT_EQ(2, count.GetCounted());
}

}  // namespace
