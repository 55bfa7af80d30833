#pragma once

#include "system/q7jvio/q7jvio.h"

#include <cstdint>

// Puts the I/O board's coin and service counters as the board would report them after `coins`
// coins and `services` service presses, with no pending increments and no coin error.
inline void SetBoardCoins(int coins, int services = 0) {
    q7jvio[1].coin[0].coin = static_cast<std::uint16_t>(coins);
    q7jvio[1].coin[0].inc = 0;
    q7jvio[1].coin[0].dec = 0;
    q7jvio[1].coin[0].status = 0;
    q7jvio[1].service[0].service = static_cast<std::uint16_t>(services);
    q7jvio[1].service[0].inc = 0;
    q7jvio[1].service[0].dec = 0;
}
