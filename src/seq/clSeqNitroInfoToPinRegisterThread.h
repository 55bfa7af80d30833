#pragma once

#include "system/clFiber.h"

// The screen after a race of a player without PIN: the nitro information with the PIN offer,
// leading on to PIN information and PIN registration.
// Until the screen itself is built it ends at once, leaving the play state as the play's reset
// set it, so that the race that runs it goes on to what follows. Main thread (one fiber).
class clSeqNitroInfoToPinRegisterThread : public clFiber {
public:
    clSeqNitroInfoToPinRegisterThread() = default;
    ~clSeqNitroInfoToPinRegisterThread() override = default;
    void Draw() override {}
    void Run(void* argument);
};

// Builds the screen in a free fiber slot, new (the caller suspends it at once); null, with a
// "[SEQ]" line, when every slot is taken.
clFiber* CreateNitroInfoToPinRegister();
