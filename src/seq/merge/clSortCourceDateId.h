#pragma once

#include "common/clDateTime.h"
#include "game/ghost/clGhostId.h"

// The key of the transfer plan. Walking the plan in this order meets the PIN players (course -1)
// first and then each course's players, newest first, which is the order the capacities keep.
class clSortCourceDateId {
public:
    clSortCourceDateId(int course, clDateTime const& date, clGhostId const& id)
        : m_course(course), m_date(date), m_id(id) {}

    // Course ascending, then the newer date first, then the id ascending.
    bool operator<(clSortCourceDateId const& other) const;

    int m_course;       // -1 PIN player, 0-3 non-PIN player's course index
    clDateTime m_date;  // the newest copy's last play
    clGhostId m_id;
};
