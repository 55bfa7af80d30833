#pragma once

#include "xarnCore/common/xarnCoreDefs.h"

#include <cstdint>

// All memory of the mixer core comes from a replaceable allocation hook and goes back through
// xarnCoreHeapFree. Without hooks the C heap serves. The core allocates at initialisation only.
void xarnCoreSetHeapAllocFunc(XARN_HEAP_ALLOC_FUNC func);
void xarnCoreSetHeapFreeFunc(XARN_HEAP_FREE_FUNC func);
XARN_HEAP_ALLOC_FUNC xarnCoreGetHeapAllocFunc();
// The core's own release function (not the hook), which also undoes aligned allocations.
XARN_HEAP_FREE_FUNC xarnCoreGetHeapFreeFunc();

void* xarnCoreHeapAlloc(uint32_t size);
// size + align bytes from the hook, rounded up to a multiple of align (a power of two); null when
// the hook fails or all 32 aligned records are taken.
void* xarnCoreHeapAllocAlign(uint32_t align, uint32_t size);
void xarnCoreHeapFree(void* p);
