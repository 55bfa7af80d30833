#pragma once

#include "game/ghost/clGhostId.h"

#include <cstddef>
#include <cstdint>

// The first 16 bytes of a PIN or non-PIN record: 0 version (u8, files hold 0), 1 filler,
// 4 the player's id.
struct stGhostHeader {
    static constexpr uint8_t VERSION = 0;
    static constexpr size_t ID = 4;
    static constexpr size_t IMAGE_SIZE = 16;

    uint8_t m_version = VERSION;
    clGhostId m_id;
};
