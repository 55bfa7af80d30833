/*
 * Defines the ghost menu's tables and runs it through RunMenu. SeqDebugQuiberGhost is itself a
 * launcher of the top menu: its 0 on exit brings that menu back, while a non-zero id ends both
 * loops.
 */
#include "debug/quiber/testGhost.h"

#include "debug/quiber/testGhostCreate.h"
#include "debug/quiber/testGhostDelete.h"
#include "debug/quiber/testGhostDeleteUnuse.h"
#include "debug/quiber/testGhostSearch.h"

using nsQuiber::stMenu;
using nsQuiber::stMenuEntry;
using nsQuiber::stMenuRow;

stMenuRow const clDebugGhostMenu::MENU_LIST[ROWS] = {
    {0, "CREATE"}, {1, "DELETE"}, {2, "DELETE_UNUSE"}, {3, "SEARCH"}, {EXIT_ID, "EXIT"},
};
// A new row needs the same id in both tables, and that id must differ from EXIT_ID, which
// RunMenuLoop takes as leaving.
stMenuEntry const clDebugGhostMenu::ENTRIES[ROWS - 1] = {
    {0, &SeqDebugQuiberGhostCreate},
    {1, &SeqDebugQuiberGhostDelete},
    {2, &SeqDebugQuiberGhostDeleteUnuse},
    {3, &SeqDebugQuiberGhostSearch},
};
int clDebugGhostMenu::l_seq_id = clDebugGhostMenu::EXIT_ID;
stMenu const clDebugGhostMenu::MENU = {
    "Debug QUIBER Ghost Create", MENU_LIST, ROWS, EXIT_ID, ENTRIES, ROWS - 1, &clDebugGhostMenu::l_seq_id,
};

int SeqDebugQuiberGhost(int) {
    return nsQuiber::RunMenu<clDebugGhostMenu>();
}

int SeqDebugQuiberGhostMenuSelect() {
    return nsQuiber::RunMenu<clDebugGhostMenu>();
}
