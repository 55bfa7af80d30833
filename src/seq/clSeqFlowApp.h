#pragma once

// The play cycle, as far as it exists yet: the standby page with the credit console until a
// watcher of the frame loop (a coin, credit and start, the test switch) or the player's quit ends
// it; after credit and start, a fresh play and its entry menus (car select, then stage select).
// Returns the last next-sequence id.
int SeqFlowApp();
