#pragma once

#include "seq/clSeqRaceThreadBase.h"

// The race of a single play on this cabinet, from the count-down to the game over, followed by
// the screens after a race. The play cycle builds it suspended before the entry list shows, so
// that the scene, the cars and the race engine are set up behind that list, and resumes it
// afterwards. After the goal it flies the finish camera round the own car; the race engine ends
// (and writes the player's trail) as soon as the race does.
class clSeqRaceSingleThread : public clSeqRaceThreadBase {
public:
    clSeqRaceSingleThread();

    void Draw() override;
    void Run(void* argument);

    // The steps of Run, for a caller that drives the race frame by frame: Start once, then Frame
    // until it says the loop is left, then EndRace.
    void Start();
    // The end of the race: the "[RACE]" line printed; shadows and ground layers released, join
    // state 22, the engine ended (it writes the player's trail), the lamps and the environment
    // sounds reset.
    void EndRace();
};

// The race's launchers: built in a free slot and returned new (the play cycle suspends it at
// once), null with a "[SEQ]" line when every slot is taken; and run now to its end.
clFiber* CreateSeqRaceSingle();
int SeqRaceSingle();
