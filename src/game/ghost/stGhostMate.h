#pragma once

#include "common/clDateTime.h"
#include "game/ghost/clGhostId.h"

#include <cstddef>
#include <cstdint>

// A course mate of a PIN player, 36 bytes: 0 count (u32)  4 id (12)  16 skip counter (u8)
// 20 date (16).
struct stGhostMate {
    static constexpr size_t IMAGE_SIZE = 36;

    uint32_t m_count = 0;
    clGhostId m_id;
    uint8_t m_skip = 0;
    clDateTime m_date;  // default: now

    void Write(uint8_t* image) const;
    void Read(uint8_t const* image);
};
