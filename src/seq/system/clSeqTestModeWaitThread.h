#pragma once

#include "system/clFiber.h"

// The page between the test mode's end and what follows it: it ends in its first turn, after the
// frame loop's watchers of that frame have had their say, and draws nothing.
class clSeqTestModeWaitThread : public clFiber {
public:
    void Run(void* argument);
    void Draw() override {}
};

// Launcher: 0, or the id of a watcher that acted in that frame.
int SeqTestModeWaitThread();
