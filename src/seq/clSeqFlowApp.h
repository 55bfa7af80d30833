#pragma once

// The play cycle, as far as it exists yet: the standby page with the credit console until a
// watcher of the frame loop (a coin, credit and start, the test switch) or the player's quit ends
// it. Returns that next-sequence id.
int SeqFlowApp();
