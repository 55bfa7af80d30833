#pragma once

#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"

// Oldest last play first, for the store's sorted lists (an unstable sort: equal dates come in no
// particular order). Course mates go in display order instead: more races together first, then
// the newer last race, then the larger serial number.
struct stGhostSorter {
    bool operator()(stGhostMate const& a, stGhostMate const& b) const {
        if (a.m_count != b.m_count) return a.m_count > b.m_count;
        if (a.m_date != b.m_date) return a.m_date > b.m_date;
        return static_cast<int32_t>(static_cast<uint32_t>(a.m_id.m_serial)) >
               static_cast<int32_t>(static_cast<uint32_t>(b.m_id.m_serial));
    }
    bool operator()(stGhostMate const* a, stGhostMate const* b) const { return (*this)(*a, *b); }
    bool operator()(stGhostPinPlayerData const& a, stGhostPinPlayerData const& b) const {
        return a.m_history.m_date < b.m_history.m_date;
    }
    bool operator()(stGhostPinPlayerData const* a, stGhostPinPlayerData const* b) const { return (*this)(*a, *b); }
    bool operator()(stGhostNonPinPlayerData const& a, stGhostNonPinPlayerData const& b) const {
        return a.m_history.m_date < b.m_history.m_date;
    }
    bool operator()(stGhostNonPinPlayerData const* a, stGhostNonPinPlayerData const* b) const {
        return (*this)(*a, *b);
    }
};
