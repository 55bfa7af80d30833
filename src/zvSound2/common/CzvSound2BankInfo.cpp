/*
 * Checks a sound bank's layout, then reads or patches its header and voice records in place, as
 * raw bytes at fixed offsets. CheckImage is the gate: it tests that the table, records, format
 * data and waves lie inside their parts, and the accessors follow those offsets without testing
 * them again. A tone number passes _checkToneNo, RecordPos finds the record through the table, and
 * GetVoiceInfo returns its address. The getters and setters for one tone build on that address, so
 * a bad tone number ends in null or ZVD_SOUND2_NG.
 */
#include "zvSound2/common/CzvSound2BankInfo.h"

#include "zvSound2/common/zvSound2Bytes.h"
#include "zvSound2/common/zvSound2Error.h"

#include <cstring>

namespace {

// Byte offsets within a voice record, not within the bank header, where byte 20 holds the body
// size and byte 24 the table position.
constexpr uint32_t kWaveSizeAt = 20;
constexpr uint32_t kBankOffsetAt = 24;
constexpr uint32_t kFmtChunkSizeAt = 28;
constexpr uint32_t kVolAt = 52;

uint8_t const* Bytes(void const* p) { return static_cast<uint8_t const*>(p); }

// The table holds one 32-bit position per tone, counted from the start of the header: with the
// table at 64, tone 3 reads its position at byte 64 + 4 * 3 = 76. The tone number is not checked
// here, so callers must have done it.
uint32_t RecordPos(void const* header, int32_t tone) {
    uint32_t const table = zvSound2ReadU32(Bytes(header) + 24);
    return zvSound2ReadU32(Bytes(header) + table + 4u * static_cast<uint32_t>(tone));
}

}  // namespace

int32_t CzvSound2BankInfo::CheckImage(void const* header, size_t headerSize, void const* body, size_t bodySize) {
    if (header == nullptr) {
        return ZVD_SOUND2_ERROR_BANK_HEADER_NULL;
    }
    if (headerSize < ZVD_SOUND2_BANK_HEADER_SIZE) {
        return ZVD_SOUND2_NG;
    }
    ZVS_SOUND2_BANK_HEADER const h = zvSound2DecodeBankHeader(header);
    if (h.nMajVer != 2 || h.nMinVer != 1) {
        return ZVD_SOUND2_ERROR_BANK_INVALID_VERSION;
    }
    if (h.nEndian != 1) {
        return ZVD_SOUND2_ERROR_BANK_INVALID_ENDIAN;
    }
    // The upper bound also keeps tone numbers within the bank manager's nMemHandle arrays, and a
    // negative count would turn into a huge one in the unsigned cast below.
    if (h.nToneNum < 0 || h.nToneNum > ZVD_SOUND2_BANK_TONE_MAX) {
        return ZVD_SOUND2_NG;
    }
    size_t recordsEnd = headerSize;
    size_t bodyBytes = bodySize;
    if (body == nullptr) {
        // A whole bank: the body begins at nHdSize.
        if (h.nHdSize < static_cast<int32_t>(ZVD_SOUND2_BANK_HEADER_SIZE) || static_cast<size_t>(h.nHdSize) > headerSize) {
            return ZVD_SOUND2_NG;
        }
        // Example: 4096 bytes with nHdSize 1024 leave a body of 3072 bytes, so a wave of 100 bytes
        // at offset 3000 is refused.
        recordsEnd = static_cast<size_t>(h.nHdSize);
        bodyBytes = headerSize - recordsEnd;
    }
    // The table must be known to fit before the loop, because RecordPos reads its entries
    // unchecked.
    if (!zvSound2FitsImage(h.nTablePos, static_cast<uint32_t>(h.nToneNum), 4, recordsEnd)) {
        return ZVD_SOUND2_NG;
    }
    for (int32_t tone = 0; tone < h.nToneNum; ++tone) {
        uint32_t const pos = RecordPos(header, tone);
        if (!zvSound2FitsImage(pos, 1, ZVD_SOUND2_BANK_FMT_OFFSET, recordsEnd)) {
            return ZVD_SOUND2_NG;
        }
        uint8_t const* const record = Bytes(header) + pos;
        int32_t const fmtSize = zvSound2ReadI32(record + kFmtChunkSizeAt);
        // A size of zero or less means the tone has no format data, which GetFmtAddr reports as
        // null. The 64-bit sum cannot wrap for a position near the end of the 32-bit range.
        if (fmtSize > 0 &&
            !zvSound2FitsImage(static_cast<uint64_t>(pos) + ZVD_SOUND2_BANK_FMT_OFFSET, 1, static_cast<uint32_t>(fmtSize),
                               recordsEnd)) {
            return ZVD_SOUND2_NG;
        }
        if (!zvSound2FitsImage(zvSound2ReadU32(record + kBankOffsetAt), 1, zvSound2ReadU32(record + kWaveSizeAt),
                               bodyBytes)) {
            return ZVD_SOUND2_NG;
        }
    }
    return ZVD_SOUND2_OK;
}

ZVS_SOUND2_BANK_HEADER CzvSound2BankInfo::GetHeaderInfo(void const* header) { return zvSound2DecodeBankHeader(header); }
int32_t CzvSound2BankInfo::GetEndian(void const* header) { return header ? Bytes(header)[0] : -1; }
int32_t CzvSound2BankInfo::GetMajorVersion(void const* header) { return header ? Bytes(header)[1] : -1; }
int32_t CzvSound2BankInfo::GetMinorVersion(void const* header) { return header ? Bytes(header)[2] : -1; }
int32_t CzvSound2BankInfo::GetBankID(void const* header) { return header ? zvSound2ReadI32(Bytes(header) + 8) : -1; }
int32_t CzvSound2BankInfo::GetToneNum(void const* header) { return header ? zvSound2ReadI32(Bytes(header) + 12) : -1; }
int32_t CzvSound2BankInfo::GetHeaderFileSize(void const* header) {
    return header ? zvSound2ReadI32(Bytes(header) + 16) : 0;
}
uint32_t CzvSound2BankInfo::GetBodyFileSize(void const* header) {
    return header ? zvSound2ReadU32(Bytes(header) + 20) : 0;
}
// The bank manager adds this field to the memory total when a bank is registered and reads it
// again on release to subtract it, so it must not change in between.
int32_t CzvSound2BankInfo::SetBodyFileSize(void* header, uint32_t size) {
    if (header == nullptr) {
        return ZVD_SOUND2_NG;
    }
    zvSound2WriteU32(static_cast<uint8_t*>(header) + 20, size);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2BankInfo::_checkToneNo(void const* header, int32_t tone) {
    return header != nullptr && tone >= 0 && tone < GetToneNum(header) ? 0 : -1;
}

uint8_t const* CzvSound2BankInfo::GetVoiceInfo(void const* header, int32_t tone) {
    return _checkToneNo(header, tone) == 0 ? Bytes(header) + RecordPos(header, tone) : nullptr;
}

uint8_t const* CzvSound2BankInfo::GetVoiceDataSheet(void const* header, int32_t tone) {
    uint8_t const* const record = GetVoiceInfo(header, tone);
    return record ? record + ZVD_SOUND2_BANK_VOICE_ATTR_SIZE : nullptr;
}

uint8_t const* CzvSound2BankInfo::GetFmtAddr(void const* header, int32_t tone) {
    uint8_t const* const record = GetVoiceInfo(header, tone);
    if (record == nullptr || zvSound2ReadI32(record + kFmtChunkSizeAt) <= 0) {
        return nullptr;
    }
    return record + ZVD_SOUND2_BANK_FMT_OFFSET;
}

int32_t CzvSound2BankInfo::GetWaveSize(void const* header, int32_t tone, uint32_t* out) {
    uint8_t const* const record = GetVoiceInfo(header, tone);
    if (record == nullptr || out == nullptr) {
        if (out) {
            *out = 0;
        }
        return ZVD_SOUND2_NG;
    }
    *out = zvSound2ReadU32(record + kWaveSizeAt);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2BankInfo::GetBankOffset(void const* header, int32_t tone, uint32_t* out) {
    uint8_t const* const record = GetVoiceInfo(header, tone);
    if (record == nullptr || out == nullptr) {
        if (out) {
            *out = 0;
        }
        return ZVD_SOUND2_NG;
    }
    *out = zvSound2ReadU32(record + kBankOffsetAt);
    return ZVD_SOUND2_OK;
}

// Failure writes -1 here, where GetWaveSize and GetBankOffset write 0, because 0 is a legal size
// for a tone without format data.
int32_t CzvSound2BankInfo::GetFmtChunkSize(void const* header, int32_t tone, int32_t* out) {
    uint8_t const* const record = GetVoiceInfo(header, tone);
    if (record == nullptr || out == nullptr) {
        if (out) {
            *out = -1;
        }
        return ZVD_SOUND2_NG;
    }
    *out = zvSound2ReadI32(record + kFmtChunkSizeAt);
    return ZVD_SOUND2_OK;
}

namespace {

// Goes through GetVoiceInfo so that a null header or bad tone is refused before anything is
// written. The value is stored as given. The bank manager reads wave size, offset and format size
// at registration, so a later patch does not alter the block information it passed on then.
int32_t WriteWord(void* header, int32_t tone, uint32_t at, uint32_t value) {
    uint8_t const* const record = CzvSound2BankInfo::GetVoiceInfo(header, tone);
    if (record == nullptr) {
        return ZVD_SOUND2_NG;
    }
    // The record lies in the caller's writable bank memory.
    uint8_t* const writable = static_cast<uint8_t*>(header) + (record - static_cast<uint8_t const*>(header));
    zvSound2WriteU32(writable + at, value);
    return ZVD_SOUND2_OK;
}

}  // namespace

int32_t CzvSound2BankInfo::SetWaveSize(void* header, int32_t tone, uint32_t value) {
    return WriteWord(header, tone, kWaveSizeAt, value);
}
int32_t CzvSound2BankInfo::SetBankOffset(void* header, int32_t tone, uint32_t value) {
    return WriteWord(header, tone, kBankOffsetAt, value);
}
int32_t CzvSound2BankInfo::SetFmtChunkSize(void* header, int32_t tone, int32_t value) {
    return WriteWord(header, tone, kFmtChunkSizeAt, static_cast<uint32_t>(value));
}
int32_t CzvSound2BankInfo::SetVol(void* header, int32_t tone, float dB) {
    uint32_t bits;
    std::memcpy(&bits, &dB, 4);
    return WriteWord(header, tone, kVolAt, bits);
}
