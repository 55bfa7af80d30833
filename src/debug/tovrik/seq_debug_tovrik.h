#pragma once

#include "debug/quiber/QuiberMenu.h"

// The Tovrik debug menu: "test run" starts the engine test drive, "Exit" leaves the menu.
class clSeqDebugTovrikMenuThread : public clQuiberListPage {
public:
    static constexpr int ROWS = 2;
    static constexpr int TEST_RUN_ID = 0;
    static constexpr int EXIT_ID = 1;
    static nsQuiber::stMenuRow const MenuList[ROWS];
    static nsQuiber::stMenuEntry const ENTRIES[1];
    static nsQuiber::stMenu const MENU;
    static int l_seq_id;

    clSeqDebugTovrikMenuThread() : clQuiberListPage(MENU) {}
};

// Both run the menu until "Exit" is decided (0) or a frame loop ends with a non-zero id (the
// test switch, quit), which they return.
int SeqDebugTovrikMenu();
int SeqDebugTovrik();
