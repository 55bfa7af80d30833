#pragma once

// The battle flow after the battle rule screen: the car displays of every race entry built ahead,
// the battle race fiber built and held, the entry list, the battle counter of the linked cabinets
// taking part, then the race. The car displays and the file-cache keys 3 and 8 are released on
// every way out, also when a sequence throws. Returns 0 after a race that ended normally, 1 when
// no fiber slot is free for the race, else the first non-zero id of a sequence (25 when the
// battle was dropped by the link).
int SeqFlowBattle();
