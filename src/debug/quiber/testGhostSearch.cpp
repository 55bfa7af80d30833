/*
 * Builds the constant tables of the ghost search menu, in which a row's id picks the page function
 * to launch, and runs that menu from two equivalent entry points.
 */
#include "debug/quiber/testGhostSearch.h"

#include "debug/quiber/testGhostSearchPages.h"

using nsQuiber::stMenu;
using nsQuiber::stMenuEntry;
using nsQuiber::stMenuRow;

stMenuRow const clDebugGhostSearchMenu::MENU_LIST[ROWS] = {
    {0, "PIN PLAYER"}, {1, "NON PIN PLAYER"}, {2, "DEFAULT"}, {3, "LAST"}, {EXIT_ID, "EXIT"},
};
// EXIT has a row but no entry, hence ROWS - 1; ids here must match those in MENU_LIST.
stMenuEntry const clDebugGhostSearchMenu::ENTRIES[ROWS - 1] = {
    {0, &SeqDebugQuiberGhostSearchPinPlayer},
    {1, &SeqDebugQuiberGhostSearchNonPinPlayer},
    {2, &SeqDebugQuiberGhostSearchDefault},
    {3, &SeqDebugQuiberGhostSearchLast},
};
int clDebugGhostSearchMenu::l_seq_id = clDebugGhostSearchMenu::EXIT_ID;
stMenu const clDebugGhostSearchMenu::MENU = {
    "Debug QUIBER Ghost Search", MENU_LIST, ROWS, EXIT_ID, ENTRIES, ROWS - 1, &clDebugGhostSearchMenu::l_seq_id,
};

int SeqDebugQuiberGhostSearch(int) {
    return nsQuiber::RunMenu<clDebugGhostSearchMenu>();
}

int SeqDebugQuiberGhostSearchSelect() {
    return nsQuiber::RunMenu<clDebugGhostSearchMenu>();
}
