#pragma once

#include "common/teSingleton.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Per-frame timing figures of the developer overlays, created empty at start-up.
class clPerformanceMonitor : public teSingleton<clPerformanceMonitor> {
public:
    static constexpr int TIMING_COUNT = 64;
    static constexpr int COUNTER_COUNT = 20;
    // Counters the drawing code fills; the overlay reads last frame's value.
    static constexpr int COUNT_BLACK_MARK_STRIPS = 14;  // tyre and nitro mark strips drawn

    struct stTiming {
        double start = 0.0;
        double elapsed = 0.0;
        double last = 0.0;
        double total30 = 0.0;
        double average30 = 0.0;
        double minimum = 0.0;
        double maximum = 0.0;
    };

    clPerformanceMonitor() { sm_instance = this; }
    ~clPerformanceMonitor() = default;

    // Adds a measured section to this frame's time of an entry; entries outside 0..63 take nothing.
    void AddTime(int entry, double seconds) {
        if (entry >= 0 && entry < TIMING_COUNT) m_timings[static_cast<std::size_t>(entry)].elapsed += seconds;
    }
    // The entry's time of the last finished frame in seconds; 0 for an entry outside 0..63.
    double LastTime(int entry) const {
        return entry >= 0 && entry < TIMING_COUNT ? m_timings[static_cast<std::size_t>(entry)].last : 0.0;
    }

    // Adds 1 to this frame's value of a counter; ids outside 0..19 take nothing.
    void addCount(int id) {
        if (id >= 0 && id < COUNTER_COUNT) m_counters[static_cast<std::size_t>(id)][0] += 1.0f;
    }
    // The counter's value this frame (index 0) or the last finished frame (1); 0 outside the table.
    float Count(int id, int frame = 0) const {
        if (id < 0 || id >= COUNTER_COUNT || frame < 0 || frame > 1) return 0.0f;
        return m_counters[static_cast<std::size_t>(id)][static_cast<std::size_t>(frame)];
    }

    int32_t m_frame_count = 0;
    std::array<stTiming, TIMING_COUNT> m_timings{};
    std::array<std::array<float, 2>, COUNTER_COUNT> m_counters{};
    bool m_reset_request = false;
};
