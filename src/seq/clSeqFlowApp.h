#pragma once

// The play cycle, as far as it exists yet: after a play the game-over page, then the standby page
// with the credit console until a watcher of the frame loop (a coin, credit and start, the test
// switch) or the player's quit ends it; after credit and start, a fresh play and its entry menus
// (car select, then stage select), then the photo shot and the rule screen. Returns the last
// next-sequence id.
int SeqFlowApp();

// When a play has just ended (clGame's after-play flag), the game-over page, after which the
// after-play flag, the attract loop count and the coin-inserted flag are cleared and, when the page
// ended normally, its files are dropped from the file cache. Returns the page's id; 0 when no play
// had ended.
int SeqGameOverAfterPlay();

// The screens between the entry menus and a single race: the photo shot when the camera rule lets
// it run (FotaviShotAllowed), then the single-play rule screen. Returns the first id that is not
// 0, else the rule screen's.
int SeqFlowPreRaceSingle();
