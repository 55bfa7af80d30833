#pragma once

// The play cycle, as far as it exists yet: after a play the game-over page, then the standby page
// with the credit console until a watcher of the frame loop (a coin, credit and start, the test
// switch) or the player's quit ends it; after credit and start, a fresh play and its entry menus
// (car select, then stage select), the photo shot and the rule screen, then a single race on the
// chosen course (the race fiber built suspended, then resumed and run to its end, where the entry
// list will show in between). With the developer switch GAME_AUTO_PILOT a race on Chicago starts at
// once, without a credit or the menus, and the auto-pilot drives. Returns the last next-sequence id.
int SeqFlowApp();

// One single race on the play's course with the own entry as the play holds it; the race's
// next-sequence id, 1 when no fiber slot was free for it. `chooseOpponents`: the rule screen did not
// run, so the race is set up here (Chicago when no course is chosen, the opponents chosen for single
// play and their photos loaded), as the developer switch's races need.
int SeqFlowSingleRace(bool chooseOpponents);

// When a play has just ended (clGame's after-play flag), the game-over page, after which the
// after-play flag, the attract loop count and the coin-inserted flag are cleared and, when the page
// ended normally, its files are dropped from the file cache. Returns the page's id; 0 when no play
// had ended.
int SeqGameOverAfterPlay();

// The screens between the entry menus and a single race: the photo shot when the camera rule lets
// it run (FotaviShotAllowed), then the single-play rule screen. Returns the first id that is not
// 0, else the rule screen's.
int SeqFlowPreRaceSingle();
