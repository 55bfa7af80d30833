#pragma once

#include "game/ghost/clGhostId.h"

// The key under which the judgement gathers every copy of one stored player: PIN players under
// course -1, non-PIN players under their store's course index, so PIN players come first.
class clSortId {
public:
    static constexpr int COURSE_PIN = -1;

    clSortId(int course, clGhostId const& id) : m_course(course), m_id(id) {}

    // Course ascending, then the id's own order.
    bool operator<(clSortId const& other) const;

    int m_course;  // -1 PIN player, 0-3 non-PIN player's course index
    clGhostId m_id;
};
