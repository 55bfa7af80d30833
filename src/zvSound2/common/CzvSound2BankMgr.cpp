/*
 * Keeps the table of registered banks and ties each tone of a bank to a block of the memory
 * manager. Create does the work for Register and Push: it checks the image, fills the slot,
 * allocates one block per tone and adds the body size to the manager's total; Release undoes this.
 * A slot is in use while its pHeader is set. Tone count and body size are read back from that
 * header on release, so the bank's memory must outlive its registration. Init with a memory
 * manager has to come before Create.
 */
#include "zvSound2/common/CzvSound2BankMgr.h"

#include "zvSound2/common/zvSnd2MemMgr.h"
#include "zvSound2/common/zvSound2Bytes.h"
#include "zvSound2/common/zvSound2Error.h"

// Init resets the slots through _resetParam, which tests pHeader and m_pMemMgr, so both must be
// null before the first Init.
CzvSound2BankMgr::CzvSound2BankMgr() : m_nRegisteredNum(0), m_nCursorHandle(0), m_pMemMgr(nullptr) {
    for (int32_t h = 0; h < ZVD_SOUND2_BANK_HANDLE_NUM; ++h) {
        m_nState[h] = 0;
        m_sParam[h].pHeader = nullptr;
        m_sParam[h].pBody = nullptr;
        for (int32_t& mem : m_sParam[h].nMemHandle) {
            mem = -1;
        }
    }
}

// Blocks of banks still registered go back to the old manager, since m_pMemMgr is replaced after
// the loop. A null memMgr is refused once the slots have been emptied.
int32_t CzvSound2BankMgr::Init(zvSnd2MemMgr* memMgr) {
    m_nRegisteredNum = 0;
    m_nCursorHandle = 0;
    for (int32_t h = 0; h < ZVD_SOUND2_BANK_HANDLE_NUM; ++h) {
        _resetParam(h);
        m_nState[h] = 0;
    }
    if (memMgr == nullptr) {
        return ZVD_SOUND2_NG;
    }
    m_pMemMgr = memMgr;
    return ZVD_SOUND2_OK;
}

// The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and fails as too large.
int32_t CzvSound2BankMgr::_checkHandle(int32_t handle) const {
    return static_cast<uint32_t>(handle) < static_cast<uint32_t>(ZVD_SOUND2_BANK_HANDLE_NUM)
               ? ZVD_SOUND2_OK
               : ZVD_SOUND2_ERROR_BANK_INVALID_HANDLE;
}

int32_t CzvSound2BankMgr::_checkRegistered(int32_t handle) const {
    if (_checkHandle(handle) != ZVD_SOUND2_OK) {
        return ZVD_SOUND2_ERROR_BANK_INVALID_HANDLE;
    }
    return m_sParam[handle].pHeader ? ZVD_SOUND2_OK : ZVD_SOUND2_ERROR_BANK_NOT_REGISTERED_HANDLE;
}

// Works on a half-filled slot too: entries not yet allocated hold -1 and are skipped. It leaves
// m_nState, the bank count and the memory total to its callers.
int32_t CzvSound2BankMgr::_resetParam(int32_t handle) {
    if (_checkHandle(handle) != ZVD_SOUND2_OK) {
        return ZVD_SOUND2_ERROR_BANK_INVALID_HANDLE;
    }
    ZVS_SOUND2_BANK_PARAM& slot = m_sParam[handle];
    if (slot.pHeader) {
        int32_t const tones = CzvSound2BankInfo::GetToneNum(slot.pHeader);
        for (int32_t tone = 0; tone < tones && tone < ZVD_SOUND2_BANK_TONE_MAX; ++tone) {
            if (slot.nMemHandle[tone] >= 0 && m_pMemMgr) {
                m_pMemMgr->Free(slot.nMemHandle[tone]);
            }
            slot.nMemHandle[tone] = -1;
        }
    }
    slot.pHeader = nullptr;
    slot.pBody = nullptr;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2BankMgr::Create(int32_t handle, void* header, size_t headerSize, void const* body, size_t bodySize) {
    if (_checkHandle(handle) != ZVD_SOUND2_OK) {
        return ZVD_SOUND2_ERROR_BANK_INVALID_HANDLE;
    }
    if (m_sParam[handle].pHeader) {
        return ZVD_SOUND2_ERROR_BANK_USED_HANDLE;
    }
    if (header == nullptr) {
        return ZVD_SOUND2_ERROR_BANK_HEADER_NULL;
    }
    if (m_pMemMgr == nullptr) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    int32_t const checked = CzvSound2BankInfo::CheckImage(header, headerSize, body, bodySize);
    if (checked != ZVD_SOUND2_OK) {
        return checked;
    }
    uint8_t* const h = static_cast<uint8_t*>(header);
    uint8_t const* const b = body ? static_cast<uint8_t const*>(body) : h + CzvSound2BankInfo::GetHeaderFileSize(h);
    ZVS_SOUND2_BANK_PARAM& slot = m_sParam[handle];
    // The slot holds the header while the blocks are taken, so that a reset gives them back.
    slot.pHeader = h;
    slot.pBody = b;
    int32_t const tones = CzvSound2BankInfo::GetToneNum(h);
    for (int32_t tone = 0; tone < tones; ++tone) {
        uint8_t const* const record = CzvSound2BankInfo::GetVoiceInfo(h, tone);
        int32_t fmtSize = 0;
        uint32_t waveSize = 0;
        uint32_t offset = 0;
        CzvSound2BankInfo::GetFmtChunkSize(h, tone, &fmtSize);
        CzvSound2BankInfo::GetWaveSize(h, tone, &waveSize);
        CzvSound2BankInfo::GetBankOffset(h, tone, &offset);
        ZVS_SND2_MEMMGR_ALLOC_INFO info{};
        info.nSize = waveSize;
        info.bStream = 0;
        info.AllocInfo.bStream = 0;
        info.AllocInfo.nSize = waveSize;
        info.AllocInfo.pData = b + offset;
        info.AllocInfo.pFmt = CzvSound2BankInfo::GetFmtAddr(h, tone);
        // Keeps size and address in step: GetFmtAddr gives null for the same sizes that become 0
        // here.
        info.AllocInfo.nFmtSize = fmtSize > 0 ? static_cast<uint32_t>(fmtSize) : 0;
        info.AllocInfo.pVoiceAttr = record;
        info.AllocInfo.pDataSheet = record + ZVD_SOUND2_BANK_VOICE_ATTR_SIZE;
        int32_t const block = m_pMemMgr->Alloc(&info);
        if (block < 0) {
            // Gives back the blocks of the earlier tones: if tone 2 of 5 fails, those of tones 0
            // and 1 are freed and the slot is empty again.
            _resetParam(handle);
            return ZVD_SOUND2_ERROR_BANK_MEMMGR_ALLOC_FAILED;
        }
        slot.nMemHandle[tone] = block;
    }
    uint32_t const bodySizeField = CzvSound2BankInfo::GetBodyFileSize(h);
    // The manager takes a signed size: 2147483648 would turn negative in the cast, so it is
    // refused before the call.
    if (bodySizeField > static_cast<uint32_t>(INT32_MAX) ||
        m_pMemMgr->AddAllocSize(static_cast<int32_t>(bodySizeField)) < 0) {
        _resetParam(handle);
        return ZVD_SOUND2_ERROR_BANK_OVERFLOW_MEMSIZE;
    }
    ++m_nRegisteredNum;
    m_nState[handle] = 1;
    return ZVD_SOUND2_OK;
}

// Tries just the lowest free slot: if Create refuses the bank there, its error is returned, no
// further slot is tried and *handle stays as it was.
int32_t CzvSound2BankMgr::_registerBase(void* header, size_t headerSize, void const* body, size_t bodySize,
                                        int32_t* handle) {
    for (int32_t h = 0; h < ZVD_SOUND2_BANK_HANDLE_NUM; ++h) {
        if (m_sParam[h].pHeader == nullptr) {
            int32_t const result = Create(h, header, headerSize, body, bodySize);
            if (result == ZVD_SOUND2_OK && handle) {
                *handle = h;
            }
            return result;
        }
    }
    return ZVD_SOUND2_ERROR_BANK_NOT_HANDLESPACE;
}

int32_t CzvSound2BankMgr::Register(void* image, size_t imageSize, int32_t* handle) {
    return _registerBase(image, imageSize, nullptr, 0, handle);
}

int32_t CzvSound2BankMgr::RegisterSplit(void* header, size_t headerSize, void const* body, size_t bodySize,
                                        int32_t* handle) {
    if (body == nullptr) {
        return ZVD_SOUND2_ERROR_BANK_BODY_NULL;
    }
    return _registerBase(header, headerSize, body, bodySize, handle);
}

// Uses the slot at the cursor without looking for another. Example: after two pushes into an empty
// table the cursor is 2; a Register then takes slot 2, so the next push gets
// ZVD_SOUND2_ERROR_BANK_USED_HANDLE and the cursor stays until that slot is released.
int32_t CzvSound2BankMgr::_pushBase(void* header, size_t headerSize, void const* body, size_t bodySize,
                                    int32_t* handle) {
    if (m_nCursorHandle > ZVD_SOUND2_BANK_HANDLE_NUM - 1) {
        return ZVD_SOUND2_ERROR_BANK_NOT_HANDLESPACE;
    }
    int32_t const result = Create(m_nCursorHandle, header, headerSize, body, bodySize);
    if (result == ZVD_SOUND2_OK) {
        if (handle) {
            *handle = m_nCursorHandle;
        }
        ++m_nCursorHandle;
    }
    return result;
}

int32_t CzvSound2BankMgr::Push(void* image, size_t imageSize, int32_t* handle) {
    return _pushBase(image, imageSize, nullptr, 0, handle);
}

int32_t CzvSound2BankMgr::PushSplit(void* header, size_t headerSize, void const* body, size_t bodySize,
                                    int32_t* handle) {
    if (body == nullptr) {
        return ZVD_SOUND2_ERROR_BANK_BODY_NULL;
    }
    return _pushBase(header, headerSize, body, bodySize, handle);
}

int32_t CzvSound2BankMgr::Pop() {
    if (m_nCursorHandle <= 0) {
        return ZVD_SOUND2_ERROR_BANK_NO_BANK;
    }
    // The result is ignored, so the cursor also steps back over a slot that was already released
    // by its handle.
    Release(m_nCursorHandle - 1);
    --m_nCursorHandle;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2BankMgr::Release(int32_t handle) {
    int32_t const checked = _checkRegistered(handle);
    if (checked != ZVD_SOUND2_OK) {
        return checked;
    }
    if (m_pMemMgr) {
        // The size has to be read first, because _resetParam clears pHeader.
        uint32_t const size = CzvSound2BankInfo::GetBodyFileSize(m_sParam[handle].pHeader);
        m_pMemMgr->SubtractAllocSize(static_cast<int32_t>(size));
    }
    _resetParam(handle);
    m_nState[handle] = 0;
    --m_nRegisteredNum;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2BankMgr::ReleaseAll() {
    m_nRegisteredNum = 0;
    m_nCursorHandle = 0;
    for (int32_t h = 0; h < ZVD_SOUND2_BANK_HANDLE_NUM; ++h) {
        if (m_sParam[h].pHeader && m_pMemMgr) {
            uint32_t const size = CzvSound2BankInfo::GetBodyFileSize(m_sParam[h].pHeader);
            m_pMemMgr->SubtractAllocSize(static_cast<int32_t>(size));
        }
        _resetParam(h);
        m_nState[h] = 0;
    }
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2BankMgr::End() {
    // Must run before the pointer is cleared, or the blocks could not be freed. After that, Create
    // with a free handle and a header returns ZVD_SOUND2_ERROR_NOT_INITIALIZED until the next
    // Init.
    ReleaseAll();
    m_pMemMgr = nullptr;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2BankMgr::GetState(int32_t handle, int32_t* state) {
    if (state == nullptr) {
        return ZVD_SOUND2_ERROR_BANK_STATUS_NULL;
    }
    if (_checkHandle(handle) != ZVD_SOUND2_OK) {
        *state = -1;
        return ZVD_SOUND2_ERROR_BANK_INVALID_HANDLE;
    }
    // The first query after Create turns 1 into 3, so callers see 3 and not 1; an empty slot gives
    // 0 with ZVD_SOUND2_OK.
    if (m_nState[handle] == 1) {
        m_nState[handle] = 3;
    }
    *state = m_nState[handle];
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2BankMgr::GetID(int32_t handle, int32_t* id) const {
    if (id == nullptr) {
        return ZVD_SOUND2_ERROR_BANK_ID_NULL;
    }
    int32_t const checked = _checkRegistered(handle);
    if (checked != ZVD_SOUND2_OK) {
        *id = -1;
        return checked;
    }
    *id = CzvSound2BankInfo::GetBankID(m_sParam[handle].pHeader);
    return ZVD_SOUND2_OK;
}

// If several banks share an id, the one with the lowest handle is found.
int32_t CzvSound2BankMgr::SearchHandle(int32_t bankId) const {
    for (int32_t h = 0; h < ZVD_SOUND2_BANK_HANDLE_NUM; ++h) {
        if (m_sParam[h].pHeader && CzvSound2BankInfo::GetBankID(m_sParam[h].pHeader) == bankId) {
            return h;
        }
    }
    return ZVD_SOUND2_ERROR_BANK_NOT_FOUND_ID;
}

// A failed check leaves the output untouched here and in GetBodyAddr, whereas GetID writes -1.
int32_t CzvSound2BankMgr::GetHeaderAddr(int32_t handle, void** address) const {
    if (address == nullptr) {
        return ZVD_SOUND2_ERROR_BANK_HEADER_NULL;
    }
    int32_t const checked = _checkRegistered(handle);
    if (checked == ZVD_SOUND2_OK) {
        *address = m_sParam[handle].pHeader;
    }
    return checked;
}

int32_t CzvSound2BankMgr::GetBodyAddr(int32_t handle, void const** address) const {
    if (address == nullptr) {
        return ZVD_SOUND2_ERROR_BANK_BODY_NULL;
    }
    int32_t const checked = _checkRegistered(handle);
    if (checked == ZVD_SOUND2_OK) {
        *address = m_sParam[handle].pBody;
    }
    return checked;
}

int32_t CzvSound2BankMgr::_checkToneNo(int32_t handle, int32_t tone) const {
    int32_t const checked = _checkRegistered(handle);
    if (checked != ZVD_SOUND2_OK) {
        return checked;
    }
    if (tone < 0 || tone >= CzvSound2BankInfo::GetToneNum(m_sParam[handle].pHeader)) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO;
    }
    return ZVD_SOUND2_OK;
}

// The tone check keeps the index below the bank's tone count, which CheckImage limits to
// ZVD_SOUND2_BANK_TONE_MAX, the size of the array.
int32_t CzvSound2BankMgr::GetMemHandle(int32_t handle, int32_t tone) const {
    int32_t const checked = _checkToneNo(handle, tone);
    return checked == ZVD_SOUND2_OK ? m_sParam[handle].nMemHandle[tone] : checked;
}
