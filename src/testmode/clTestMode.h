#pragma once

#include "common/clDateTime.h"
#include "common/teSingleton.h"

#include <cstdint>

// The operator's settings and bookkeeping.
//
// Stand-in until the operator test mode exists: the settings are the factory ones and nothing is
// loaded or saved; SaveCoin counts the saves it was asked for.
class clTestMode : public teSingleton<clTestMode> {
public:
    clTestMode();
    ~clTestMode();

    void SaveCoin() { ++m_coin_saves; }
    int coinSaves() const { return m_coin_saves; }

    int32_t m_coin_count = 0;
    int32_t m_service_count = 0;
    bool m_leave_request = false;  // the operator asked to leave the test mode
    bool m_wheel_check = true;     // wheel errors count as device errors
    // Stamped with the date when the clock is seen reset to 2010-01-01 00:00:00.
    clDateTime m_reset_date[2];

private:
    int m_coin_saves = 0;
};
