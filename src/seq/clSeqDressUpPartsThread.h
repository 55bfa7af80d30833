#pragma once

#include "system/clFiber.h"

// The screen after a race of a PIN player: the dress-up award.
// Until the screen itself is built it ends at once, leaving the play state as the play's reset
// set it, so that the race that runs it goes on to what follows. Main thread (one fiber).
class clSeqDressUpPartsThread : public clFiber {
public:
    clSeqDressUpPartsThread() = default;
    ~clSeqDressUpPartsThread() override = default;
    void Draw() override {}
    void Run(void* argument);
};

// Builds the screen in a free fiber slot, new (the caller suspends it at once); null, with a
// "[SEQ]" line, when every slot is taken.
clFiber* CreateDressUpParts();
