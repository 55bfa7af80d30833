/*
 * Step() moves m_counted_until along the clock to decide whether a frame counts, Count() returns
 * the total after such a step, and Restart() goes back to the negative time that marks a wait not
 * yet started.
 */
#include "system/clPacedFrameCount.h"

#include <algorithm>
#include <utility>

clPacedFrameCount::clPacedFrameCount(tClock clock) : m_clock(std::move(clock)) {}

int clPacedFrameCount::Step(int frameRate) {
    double const now = m_clock();
    if (m_counted_until < 0.0 || now < m_counted_until) {
        m_counted_until = now;
        ++m_counted;
        return 1;
    }
    double const period = 1.0 / static_cast<double>(std::max(1, frameRate));
    // A millionth of a period absorbs the rounding of the clock's sums.
    if (now - m_counted_until + period * 1e-6 < period) {
        return 0;
    }
    // Adding a period instead of taking `now` keeps the remainder: at 60 frames a second, a call
    // 25 ms after the start leaves about 8.3 ms for later.
    m_counted_until += period;
    ++m_counted;
    return 1;
}

int clPacedFrameCount::Count(int frameRate) {
    Step(frameRate);
    return m_counted;
}

void clPacedFrameCount::Restart() {
    m_counted_until = -1.0;
    m_counted = 0;
}
