#pragma once

#include <cstdint>
#include <cstring>

// Little-endian field access in the middleware's file images (configuration, banks, name lists).
// The callers check that the bytes lie inside the image before they read.
inline uint32_t zvSound2ReadU32(void const* at) {
    uint8_t const* p = static_cast<uint8_t const*>(at);
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t zvSound2ReadI32(void const* at) { return static_cast<int32_t>(zvSound2ReadU32(at)); }
inline uint16_t zvSound2ReadU16(void const* at) {
    uint8_t const* p = static_cast<uint8_t const*>(at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline float zvSound2ReadF32(void const* at) {
    uint32_t const bits = zvSound2ReadU32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline void zvSound2WriteU32(void* at, uint32_t value) {
    uint8_t* p = static_cast<uint8_t*>(at);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}
inline void zvSound2WriteF32(void* at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    zvSound2WriteU32(at, bits);
}

// Whether count records of size bytes at offset lie within an image of imageSize bytes.
inline bool zvSound2FitsImage(uint64_t offset, uint64_t count, uint64_t size, uint64_t imageSize) {
    return offset <= imageSize && count * size <= imageSize - offset;
}
