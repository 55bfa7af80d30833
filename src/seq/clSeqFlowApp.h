#pragma once

// The play cycle, as far as it exists yet: the standby page with the credit console until a
// watcher of the frame loop (a coin, the test switch), the player's quit or a paid start ends it;
// a paid start plays one single race (the race fiber built suspended, then resumed and run to its
// end, where the entry list will show in between). With the developer switch GAME_AUTO_PILOT the
// race starts at once, without a credit, and the auto-pilot drives. Returns the next-sequence id.
int SeqFlowApp();

// One single race on the play's course with the opponents chosen for single play; the race's
// next-sequence id, 1 when no fiber slot was free for it.
int SeqFlowSingleRace();
