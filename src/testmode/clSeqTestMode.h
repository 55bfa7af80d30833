#pragma once

#include "system/clFiber.h"

// The operator test mode, as far as it exists yet: a page showing "TEST MODE" until the frame
// loop's leave handling (the test switch released, or the joypad's test button) ends it with the
// test-mode wait id. Entering it releases a 2-D layer that an error page froze.
class clSeqTestMode : public clFiber {
public:
    void Run(void* argument);
    void Draw() override;

    static constexpr char const* TITLE = "TEST MODE";
};

// Launcher: the id the frame loop ends the test mode with (24 to leave it, 1 to quit).
int SeqTestMode();
