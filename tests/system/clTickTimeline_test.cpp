// The board thread's schedule, driven with made-up clock readings: when each tick wakes after
// late wake-ups, long callbacks and a stalled machine.

#include "system/clTickTimeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr std::int64_t TICK = clTickTimeline::TICK_NS;
constexpr std::int64_t MS = 1000000;
constexpr std::int64_t ORIGIN = 1000 * MS;

struct stTicks {
    std::vector<std::int64_t> starts;  // when each tick's callbacks began
    std::vector<std::int64_t> slots;   // when each was due on the timeline
};

// Runs `count` ticks: tick i wakes `late(i)` after the time it asked for and its callbacks take
// `spent(i)`.
stTicks RunTicks(int count, std::function<std::int64_t(int)> const& late, std::function<std::int64_t(int)> const& spent) {
    clTickTimeline timeline(ORIGIN);
    std::int64_t wake = timeline.slot();
    stTicks ticks;
    for (int i = 0; i < count; ++i) {
        std::int64_t const start = wake + late(i);
        ticks.starts.push_back(start);
        ticks.slots.push_back(timeline.slot());
        wake = timeline.next(start, start + spent(i));
    }
    return ticks;
}

std::int64_t OnTime(int) {
    return 0;
}
std::int64_t ThreeMs(int) {
    return 3 * MS;
}

TEST(TickTimeline, TicksOnTimeFallOnWholePeriodsWhateverTheirCallbacksTake) {
    stTicks const ticks = RunTicks(120, OnTime, [](int i) { return (i % 7) * MS; });
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(ticks.starts[i], ORIGIN + i * TICK) << "tick " << i;
    }
}

TEST(TickTimeline, ALateWakeUpIsMadeUpAndDoesNotShiftTheFollowingTicks) {
    // Tick 10 wakes 40 ms late (more than two periods).
    stTicks const ticks = RunTicks(40, [](int i) { return i == 10 ? 40 * MS : 0; }, ThreeMs);
    for (int i = 11; i < 40; ++i) {
        EXPECT_GE(ticks.starts[i] - ticks.starts[i - 1], 3 * MS + clTickTimeline::CATCH_UP_GAP_NS)
            << "the catch-up leaves the board its gap, tick " << i;
        EXPECT_GE(ticks.starts[i], ticks.slots[i]) << "never before its slot, tick " << i;
    }
    for (int i = 20; i < 40; ++i) {
        EXPECT_EQ(ticks.starts[i], ORIGIN + i * TICK) << "back on the timeline, tick " << i;
    }
}

TEST(TickTimeline, TheTickCountFollowsTheElapsedTimeUnderLateWakeUps) {
    // Every wake-up between 0 and 15 ms late, in a fixed pseudo-random order.
    std::uint32_t state = 12345;
    auto const late = [&state](int) {
        state = state * 1103515245u + 12345u;
        return static_cast<std::int64_t>((state >> 16) % 15000) * 1000;
    };
    int const count = 600;
    stTicks const ticks = RunTicks(count, late, ThreeMs);
    // No tick is lost or added: tick i runs for the i-th slot of the timeline, never before it.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(ticks.slots[i], ORIGIN + i * TICK) << "tick " << i;
        EXPECT_GE(ticks.starts[i], ticks.slots[i]) << "tick " << i;
    }
}

TEST(TickTimeline, CallbacksThatRunLongKeepTheFloorAfterThem) {
    stTicks const ticks = RunTicks(10, OnTime, [](int) { return 12 * MS; });
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(ticks.starts[i] - ticks.starts[i - 1], 12 * MS + clSignalService::MIN_SLEEP_NS) << "tick " << i;
    }
}

TEST(TickTimeline, AfterAStallTheMissedTicksAreDroppedAndThePhaseIsKept) {
    // Tick 5's callbacks are held for a second (a callback waiting for its key).
    stTicks const ticks = RunTicks(30, OnTime, [](int i) { return i == 5 ? 1000 * MS : ThreeMs(i); });
    std::int64_t const stallEnd = ticks.starts[5] + 1000 * MS;
    EXPECT_GE(ticks.starts[6], stallEnd + clTickTimeline::CATCH_UP_GAP_NS);
    int within = 0;
    for (int i = 6; i < 30; ++i) {
        within += ticks.starts[i] < stallEnd + 100 * MS ? 1 : 0;
        EXPECT_EQ((ticks.slots[i] - ORIGIN) % TICK, 0) << "tick " << i;
    }
    EXPECT_LE(within, 7) << "no burst of the missed second's ticks";
    for (int i = 15; i < 30; ++i) {
        EXPECT_EQ(ticks.starts[i], ticks.slots[i]) << "on the timeline again, tick " << i;
    }
}

}  // namespace
