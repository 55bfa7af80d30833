#pragma once

// The single-play flow from the rule screen to the end of the race: the single rule screen (unless
// ruleShown: the battle rule screen ran and the play was set back to single since), the car
// displays of every race entry built ahead, the race fiber built and held, the entry list, then
// the race. The car displays, the race-scene resources and the file-cache keys 3, 4 and 8 are
// released on every way out, also when a sequence throws. Returns 0 after a race that ended
// normally, 1 when no fiber slot is free for the race, else the first non-zero id of a sequence.
int SeqFlowSingle(bool ruleShown);
