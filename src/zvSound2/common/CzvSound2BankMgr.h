#pragma once

#include "zvSound2/common/CzvSound2BankInfo.h"
#include "zvSound2/common/zvSound2BankFormat.h"

#include <cstddef>
#include <cstdint>

class zvSnd2MemMgr;

// The registered banks: 64 handle slots, filled by register (lowest free slot) or push (a stack
// cursor). Banks are not copied: the caller keeps each bank's memory alive until it is released.
// Each tone's wave goes to a descriptor of the voice-group layer. Game thread only.
class CzvSound2BankMgr {
public:
    CzvSound2BankMgr();

    int32_t Init(zvSnd2MemMgr* memMgr);
    // A whole bank of imageSize bytes, or a header part and a body of their sizes (see
    // CzvSound2BankInfo::CheckImage for what a bank must satisfy).
    int32_t Create(int32_t handle, void* header, size_t headerSize, void const* body, size_t bodySize);
    int32_t Register(void* image, size_t imageSize, int32_t* handle);
    int32_t RegisterSplit(void* header, size_t headerSize, void const* body, size_t bodySize, int32_t* handle);
    int32_t Push(void* image, size_t imageSize, int32_t* handle);
    int32_t PushSplit(void* header, size_t headerSize, void const* body, size_t bodySize, int32_t* handle);
    int32_t Pop();
    int32_t Release(int32_t handle);
    int32_t ReleaseAll();
    int32_t End();
    int32_t GetState(int32_t handle, int32_t* state);
    int32_t GetID(int32_t handle, int32_t* id) const;
    int32_t SearchHandle(int32_t bankId) const;
    int32_t GetHeaderAddr(int32_t handle, void** address) const;
    int32_t GetBodyAddr(int32_t handle, void const** address) const;
    // The tone's descriptor (0..4095, -1 none) or a result code.
    int32_t GetMemHandle(int32_t handle, int32_t tone) const;
    int32_t _checkToneNo(int32_t handle, int32_t tone) const;
    int32_t _checkHandle(int32_t handle) const;
    int32_t GetRegisteredNum() const { return m_nRegisteredNum; }
    int32_t GetPopHandle() const { return m_nCursorHandle; }
    CzvSound2BankInfo const& GetInfoClass() const { return m_BankInfo; }

private:
    struct ZVS_SOUND2_BANK_PARAM {
        uint8_t* pHeader;  // null = empty slot
        uint8_t const* pBody;
        int32_t nMemHandle[ZVD_SOUND2_BANK_TONE_MAX];
    };
    int32_t _registerBase(void* header, size_t headerSize, void const* body, size_t bodySize, int32_t* handle);
    int32_t _pushBase(void* header, size_t headerSize, void const* body, size_t bodySize, int32_t* handle);
    int32_t _resetParam(int32_t handle);
    int32_t _checkRegistered(int32_t handle) const;

    int32_t m_nRegisteredNum;
    int32_t m_nCursorHandle;
    int32_t m_nState[ZVD_SOUND2_BANK_HANDLE_NUM];  // 0 empty, 1 created, 3 ready
    ZVS_SOUND2_BANK_PARAM m_sParam[ZVD_SOUND2_BANK_HANDLE_NUM];
    zvSnd2MemMgr* m_pMemMgr;  // not owned
    CzvSound2BankInfo m_BankInfo;
};
