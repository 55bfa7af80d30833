/*
 * Declares the non-PIN ghost search page, a fiber that lets the user pick a course and then a
 * record.
 */
#pragma once

#include "debug/quiber/testGhostSearchParts.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "system/clFiber.h"

#include <array>
#include <string>
#include <vector>

class clDebugGhostSearchNonPinPlayer : public clFiber {
public:
    clDebugGhostSearchNonPinPlayer();
    ~clDebugGhostSearchNonPinPlayer() override = default;
    void Run(void* argument);
    void Draw() override;

    int course() const { return m_course; }
    int dataCursor() const { return m_data_cursor; }
    int dataCount() const { return m_data_count; }

private:
    void SelectData();

    /* Pointers to records this page does not own; Draw reads through them while the list is open,
       so the records must outlive it. */
    std::vector<stGhostNonPinPlayerData const*> m_list;
    int m_course = 0;
    int m_data_cursor = -1;
    int m_data_count = 0;
};

int SeqDebugQuiberGhostSearchNonPinPlayer(int ignored);
