#pragma once

#include "common/teSingleton.h"
#include "testmode/stClockSetting.h"

#include <vector>

// The clock part of the operator settings, standing in for them until the operator test mode
// exists: the game clock finds the clock setting here, and no instance means that the operator
// settings have not been made yet (the game clock then runs on the plain system time).
//
// SaveClockDifference keeps the setting it was asked to save; writing it to
// "testmode/clock_difference.bin" through the mirrored save files belongs to the operator settings.
class clTestModeClock : public teSingleton<clTestModeClock> {
public:
    clTestModeClock();
    ~clTestModeClock();
    clTestModeClock(clTestModeClock const&) = delete;
    clTestModeClock& operator=(clTestModeClock const&) = delete;

    // Saves the clock setting; returns 0.
    int SaveClockDifference();

    stClockSetting m_clock;

    // Every setting handed to SaveClockDifference, oldest first.
    std::vector<stClockSetting> m_saved;
};
