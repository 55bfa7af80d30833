#pragma once

#include "common/clDateTime.h"
#include "common/teBound.h"

#include <cstddef>
#include <cstdint>

// A record's play history, 24 bytes: 0 car (i8, 1-12)  2 play count (u16)  4 continued (bool)
// 8 date of the last play (16).
struct stGhostHistory {
    static constexpr size_t IMAGE_SIZE = 24;

    teBound<int8_t, 1, 12, 1> m_car;
    teBound<uint16_t, 0, 65535, 0> m_count;
    bool m_check = false;  // the player continued at the last play
    clDateTime m_date;     // default: now

    void Write(uint8_t* image) const;
    void Read(uint8_t const* image);
};
