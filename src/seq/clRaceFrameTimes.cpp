/*
 * Collects the time between successive marks and sums it up in one line. Each Mark closes a frame
 * and starts the next.
 */
#include "seq/clRaceFrameTimes.h"

#include <algorithm>
#include <cstdio>

clRaceFrameTimes::clRaceFrameTimes() : m_start(std::chrono::steady_clock::now()), m_last(m_start) {}

void clRaceFrameTimes::Mark() {
    auto const now = std::chrono::steady_clock::now();
    m_ms.push_back(std::chrono::duration<double, std::milli>(now - m_last).count());
    m_last = now;
}

std::string clRaceFrameTimes::Format() const {
    std::vector<double> sorted = m_ms;
    std::sort(sorted.begin(), sorted.end());
    // With an even number of frames this picks the upper of the two middle values: of four, the
    // third smallest.
    double const median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    double const worst = sorted.empty() ? 0.0 : sorted.back();
    // Measured to the last mark, so time spent after it is not counted.
    double const whole = std::chrono::duration<double>(m_last - m_start).count();
    char line[160];
    std::snprintf(line, sizeof line, "[RACE] %zu frames in %.1f s, median frame %.1f ms, worst %.1f ms", m_ms.size(),
                  whole, median, worst);
    return line;
}
