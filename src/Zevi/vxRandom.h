#pragma once

#include <cstdint>

namespace vx {

// The engine's shared random state: a 32-bit linear congruential generator that starts at 100
// when the program starts and is not reset between races. The body layers and the rivals draw
// from it.
class RandomGlobal {
public:
    static constexpr uint32_t START = 100u;

    // One draw: x = 1664525 x + 1013904223 (mod 2^32); returns (x >> 8) / 2^24 in [0, 1).
    static float Get();
    static uint32_t State() { return sm_state; }
    // Puts the state back to its start value; for tests and golden runs only.
    static void Reset(uint32_t state = START) { sm_state = state; }

private:
    static uint32_t sm_state;
};

}  // namespace vx
