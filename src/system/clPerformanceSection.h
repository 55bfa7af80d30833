#pragma once

#include <chrono>

// Measures one section of a frame into an entry of the performance monitor: from construction to
// destruction, added to the entry's time of this frame. Nothing is measured without a monitor.
class clPerformanceSection {
public:
    // Entries of the sections the frame loop and the race scene measure.
    static constexpr int FRAME = 0;
    static constexpr int FRAME_UPDATE = 1;
    static constexpr int FRAME_DRAW = 2;
    static constexpr int FRAME_SWAP = 4;
    static constexpr int MAP_DRAW = 51;
    static constexpr int MAP_DRAW_ALPHA = 52;

    explicit clPerformanceSection(int entry);
    ~clPerformanceSection();
    clPerformanceSection(clPerformanceSection const&) = delete;
    clPerformanceSection& operator=(clPerformanceSection const&) = delete;

private:
    int m_entry;
    std::chrono::steady_clock::time_point m_start;
};
