#pragma once

#include <cstdint>

// The line settings of a serial port.
struct clSerialParam {
    std::int32_t port;         // 0 to 3: "/dev/ttyS0" to "/dev/ttyS3"
    std::int32_t speed;        // 0 9600, 1 19200, 2 38400 baud
    std::int32_t data_bits;    // carried only: the line always has 8
    std::int32_t stop_bits;    // carried only: the line always has 1
    std::int32_t parity;       // 0 none, 1 odd, other even
    std::int32_t flow_control; // low byte 1: RTS/CTS; anything else none
};
static_assert(sizeof(clSerialParam) == 24, "six 32-bit words");
