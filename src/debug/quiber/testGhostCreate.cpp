/*
 * Defines the creation menu's tables and runs it through RunMenu, as a launcher that the ghost
 * menu starts.
 */
#include "debug/quiber/testGhostCreate.h"

#include "debug/quiber/testGhostCreatePinPlayer.h"

using nsQuiber::stMenu;
using nsQuiber::stMenuEntry;
using nsQuiber::stMenuRow;

stMenuRow const clDebugGhostCreateMenu::MENU_LIST[ROWS] = {
    {0, "PIN PLAYER"}, {1, "NON PIN PLAYER"}, {2, "DEFAULT"}, {EXIT_ID, "EXIT"},
};
// Ids 1 and 2 are left out, so LauncherOf returns null for them and RunMenuLoop goes round again.
// MENU's entry count of 1 must grow with this table.
stMenuEntry const clDebugGhostCreateMenu::ENTRIES[1] = {{0, &SeqDebugQuiberGhostCreatePinPlayer}};
int clDebugGhostCreateMenu::l_seq_id = clDebugGhostCreateMenu::EXIT_ID;
stMenu const clDebugGhostCreateMenu::MENU = {
    "Debug QUIBER Ghost Create", MENU_LIST, ROWS, EXIT_ID, ENTRIES, 1, &clDebugGhostCreateMenu::l_seq_id,
};

int SeqDebugQuiberGhostCreate(int) {
    return nsQuiber::RunMenu<clDebugGhostCreateMenu>();
}

int SeqDebugQuiberGhostCreateSelect() {
    return nsQuiber::RunMenu<clDebugGhostCreateMenu>();
}
