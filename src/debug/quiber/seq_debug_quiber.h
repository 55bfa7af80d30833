#pragma once

#include "debug/quiber/QuiberMenu.h"

#include <memory>

// The top Quiber menu: the sound tests, the link test and the ghost-store test menu.
class clSeqDebugQuiberThread : public clQuiberListPage {
public:
    static constexpr int ROWS = 13;
    static constexpr int EXIT_ID = 12;
    static nsQuiber::stMenuRow const DebugQuiberTestList[ROWS];
    static nsQuiber::stMenuEntry const ENTRIES[ROWS - 1];
    static nsQuiber::stMenu const MENU;
    static int l_seq_id;

    clSeqDebugQuiberThread() : clQuiberListPage(MENU) {}
};

// Both run the top menu until its exit row is decided (0) or a non-zero id ends it.
int SeqQuiberMenuSelect();
int SeqDebugQuiber();
