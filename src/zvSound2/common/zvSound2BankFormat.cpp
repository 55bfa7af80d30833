/*
 * Turns the raw bytes of a bank into structs, one field or 32-bit word at a time, so the input
 * needs no alignment and no matching struct layout. It also reads channel counts from wave format
 * records. No sizes are passed, so callers check bounds first.
 */
#include "zvSound2/common/zvSound2BankFormat.h"

#include "zvSound2/common/zvSound2Bytes.h"

#include <cstring>

namespace {

// Both records are runs of 32-bit words.
template <typename T>
T DecodeWords(uint8_t const* at) {
    // T must consist of 4-byte members without padding; the 48-byte attributes take 12 passes and
    // the 140-byte sheet 35.
    T out;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&out);
    for (size_t i = 0; i < sizeof(T) / 4; ++i) {
        uint32_t const word = zvSound2ReadU32(at + 4 * i);
        // Copying the bits serves int and float members alike, with no value conversion.
        std::memcpy(bytes + 4 * i, &word, 4);
    }
    return out;
}

}  // namespace

ZVS_SOUND2_BANK_VOICE_INFO zvSound2DecodeVoiceInfo(void const* record) {
    uint8_t const* const p = static_cast<uint8_t const*>(record);
    ZVS_SOUND2_BANK_VOICE_INFO info;
    info.attr = DecodeWords<ZVS_SOUND2_BANK_VOICE_ATTR>(p);
    info.sheet = DecodeWords<ZVS_SOUND2_BANK_VOICE_DATA_SHEET>(p + ZVD_SOUND2_BANK_VOICE_ATTR_SIZE);
    return info;
}

ZVS_SOUND2_BANK_HEADER zvSound2DecodeBankHeader(void const* header) {
    uint8_t const* const p = static_cast<uint8_t const*>(header);
    ZVS_SOUND2_BANK_HEADER h;
    h.nEndian = p[0];
    h.nMajVer = p[1];
    h.nMinVer = p[2];
    h.nTarget = p[3];
    h.nForm = zvSound2ReadU32(p + 4);
    h.nBankId = zvSound2ReadI32(p + 8);
    h.nToneNum = zvSound2ReadI32(p + 12);
    h.nHdSize = zvSound2ReadI32(p + 16);
    h.nBdSize = zvSound2ReadU32(p + 20);
    h.nTablePos = zvSound2ReadU32(p + 24);
    h.nVoicePos = zvSound2ReadU32(p + 28);
    return h;
}

int32_t zvSound2WaveGetChNum(int32_t fileFormat, void const* fmt) {
    uint8_t const* const p = static_cast<uint8_t const*>(fmt);
    if (p == nullptr) {
        return -1;
    }
    switch (fileFormat) {
        case 1:
        case 3: return zvSound2ReadU16(p + 2);
        case 2:
        case 5: return 1;
        case 6: return zvSound2ReadI32(p + 8);
        // This format keeps the count high byte first: bytes 0 and 2 give 2.
        case 7: return (p[22] << 8) | p[23];
        default: return -1;
    }
}
