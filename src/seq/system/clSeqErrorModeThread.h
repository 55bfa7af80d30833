#pragma once

#include "system/clFiber.h"

// Keeps the error screen up until the test switch takes the game to the test mode. From its third
// drawn frame on the 2-D sequence layer is frozen, so the screen keeps the picture under the
// error; the test mode releases it.
class clSeqErrorModeThread : public clFiber {
public:
    static constexpr int FRAMES_BEFORE_FREEZE = 2;

    void Run(void* argument);
    void Draw() override;

private:
    int m_frames = 0;  // frames drawn (main thread)
};

int SeqErrorModeThread();
