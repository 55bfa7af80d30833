/*
 * Hands out wave descriptors by number and keeps a running total of registered wave bytes. A
 * descriptor is a copy of the caller's info plus a taken flag; the wave data itself is not copied.
 * The total is separate: Alloc and Free do not change it, so callers must add and subtract the
 * bytes themselves.
 */
#include "zvSound2/common/zvSnd2MemMgr.h"

void zvSnd2Mem::Init(zvSnd2Global* global) {
    m_bAllocated = 0;
    m_pGlobal = global;
    m_sInfo = ZVS_SND2_MEM_ALLOC_INFO{};
}

int32_t zvSnd2Mem::Alloc(ZVS_SND2_MEM_ALLOC_INFO const* info) {
    if (m_bAllocated || info == nullptr) {
        return -1;
    }
    m_sInfo = *info;
    m_bAllocated = 1;
    return 0;
}

int32_t zvSnd2Mem::Free() {
    m_bAllocated = 0;
    return 0;
}

int32_t zvSnd2Mem::Write(void const*, uint32_t) { return 0; }

void zvSnd2MemMgr::Init(zvSnd2Global* global) {
    pGlobal = global;
    TotalMem = 0;
    for (zvSnd2Mem& mem : Mem) {
        mem.Init(global);
    }
}

int32_t zvSnd2MemMgr::Alloc(ZVS_SND2_MEMMGR_ALLOC_INFO const* info) {
    for (int32_t n = 0; n < kMemNum; ++n) {
        if (!Mem[n].IsAllocated()) {
            return Mem[n].Alloc(info ? &info->AllocInfo : nullptr) == 0 ? n : -1;
        }
    }
    return -3;
}

void zvSnd2MemMgr::Free(int32_t n) {
    if (zvSnd2Mem* const mem = GetMem(n)) {
        mem->Free();
    }
}

zvSnd2Mem* zvSnd2MemMgr::GetMem(int32_t n) { return n >= 0 && n < kMemNum ? &Mem[n] : nullptr; }

int32_t zvSnd2MemMgr::AddAllocSize(int32_t bytes) {
    // The sum is formed in 64 bits because it could overflow 32 before the comparison. A total
    // exactly at the limit is accepted.
    if (bytes < 0 || static_cast<int64_t>(TotalMem) + bytes > kTotalLimit) {
        return -1;
    }
    TotalMem += bytes;
    return TotalMem;
}

int32_t zvSnd2MemMgr::SubtractAllocSize(int32_t bytes) {
    if (bytes < 0) {
        return -1;
    }
    // Subtracting too much empties the total and still fails: 100 held, 150 taken off leaves 0 and
    // returns -1.
    if (TotalMem - bytes < 0) {
        TotalMem = 0;
        return -1;
    }
    TotalMem -= bytes;
    return TotalMem;
}
