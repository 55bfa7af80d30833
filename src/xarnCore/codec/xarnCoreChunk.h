#pragma once

#include <cstdint>

// The RIFF/AIFF-style chunk parser shared by the codecs and the stream layer. A chunk is a 4-byte
// identifier and a 32-bit size (little-endian when endian is 1, big-endian otherwise), followed by
// the data padded to an even length. The containers "RIFF", "VRIM", "FORM" and "LIST" count as 12
// bytes and yield their form type as the identifier.
//
// Returns XARNC_CHUNK_OK when the whole chunk lies inside the size bytes (parsedSize = its length
// with header), XARNC_CHUNK_ERROR_INCOMPLETE_CHUNK when it does not (parsedSize = size), and the
// two UNRECOGNIZED errors for fewer than 4 or 8 bytes (parsedSize = size). Never reads past size;
// id and chunkSize are 0 where the bytes to fill them are missing. Callers walk a header by
// advancing by parsedSize until nothing is left.
int32_t xarnCoreChunkParse(void const* data, int32_t size, int32_t endian, uint32_t* id, uint32_t* chunkSize,
                           int32_t* parsedSize);

// The byte readers the codecs use on chunk data whose bounds they have checked.
uint16_t xarnCoreReadU16(uint8_t const* p, bool littleEndian);
uint32_t xarnCoreReadU32(uint8_t const* p, bool littleEndian);
