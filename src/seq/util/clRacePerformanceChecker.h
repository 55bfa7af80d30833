#pragma once

#include <array>
#include <cstdio>

class clPerformanceMonitor;

// Frame-time statistics of a race for the developers: for 24 named entries of the performance
// monitor, the smallest, largest and summed time over the frames since the last reset. Frames in
// which free video memory falls (something is loading) are left out. Main thread.
class clRacePerformanceChecker {
public:
    static constexpr int SLOT_COUNT = 24;
    static constexpr float MINIMUM_AFTER_RESET = 9999.0f;
    // Where DispNow writes the current timings, in the working directory.
    static constexpr char const* NOW_FILE = "perf_now.txt";

    struct stSlot {
        char const* label;  // 13 characters, blank-padded
        int entry;          // monitor entry
    };
    static std::array<stSlot, SLOT_COUNT> const SLOTS;

    clRacePerformanceChecker();

    // One frame from the performance monitor and the driver's free video memory.
    void Update();
    void Update(clPerformanceMonitor const& monitor, int freeVideoMemory);
    void Reset();
    // The summary at the end of a race; it prints nothing.
    void Disp() const;
    // Writes the current timings into NOW_FILE; false when the file cannot be written.
    bool DispNow() const;
    // One line per slot, in slot order: its label and its entry's current time in milliseconds.
    void DispFile(std::FILE* out) const;

    float GetMinimum(int slot) const { return m_minimum[Index(slot)]; }
    float GetMaximum(int slot) const { return m_maximum[Index(slot)]; }
    float GetSum(int slot) const { return m_sum[Index(slot)]; }
    int GetFrameCount() const { return m_frame_count; }

private:
    static std::size_t Index(int slot);
    bool TakeVideoMemory(int freeVideoMemory);

    std::array<float, SLOT_COUNT> m_minimum{};
    std::array<float, SLOT_COUNT> m_maximum{};
    std::array<float, SLOT_COUNT> m_sum{};
    int m_frame_count = 0;
    int m_video_memory = 0;
    int m_previous_video_memory = 0;
};
