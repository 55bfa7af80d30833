#pragma once

#include "system/clFiber.h"
#include "common/emSeqId.h"

// The free run's steering step when the I/O board is in use, as the boot's: under the board
// thread's lock it creates the force-feedback wheel driver, switches the torque on and polls the
// wheel's self check once per frame until it is over, fails or times out. A failed or late check
// is logged; the races then run without force feedback. Main thread (one fiber).
class clSeqFreeRunWheelCheck : public clFiber {
public:
    static constexpr int POWER_TYPE = 2;
    // Frames the check may take before the races start without it (the driver's own limit is a
    // minute).
    static constexpr int WAIT_FRAMES = 600;

    void Run(void* argument);
};

// Launcher: the check when the I/O board is in use, else nothing; the next-sequence id.
emSeqId SeqFreeRunWheelCheck();
