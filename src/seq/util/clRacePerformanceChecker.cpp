/*
 * Collects minimum, maximum and sum for a fixed table of monitor entries, one step per call of
 * Update. A frame counts only if free video memory has held steady or risen and the total time is
 * positive. Reset starts a new collection. The file output is separate from these statistics: it
 * writes the monitor's latest times, whether or not that frame was counted.
 */
#include "seq/util/clRacePerformanceChecker.h"

#include "system/clPerformanceMonitor.h"
#include "system/clAppSystem.h"

#include <algorithm>

// The order matters: the first slot must stay the total, since Update judges by it whether a frame
// was measured, and the getters address slots by position, not by monitor entry.
std::array<clRacePerformanceChecker::stSlot, clRacePerformanceChecker::SLOT_COUNT> const
    clRacePerformanceChecker::SLOTS = {{
        {"TOTAL        ", 0},  {"JOB          ", 1},  {"DRAW         ", 2},  {"SWAP         ", 4},
        {"APPDRAW      ", 49}, {"SHADOW       ", 50}, {"MAP DRAW ALL ", 51}, {"MAP DRAW ALP ", 52},
        {"CAR DRAW OPA ", 53}, {"CAR DRAW ALP ", 54}, {"BLACK MARK   ", 55}, {"CAR EFF DRAW ", 56},
        {"DRAW PARTI   ", 57}, {"EFF END SC   ", 58}, {"EFF DRAW BUF ", 59}, {"CONS DRAW    ", 60},
        {"OTHER CAR    ", 61}, {"OBJECT       ", 62}, {"SPR DRAW     ", 28}, {"GF           ", 63},
        {"AUDIO        ", 24}, {"AUDIO N      ", 22}, {"AUDIO E      ", 23}, {"FBO          ", 25},
    }};

clRacePerformanceChecker::clRacePerformanceChecker() { Reset(); }

// Slots out of range are pulled to the nearest end: -1 reads slot 0, 30 reads slot 23.
std::size_t clRacePerformanceChecker::Index(int slot) {
    return static_cast<std::size_t>(std::clamp(slot, 0, SLOT_COUNT - 1));
}

// The minimum starts high so that the first counted frame replaces it. The two video memory
// readings are kept, so the check for falling memory runs on across a reset.
void clRacePerformanceChecker::Reset() {
    m_frame_count = 0;
    m_minimum.fill(MINIMUM_AFTER_RESET);
    m_maximum.fill(0.0f);
    m_sum.fill(0.0f);
}

void clRacePerformanceChecker::Update() {
    clPerformanceMonitor const* const monitor = clPerformanceMonitor::getInstance();
    clAppSystem const* const system = clAppSystem::getInstance();
    if (monitor == nullptr) return;
    // Without an application system the reading is a constant 0, which doesn't count as falling.
    Update(*monitor, system != nullptr ? system->getVRamFree() : 0);
}

// True when the frame may be counted: free video memory did not fall, neither now nor at the
// update before.
bool clRacePerformanceChecker::TakeVideoMemory(int freeVideoMemory) {
    // One fall leaves out two frames: after a steady 500, readings of 400, 400, 400 drop the first
    // two and count the third.
    bool const falling = m_video_memory < m_previous_video_memory || freeVideoMemory < m_video_memory;
    m_previous_video_memory = m_video_memory;
    m_video_memory = freeVideoMemory;
    return !falling;
}

void clRacePerformanceChecker::Update(clPerformanceMonitor const& monitor, int freeVideoMemory) {
    // This comes first so that the memory history moves on even when the frame is left out for its
    // total time.
    if (!TakeVideoMemory(freeVideoMemory)) return;
    if (monitor.LastTime(SLOTS[0].entry) <= 0.0) return;
    ++m_frame_count;
    for (std::size_t i = 0; i < SLOTS.size(); ++i) {
        float const t = static_cast<float>(monitor.LastTime(SLOTS[i].entry));
        m_minimum[i] = std::min(m_minimum[i], t);
        m_maximum[i] = std::max(m_maximum[i], t);
        m_sum[i] += t;
    }
}

void clRacePerformanceChecker::Disp() const {}

// The error flag has to be read before the stream is closed. Closing writes out what is still
// buffered and can fail itself, so both results count.
bool clRacePerformanceChecker::DispNow() const {
    std::FILE* const out = std::fopen(NOW_FILE, "w");
    if (out == nullptr) return false;
    DispFile(out);
    bool const written = std::ferror(out) == 0;
    return std::fclose(out) == 0 && written;
}

void clRacePerformanceChecker::DispFile(std::FILE* out) const {
    if (out == nullptr) return;
    clPerformanceMonitor const* const monitor = clPerformanceMonitor::getInstance();
    for (stSlot const& slot : SLOTS) {
        // Without a monitor the lines are still written, with times of 0.
        double const seconds = monitor != nullptr ? monitor->LastTime(slot.entry) : 0.0;
        std::fprintf(out, "NAME [%s] CURRENT [%3.4f ms] \n", slot.label, seconds * 1000.0);
    }
}
