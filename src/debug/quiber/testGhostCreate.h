#pragma once

#include "debug/quiber/QuiberMenu.h"

// The ghost creation menu: only PIN players can be made; the NON PIN PLAYER and DEFAULT rows
// start nothing and show the menu again.
class clDebugGhostCreateMenu : public clQuiberListPage {
public:
    static constexpr int ROWS = 4;
    static constexpr int EXIT_ID = 3;
    static nsQuiber::stMenuRow const MENU_LIST[ROWS];
    static nsQuiber::stMenuEntry const ENTRIES[1];
    static nsQuiber::stMenu const MENU;
    static int l_seq_id;

    clDebugGhostCreateMenu() : clQuiberListPage(MENU) {}
};

int SeqDebugQuiberGhostCreate(int ignored);
int SeqDebugQuiberGhostCreateSelect();
