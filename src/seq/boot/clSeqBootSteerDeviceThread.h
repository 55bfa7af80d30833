#pragma once

#include "system/clFiber.h"

// The boot's wheel self-check: makes the wheel driver again (the boot destroyed it), sets its
// torque power from STEERING POWER and waits, one poll per frame, for the self-check's result.
class clSeqBootSteerDeviceThread : public clFiber {
public:
    void Run(void* argument);

    bool m_failed = false;  // the self-check failed, or the I/O board reported an error
};
