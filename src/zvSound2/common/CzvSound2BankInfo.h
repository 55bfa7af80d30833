#pragma once

#include "zvSound2/common/zvSound2BankFormat.h"

#include <cstddef>
#include <cstdint>

// Reads and patches a bank's header part in place. Stateless: every call takes the header's
// address. Tone numbers are checked against the header's tone count; the bank itself must have
// passed CheckImage (the bank manager registers only banks that did).
class CzvSound2BankInfo {
public:
    // Checks a bank's layout: header part of headerSize bytes, body of bodySize bytes (for a whole
    // bank pass body null: the body is then the bytes from nHdSize to headerSize). Version, then
    // byte order, as for registration; then ZVD_SOUND2_NG for a header part shorter than its
    // header, more than 2048 or fewer than 0 tones, or a table, voice record, format record or
    // wave outside its part.
    static int32_t CheckImage(void const* header, size_t headerSize, void const* body, size_t bodySize);

    static ZVS_SOUND2_BANK_HEADER GetHeaderInfo(void const* header);
    static int32_t GetEndian(void const* header);
    static int32_t GetMajorVersion(void const* header);
    static int32_t GetMinorVersion(void const* header);
    static int32_t GetBankID(void const* header);
    static int32_t GetToneNum(void const* header);
    static int32_t GetHeaderFileSize(void const* header);
    static uint32_t GetBodyFileSize(void const* header);
    static int32_t SetBodyFileSize(void* header, uint32_t size);
    static uint8_t const* GetVoiceInfo(void const* header, int32_t tone);
    static uint8_t const* GetVoiceAttr(void const* header, int32_t tone) { return GetVoiceInfo(header, tone); }
    static uint8_t const* GetVoiceDataSheet(void const* header, int32_t tone);
    static uint8_t const* GetFmtAddr(void const* header, int32_t tone);
    static int32_t GetWaveSize(void const* header, int32_t tone, uint32_t* out);
    static int32_t GetBankOffset(void const* header, int32_t tone, uint32_t* out);
    static int32_t GetFmtChunkSize(void const* header, int32_t tone, int32_t* out);
    static int32_t SetWaveSize(void* header, int32_t tone, uint32_t value);
    static int32_t SetBankOffset(void* header, int32_t tone, uint32_t value);
    static int32_t SetFmtChunkSize(void* header, int32_t tone, int32_t value);
    static int32_t SetVol(void* header, int32_t tone, float dB);
    // 0 valid, -1 not.
    static int32_t _checkToneNo(void const* header, int32_t tone);
    static void DebugPrintBankVoiceDataSheet(void const*, int32_t) {}
    static void DebugPrintBankVoiceAttr(void const*, int32_t) {}
};
