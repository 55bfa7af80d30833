#pragma once

#include "system/clFiber.h"

// An idle screen: ten frames of nothing, then next-sequence id 0. No screen of the play starts it.
class clSeqWaitThread : public clFiber {
public:
    static constexpr char const* NAME = "wait";
    static constexpr int FRAMES = 10;

    void Run(void* argument);
    void Draw() override {}
};

// Runs the idle screen, background loading paused while it builds and resumed with split type 1;
// returns 0.
int SeqWait();
