#pragma once

#include <cstdint>

class zvSnd2Global;

// A wave's memory as the bank manager describes it. Addresses are pointers into the bank's
// memory (the caller keeps it alive while the descriptor is taken).
struct ZVS_SND2_MEM_ALLOC_INFO {
    uint32_t bStream;  // streamed: no resident data
    uint32_t nSize;    // wave bytes
    uint8_t const* pData;
    uint8_t const* pFmt;  // format record, null when none
    uint32_t nFmtSize;    // bytes of the format record
    uint8_t const* pXma2;
    uint8_t const* pVoiceAttr;
    uint8_t const* pDataSheet;
};

struct ZVS_SND2_MEMMGR_ALLOC_INFO {
    uint32_t nSize;
    uint32_t bStream;
    ZVS_SND2_MEM_ALLOC_INFO AllocInfo;
};

// One wave-memory descriptor.
class zvSnd2Mem {
public:
    void Init(zvSnd2Global* global);
    int32_t Alloc(ZVS_SND2_MEM_ALLOC_INFO const* info);
    int32_t Free();
    bool IsAllocated() const { return m_bAllocated != 0; }
    int32_t Write(void const* data, uint32_t size);
    ZVS_SND2_MEM_ALLOC_INFO const& GetInfo() const { return m_sInfo; }

private:
    uint32_t m_bAllocated = 0;
    zvSnd2Global* m_pGlobal = nullptr;
    ZVS_SND2_MEM_ALLOC_INFO m_sInfo{};
};

// The 4096 wave descriptors and the budget of registered wave bytes (at most 512 MiB).
class zvSnd2MemMgr {
public:
    static constexpr int32_t kMemNum = 4096;
    static constexpr int32_t kTotalLimit = 0x20000000;

    void Init(zvSnd2Global* global);
    // A descriptor number 0..4095; -1 when the chosen descriptor refuses; -3 when all are taken.
    int32_t Alloc(ZVS_SND2_MEMMGR_ALLOC_INFO const* info);
    void Free(int32_t n);
    // Descriptor n, or null outside 0..4095.
    zvSnd2Mem* GetMem(int32_t n);
    int32_t AddAllocSize(int32_t bytes);
    int32_t SubtractAllocSize(int32_t bytes);
    int32_t GetTotalMem() const { return TotalMem; }

private:
    zvSnd2Global* pGlobal = nullptr;
    int32_t TotalMem = 0;
    zvSnd2Mem Mem[kMemNum];
};
