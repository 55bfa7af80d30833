#pragma once

#include "game/car_interface/carConfigFriend.h"
#include "game/ghost/stGhostCustom.h"
#include "game/ghost/stGhostHeader.h"
#include "game/ghost/stGhostHistory.h"
#include "game/ghost/stGhostTrail.h"

#include <cstdint>

// A built-in default ghost, made from a row of the compiled-in course tables on request and never
// stored: the non-PIN record's parts plus the number of its recorded trail in the data tree.
struct stGhostDefaultPlayerData {
    stGhostHeader m_header;          // id of type DEF, serial = the table row 0-79
    stGhostCustom m_custom;
    stGhostHistory m_history;        // m_car: the car 1-8; m_date: when the record was made
    stGhostTrail m_trail;            // m_skill: the level 1-8
    uint8_t m_pcb = 0;
    uint8_t m_trail_number = 0;      // 1-20: selects data/ghost/default_trail/<course>/xxNN_Lv<level>.bin

    clGhostId const& GetId() const { return m_header.m_id; }
    int GetLevel() const { return m_trail.m_skill.get(); }
    int GetCar() const { return m_history.m_car.get(); }
};
