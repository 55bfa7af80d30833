/*
 * Reads one chunk header at a time from a byte buffer and tells the caller how far to step.
 * Containers advance by their 12-byte header alone, so a walk enters their contents, while plain
 * chunks are stepped over whole with their padding.
 */
#include "xarnCore/codec/xarnCoreChunk.h"

#include "xarnCore/common/xarnCoreDefs.h"

uint16_t xarnCoreReadU16(uint8_t const* p, bool littleEndian) {
    return littleEndian ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Each byte is widened to unsigned first; as a promoted int, a top byte of 0x80 or more shifted by
// 24 would reach the sign bit.
uint32_t xarnCoreReadU32(uint8_t const* p, bool littleEndian) {
    if (littleEndian) {
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
               (static_cast<uint32_t>(p[3]) << 24);
    }
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
           static_cast<uint32_t>(p[3]);
}

namespace {

// The identifier in file order, as a four-character code.
uint32_t ReadId(uint8_t const* p) { return xarnCoreReadU32(p, true); }

bool IsContainer(uint32_t id) {
    return id == XarnFourCC('R', 'I', 'F', 'F') || id == XarnFourCC('V', 'R', 'I', 'M') ||
           id == XarnFourCC('F', 'O', 'R', 'M') || id == XarnFourCC('L', 'I', 'S', 'T');
}

}  // namespace

int32_t xarnCoreChunkParse(void const* data, int32_t size, int32_t endian, uint32_t* id, uint32_t* chunkSize,
                           int32_t* parsedSize) {
    uint8_t const* const bytes = static_cast<uint8_t const*>(data);
    *id = 0;
    *chunkSize = 0;
    // Null data lands here too, and with a size of 4 or more it reports the chunk size error.
    if (size < 8 || !bytes) {
        *parsedSize = size;
        if (size >= 4 && bytes) {
            *id = ReadId(bytes);
        }
        return size < 4 ? XARNC_CHUNK_ERROR_UNRECOGNIZED_CHUNKID : XARNC_CHUNK_ERROR_UNRECOGNIZED_CHUNKSIZE;
    }
    uint32_t const identifier = ReadId(bytes);
    // The container's own size field is not read, so a wrong or cut length there goes unnoticed.
    if (IsContainer(identifier)) {
        *chunkSize = 4;
        if (size >= 12) {
            *id = ReadId(bytes + 8);
            *parsedSize = 12;
            return XARNC_CHUNK_OK;
        }
        *parsedSize = size;
        return XARNC_CHUNK_ERROR_INCOMPLETE_CHUNK;
    }
    *id = identifier;
    // Rounds an odd size up to even: 5 becomes 6 and parsedSize 14. In 64 bits, 0xFFFFFFFF becomes
    // 0x100000000 instead of wrapping to 0.
    uint64_t const padded = (static_cast<uint64_t>(xarnCoreReadU32(bytes + 4, endian == 1)) + 1) & ~uint64_t{1};
    if (padded <= UINT32_MAX && static_cast<uint64_t>(size) >= padded + 8) {
        *chunkSize = static_cast<uint32_t>(padded);
        *parsedSize = static_cast<int32_t>(padded + 8);
        return XARNC_CHUNK_OK;
    }
    // A size that does not fit what is left (or does not fit 32 bits once padded) is reported as
    // far as it can be represented; the caller must not read the chunk's data.
    *chunkSize = padded <= UINT32_MAX ? static_cast<uint32_t>(padded) : UINT32_MAX;
    *parsedSize = size;
    return XARNC_CHUNK_ERROR_INCOMPLETE_CHUNK;
}
