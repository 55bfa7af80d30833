#pragma once

#include "xarnCore/common/xarnCoreDefs.h"

#include <cstdint>

// "FRVB": the reverb effect on the front pair. Its instance holds the parameters, the reverberator
// and two counters; parameters set from another thread are applied by the mixer at its next call.
// The instance is far larger than the FX store's areas, so its owner allocates
// xarnCoreFxFRVBGetBufferSize() bytes (aligned for a pointer) and calls xarnCoreFxFRVBInit on them.
uint32_t xarnCoreFxFRVBGetBufferSize();
// Defaults: mode 0, room size 0.5, damp 0.5, wet 1/3, dry 0, width 1; applied at the first process.
bool xarnCoreFxFRVBInit(void* instance, void const* setting);
// setting: an XARN_FX_FRVB_PARAM.
bool xarnCoreFxFRVBSetParam(void* instance, void const* setting);
void xarnCoreFxFRVBQuit(void* instance);
// Channels 0 and 1 of the output carry the reverberated input pair; channels 2 to 7 are 0.
int32_t xarnCoreFxFRVB(float* out, float const* in, int32_t frames, void* instance);
