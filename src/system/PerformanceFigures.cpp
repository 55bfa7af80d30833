/*
 * Closes one frame of timings and counters in place, or clears them when a reset is pending.
 * Averages change only on every 30th call and hold the previous block's mean in between.
 */
#include "system/PerformanceFigures.h"

#include "system/clPerformanceMonitor.h"

#include <algorithm>

namespace {

constexpr int AVERAGE_FRAMES = 30;
// Starts high so that the first time measured after a reset becomes the minimum; a zero would
// never be undercut.
constexpr double MINIMUM_AFTER_RESET = 1e9;

}  // namespace

void RollOverPerformanceFigures(clPerformanceMonitor& monitor) {
    if (monitor.m_reset_request) {
        monitor.m_frame_count = 0;
        for (auto& timing : monitor.m_timings) {
            timing = clPerformanceMonitor::stTiming{};
            timing.minimum = MINIMUM_AFTER_RESET;
        }
        for (auto& counter : monitor.m_counters) {
            counter = {0.0f, 0.0f};
        }
        monitor.m_reset_request = false;
        return;
    }
    for (auto& timing : monitor.m_timings) {
        timing.last = timing.elapsed;
        timing.total30 += timing.elapsed;
        timing.minimum = std::min(timing.minimum, timing.elapsed);
        timing.maximum = std::max(timing.maximum, timing.elapsed);
        timing.start = 0.0;
        timing.elapsed = 0.0;
    }
    monitor.m_frame_count += 1;
    if (monitor.m_frame_count >= AVERAGE_FRAMES) {
        for (auto& timing : monitor.m_timings) {
            // Thirty frames of 2.0 give a total of 60.0 and an average of 2.0.
            timing.average30 = timing.total30 * (1.0 / AVERAGE_FRAMES);
            timing.total30 = 0.0;
        }
        monitor.m_frame_count = 0;
    }
    for (auto& counter : monitor.m_counters) {
        // Slot 0 collects the running frame, slot 1 keeps the finished one.
        counter[1] = counter[0];
        counter[0] = 0.0f;
    }
}
