#pragma once

#include "debug/quiber/QuiberMenu.h"

// The ghost search menu: PIN players, non-PIN players, default ghosts, last plays.
class clDebugGhostSearchMenu : public clQuiberListPage {
public:
    static constexpr int ROWS = 5;
    static constexpr int EXIT_ID = 4;
    static nsQuiber::stMenuRow const MENU_LIST[ROWS];
    static nsQuiber::stMenuEntry const ENTRIES[ROWS - 1];
    static nsQuiber::stMenu const MENU;
    static int l_seq_id;

    clDebugGhostSearchMenu() : clQuiberListPage(MENU) {}
};

int SeqDebugQuiberGhostSearch(int ignored);
int SeqDebugQuiberGhostSearchSelect();
