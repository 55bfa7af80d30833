#pragma once

#include "system/clFiber.h"

// An empty developer entry: its page ends in its first frame and draws nothing.
class clSeqDebugMalsenThread : public clFiber {
public:
    ~clSeqDebugMalsenThread() override = default;
    void Run(void* argument);
    void Draw() override {}
};

// Runs the empty page for its one frame; the frame loop's next-sequence id (0).
int SeqDebugMalsen();
