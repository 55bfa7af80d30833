#pragma once

#include "debug/quiber/QuiberMenu.h"

// The ghost-store test menu: creation menu, delete, clean-up, search menu.
class clDebugGhostMenu : public clQuiberListPage {
public:
    static constexpr int ROWS = 5;
    static constexpr int EXIT_ID = 4;
    static nsQuiber::stMenuRow const MENU_LIST[ROWS];
    static nsQuiber::stMenuEntry const ENTRIES[ROWS - 1];
    static nsQuiber::stMenu const MENU;
    static int l_seq_id;

    clDebugGhostMenu() : clQuiberListPage(MENU) {}
};

int SeqDebugQuiberGhost(int ignored);
int SeqDebugQuiberGhostMenuSelect();
