/*
 * Declares the PIN player search page, a fiber that holds the PIN list read at construction and
 * the one player record last looked up.
 */
#pragma once

#include "debug/quiber/testGhostSearchParts.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "system/clFiber.h"

#include <array>
#include <string>
#include <vector>

class clDebugGhostSearchPinPlayer : public clFiber {
public:
    clDebugGhostSearchPinPlayer();
    ~clDebugGhostSearchPinPlayer() override = default;
    void Run(void* argument);
    void Draw() override;
    // No PIN is picked from this page; kept for the page's interface.
    int SelectPin() { return -1; }

    int cursor() const { return m_cursor; }
    int car() const { return m_car; }
    bool found() const { return m_is_found; }
    int pinCount() const { return m_pin_count; }

private:
    void ShowData();

    stGhostPinPlayerData m_data;
    int m_cursor = 0;
    // 1-based car number, kept within 1 to stGhostPinPlayerData::CARS.
    int m_car = 1;
    std::array<std::string, nsQuiberSearch::PART_ROWS> m_part_texts;
    std::vector<tGhostPin> m_pin_list;
    bool m_is_found = false;
    // PINs shown, at most LIST_ROWS; m_pin_list itself may be longer.
    int m_pin_count = 0;
};

int SeqDebugQuiberGhostSearchPinPlayer(int ignored);
