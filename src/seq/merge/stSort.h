#pragma once

#include "common/clDateTime.h"

// One copy of a player: the cabinet whose list carried it and the copy's last-play date.
struct stSort {
    stSort(int pcb, clDateTime const& date) : m_pcb(pcb), m_date(date) {}

    int m_pcb;  // 0-3
    clDateTime m_date;
};
