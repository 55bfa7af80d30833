/*
 * Looks up names in a memory image made of a 64-byte header and one fixed-size entry per tone, the
 * tone name followed by the wave name. The header gives the tone count and both field lengths,
 * from which _entryName computes where a name lies. Returned names point into the image, so they
 * last only as long as it does.
 */
#include "zvSound2/common/CzvSound2ToneStringInfo.h"

#include "zvSound2/common/zvSound2Bytes.h"

#include <cstring>

namespace {
constexpr uint32_t kBankIdAt = 4;
constexpr uint32_t kToneNumAt = 8;
constexpr uint32_t kToneNameLengthAt = 16;
constexpr uint32_t kWaveNameLengthAt = 20;
constexpr uint32_t kBankNameAt = 32;
constexpr uint32_t kBankNameSize = 32;
}  // namespace

int32_t CzvSound2ToneStringInfo::GetBankID(void const* image, size_t size) {
    return image != nullptr && size >= HEADER_SIZE ? zvSound2ReadI32(static_cast<uint8_t const*>(image) + kBankIdAt) : -1;
}

int32_t CzvSound2ToneStringInfo::GetToneNum(void const* image, size_t size) {
    return image != nullptr && size >= HEADER_SIZE ? zvSound2ReadI32(static_cast<uint8_t const*>(image) + kToneNumAt)
                                                   : -1;
}

char const* CzvSound2ToneStringInfo::_terminated(uint8_t const* at, uint64_t length) {
    // A name that fills its field without a terminating zero is not a name.
    return std::memchr(at, 0, static_cast<size_t>(length)) != nullptr ? reinterpret_cast<char const*>(at) : nullptr;
}

char const* CzvSound2ToneStringInfo::GetBankName(void const* image, size_t size) {
    if (image == nullptr || size < HEADER_SIZE) {
        return nullptr;
    }
    // The field covers bytes 32 to 63, so the header size check above already bounds it.
    return _terminated(static_cast<uint8_t const*>(image) + kBankNameAt, kBankNameSize);
}

char const* CzvSound2ToneStringInfo::_entryName(void const* image, size_t size, int32_t tone, bool wave) {
    if (image == nullptr || size < HEADER_SIZE) {
        return nullptr;
    }
    uint8_t const* const bytes = static_cast<uint8_t const*>(image);
    int32_t const toneNum = zvSound2ReadI32(bytes + kToneNumAt);
    int32_t const toneLength = zvSound2ReadI32(bytes + kToneNameLengthAt);
    int32_t const waveLength = zvSound2ReadI32(bytes + kWaveNameLengthAt);
    // Negative lengths must be refused before the casts below turn them into huge unsigned values.
    if (toneNum <= 0 || tone < 0 || tone >= toneNum || toneLength < 0 || waveLength < 0) {
        return nullptr;
    }
    uint64_t const stride = static_cast<uint64_t>(toneLength) + static_cast<uint64_t>(waveLength);
    // With both lengths 32, the wave name of tone 2 starts at 64 + 2 * 64 + 32 = 224, and the
    // image must hold at least 256 bytes. 64-bit arithmetic keeps the product of two large 32-bit
    // fields from wrapping past the size check.
    uint64_t const at = HEADER_SIZE + static_cast<uint64_t>(tone) * stride + (wave ? toneLength : 0);
    uint64_t const length = static_cast<uint64_t>(wave ? waveLength : toneLength);
    if (length == 0 || at + length > size) {
        return nullptr;
    }
    return _terminated(bytes + at, length);
}

char const* CzvSound2ToneStringInfo::GetToneName(void const* image, size_t size, int32_t tone) {
    return _entryName(image, size, tone, false);
}

char const* CzvSound2ToneStringInfo::GetWaveName(void const* image, size_t size, int32_t tone) {
    return _entryName(image, size, tone, true);
}
