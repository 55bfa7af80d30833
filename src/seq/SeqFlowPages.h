#pragma once

#include <cstdint>
#include <functional>

class clCarConstructParam;
class clFiber;

// The pages the play cycle and its race flows run, and the clocks they read, as one replaceable
// table: the game's table holds the real launchers; tests install scripted pages that end with the
// ids they choose.
struct stSeqFlowPages {
    // The attract loop until a player pays and presses start: 0 then, else the id that ended it.
    std::function<int()> m_attract;
    std::function<int()> m_select_menu;
    std::function<int()> m_fotavi_shot;
    std::function<int()> m_game_rule_single;
    std::function<int()> m_game_rule_battle;
    std::function<int()> m_continue_wait;
    std::function<int()> m_continue;
    // Fibers built in a free slot and not run yet; null when no slot is free.
    std::function<clFiber*()> m_create_entry_list;
    std::function<clFiber*()> m_create_race_single;
    std::function<clFiber*()> m_create_race_battle;
    // Builds the car display of one race entry (0-10) in the car resources.
    std::function<void(int entry, clCarConstructParam const& param)> m_create_car_disp;
    // Wall-clock seconds (the total play time) and the game clock's whole seconds (the play-time
    // sum).
    std::function<double()> m_wall_seconds;
    std::function<std::int64_t()> m_date_seconds;
};

// The game's own table.
stSeqFlowPages const& GameSeqFlowPages();
// The table in use.
stSeqFlowPages const& SeqFlowPages();
// Installs a table (null restores the game's) and returns the one in use before. The table must
// outlive its use.
stSeqFlowPages const* SetSeqFlowPages(stSeqFlowPages const* pages);
