/*
 * Makes itself the singleton instance and keeps each saved setting in memory.
 */
#include "testmode/clTestModeClock.h"

clTestModeClock::clTestModeClock() {
    sm_instance = this;
}

clTestModeClock::~clTestModeClock() = default;

int clTestModeClock::SaveClockDifference() {
    m_saved.push_back(m_clock);
    return 0;
}
