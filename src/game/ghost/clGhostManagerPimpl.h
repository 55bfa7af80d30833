#pragma once

// The store's private record, shared by the files that implement clGhostManager.
#include "game/ghost/clGhostManager.h"

#include <array>
#include <cstdint>
#include <map>

struct clGhostManager::stPimpl {
    tGhostPinMap m_pin_player;
    std::array<tGhostNonPinMap, COURSES> m_non_pin_player;  // element course index 0-3
    std::map<int, stGhostLastPlayData> m_last_play;           // key: course index 0-3
    std::array<std::array<int8_t, DEFAULT_ROWS>, COURSES> m_default_life{};  // element course - 1, table row
    clDateTime m_pin_data_list_date;      // when the PIN map last changed (stamped)
    clDateTime m_non_pin_data_list_date;  // when a non-PIN map last changed (stamped)
    stGhostPinPlayerData m_load_buffer;   // read buffer of PIN record files
    // Bumped by every change of the map, stamped or not: a paused split search restarts on it.
    uint64_t m_pin_changes = 0;
    std::array<uint64_t, COURSES> m_non_pin_changes{};
};
