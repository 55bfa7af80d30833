#pragma once

#include "common/clDateTime.h"
#include "game/ghost/clGhostId.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"

#include <cstdint>
#include <map>

using tGhostPinMap = std::map<clGhostId, stGhostPinPlayerData>;
using tGhostNonPinMap = std::map<clGhostId, stGhostNonPinPlayerData>;

// The caller-owned state of a search of the store that runs over several calls, a slice at a time.
// Start one with m_is_end and m_is_found false and m_is_reset true (the defaults).
struct stGhostSplitSearchTmp {
    bool m_is_end = false;    // found, or the end of the map reached, or the map empty
    bool m_is_found = false;  // the record was found and copied out
    bool m_is_reset = true;   // walk again from the first record at the next slice
    clDateTime m_list_date;   // the map's list date when the walk (re)started
    tGhostPinMap::const_iterator m_pin_cursor;        // next PIN record to compare
    tGhostNonPinMap::const_iterator m_non_pin_cursor;  // next non-PIN record to compare
    // The map's change count when the walk (re)started: every change of the map, single removals
    // included, bumps it, so a slice never follows a cursor into an erased record.
    uint64_t m_change_count = 0;
    int m_course = 0;  // course id 1-4 of a non-PIN walk; another course restarts the walk
};
