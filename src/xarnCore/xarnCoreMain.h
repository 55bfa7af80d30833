#pragma once

#include "xarnCore/common/xarnCoreRecords.h"

// The mixer: one period of 256 frames of 8 float channels from every playing voice, through bus 0
// and the FX return, into the master buffer. Runs on the mixer thread only; its buffers are
// allocated by xarnCoreMainInit and nothing is allocated per period.
bool xarnCoreMainInit(XARN_SYSTEM_PARAM* system);
void xarnCoreMainProc();
void xarnCoreMainQuit();
