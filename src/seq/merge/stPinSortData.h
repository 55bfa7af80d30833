#pragma once

#include "common/clDateTime.h"
#include "game/ghost/clGhostId.h"

// One copy of a PIN player under its PIN: which player and how recently it played.
struct stPinSortData {
    stPinSortData(clGhostId const& id, clDateTime const& date) : m_id(id), m_date(date) {}

    clGhostId m_id;
    clDateTime m_date;
};
