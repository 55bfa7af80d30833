#pragma once

#include <cstdint>

// What the check of a DDS image found.
enum class enDDSError {
    NONE,
    TRUNCATED_HEADER,  // shorter than the 128-byte header
    BAD_SIZE,          // width or height below 1 or beyond what a texture may have
    BAD_MIP_COUNT,     // more levels than the image's full mip chain
    TRUNCATED_DATA,    // the header promises more pixel data than the file holds
    TOO_LARGE,         // the file does not fit the read pool
    UNREADABLE,        // the file could not be opened, sized or read in full
    UPLOAD_FAILED,     // the driver refused the image
};

// The pixel formats an image can be uploaded as: GL format and type, bits per texel, compression.
struct stDDSColorData {
    uint32_t format;
    uint32_t type;
    uint32_t bits;
    bool compressed;
};

// One parsed DDS image: header fields, classification and the bytes it occupies. The pixel data
// start 128 bytes after data; parse checks that every level of every face lies inside the image.
class clKITEXDDS {
public:
    static constexpr uint32_t HEADER_SIZE = 128;
    static constexpr uint32_t POOL_SIZE = 8u * 1024u * 1024u;
    static constexpr int32_t KIND_COUNT = 11;
    static constexpr int32_t MAX_SIZE = 16384;
    static constexpr int FACE_COUNT = 6;

    int32_t width = 0;
    int32_t height = 0;
    uint32_t size = 0;  // file size (0 when the image came from memory)
    uint8_t const* data = nullptr;
    int32_t kind = 0;
    uint8_t noBlend = 0;
    int32_t mipCount = 0;
    uint8_t cubeMap = 0;

    // Reads the header at bytes (length bytes available) and classifies the image.
    enDDSError parse(uint8_t const* bytes, uint32_t length);

    stDDSColorData const& colorData() const { return ColorDataList[kind]; }
    int faceCount() const { return cubeMap ? FACE_COUNT : 1; }
    int32_t levelWidth(int level) const { return width >> level > 0 ? width >> level : 1; }
    int32_t levelHeight(int level) const { return height >> level > 0 ? height >> level : 1; }
    // Bytes of one level; compressed levels take whole 4×4 blocks.
    uint64_t levelSize(int level) const;
    // Bytes from one level to the next (compressed levels are padded to 4 bytes).
    uint64_t levelStride(int level) const;
    // Bytes of one face with all its levels; faces follow one another.
    uint64_t faceSize() const;

    // The static buffer that file loads read into; loads are not re-entrant.
    static uint8_t* Pool();
    // A short text for what a load found wrong ("ok" for NONE).
    static char const* ErrorText(enDDSError error);

    static stDDSColorData const ColorDataList[KIND_COUNT];
};
