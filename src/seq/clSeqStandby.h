#pragma once

#include "system/clFiber.h"
#include "system/emSeqId.h"

// The one sequence the game runs until the attract loop and the play sequences exist: it waits,
// frame by frame, until the player asks to leave, and then ends with the quit id.
class clSeqStandby : public clFiber {
public:
    void Run(void* argument);
};

// Launcher: runs the standby sequence now and returns its next-sequence id.
emSeqId SeqStandby();
