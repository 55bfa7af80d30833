#pragma once

#include "game/ghost/clGhostId.h"

// One turn of the cabinet's life: the attract loop until a player pays and presses start, then
// every play of that credit (select menu, photo shot, the rule screen, entry list and race of a
// single play or a LAN battle, the continue screen) until the player stops continuing, then the
// operator's bookkeeping of the credit. A battle dropped by the link is followed by a single play
// of the same credit with the battle's bookkeeping undone. The pages come from the table of
// seq/SeqFlowPages.h. With the developer switch GAME_AUTO_PILOT a race on Chicago starts at once,
// without a credit or the menus, and the auto-pilot drives. Returns 0 when the credit ended
// normally, else the first id of a page that the cycle does not handle itself.
int SeqFlowApp();

// The attract loop as the play cycle runs it (after a play it opens with the game-over page): 0
// when a player paid and pressed start, else the id that ended it.
int SeqFlowAppAttract();

// One single race on the play's course with the own entry as the play holds it; the race's
// next-sequence id, 1 when no fiber slot was free for it. `chooseOpponents`: the rule screen did not
// run, so the race is set up here (Chicago when no course is chosen, the opponents chosen for single
// play and their photos loaded), as the developer switch's races need.
int SeqFlowSingleRace(bool chooseOpponents);

// The wait at the start of a play for the partners of the credit's last battle that are still
// deciding whether to continue: runs the continue-wait screen while one of them is, and returns its
// id (0 when nobody had to be waited for).
int SeqFlowWaitForLastBattle();

// The dummy ghost id of a player without PIN: from the saved next id (raised to the range's base
// when below it) the first id of the range base..base+9999 that no stored PIN player carries as
// its dummy id, wrapping from the range's end to its base; the last one tried when all are taken.
// The saved next id becomes the one after it (wrapped), and is saved.
clGhostId SeqFlowNextDummyGhostId();
