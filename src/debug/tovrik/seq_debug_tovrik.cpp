/*
 * Defines the tables of the Tovrik debug menu and launches it; MENU ties the rows, the entries and
 * the selection variable together for the shared list page.
 */
#include "debug/tovrik/seq_debug_tovrik.h"

#include "debug/tovrik/seq_debug_tovrik_run.h"

using nsQuiber::stMenu;
using nsQuiber::stMenuEntry;
using nsQuiber::stMenuRow;

namespace {

int TestRun(int) {
    return SeqDebugTovrikRun();
}

}  // namespace

stMenuRow const clSeqDebugTovrikMenuThread::MenuList[ROWS] = {{TEST_RUN_ID, "test run"}, {EXIT_ID, "Exit"}};
// Exit has no function here: MENU names its id separately.
stMenuEntry const clSeqDebugTovrikMenuThread::ENTRIES[1] = {{TEST_RUN_ID, &TestRun}};
// Static, so its value outlives a page object; MENU holds its address.
int clSeqDebugTovrikMenuThread::l_seq_id = clSeqDebugTovrikMenuThread::EXIT_ID;
stMenu const clSeqDebugTovrikMenuThread::MENU = {
    "Tovrik Debug Menu", MenuList, ROWS, EXIT_ID, ENTRIES, 1, &clSeqDebugTovrikMenuThread::l_seq_id,
};

int SeqDebugTovrikMenu() {
    return nsQuiber::RunMenu<clSeqDebugTovrikMenuThread>();
}

int SeqDebugTovrik() {
    return nsQuiber::RunMenu<clSeqDebugTovrikMenuThread>();
}
