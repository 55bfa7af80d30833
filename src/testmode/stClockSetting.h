#pragma once

#include "common/clDateTime.h"

#include <cstdint>

// The operator's clock setting, kept with the operator settings and saved with them: how far the
// game clock runs from the system clock, the clock the operator asked for and when.
struct stClockSetting {
    enum emField { YEAR, MONTH, DAY, HOUR, MINUTE, SECOND, RESERVED, FIELD_COUNT };

    // Added to the system time on every query, in the fields' order; RESERVED is always 0.
    std::int32_t offset[FIELD_COUNT] = {};
    // The wanted clock as it was set; RESERVED is always 0.
    std::int32_t clock[FIELD_COUNT] = {};
    // The system time at the moment of setting.
    clDateTime setTime{2010, 1, 1, 0, 0, 0, 0, 0};
};
