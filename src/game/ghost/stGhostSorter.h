#pragma once

#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"

// Oldest last play first, for the store's sorted lists (an unstable sort: equal dates come in no
// particular order).
struct stGhostSorter {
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
