#pragma once

#include "common/teSingleton.h"

class clFiber;

// Watcher of coin jams and stuck coin switches.
//
// Stand-in until the coin mechanism is read: nothing raises its error by itself; its flags are
// set by whoever detects a jam (tests script them).
class clCoinErrorProc : public teSingleton<clCoinErrorProc> {
public:
    static clCoinErrorProc* create();
    ~clCoinErrorProc();

    void update(clFiber* fiber);
    void draw() {}

    bool m_error = false;         // a coin error is active
    bool m_error_before = false;  // the flag of the frame before
    bool m_hold = false;          // fibers are held while the error is active

private:
    clCoinErrorProc();
};
