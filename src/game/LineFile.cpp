/*
 * Converts course lines between their file bytes and stContent. Decode accepts a buffer only when
 * its size matches its point count exactly, and Encode writes the same layout back.
 */
#include "game/LineFile.h"

#include <cstring>

namespace nsLineFile {

namespace {

// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters.
uint32_t U32(uint8_t const* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

float F32(uint8_t const* p) {
    // The bits are copied rather than the pointer cast, which would break the aliasing rules.
    uint32_t const bits = U32(p);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutU32(std::string* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutF32(std::string* out, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(out, bits);
}

}  // namespace

bool Decode(uint8_t const* data, std::size_t size, stContent* out, std::string* error) {
    *out = stContent();
    if (data == nullptr || size < HEADER_SIZE) {
        *error = "shorter than its " + std::to_string(HEADER_SIZE) + "-byte header";
        return false;
    }
    // For example, 29 bytes leave 24 after the header, which is two whole points, so the count
    // must be 2.
    uint64_t const count = U32(data);
    // Compared in 64 bits so that no count can wrap the expected size.
    if ((size - HEADER_SIZE) % POINT_SIZE != 0 || (size - HEADER_SIZE) / POINT_SIZE != count) {
        *error = "size " + std::to_string(size) + " is not 5 + 12 x " + std::to_string(count);
        return false;
    }
    out->loop = data[4] != 0;
    // Sized only after the check above, so a corrupt count cannot cause a huge allocation.
    out->points.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < out->points.size(); ++i) {
        uint8_t const* const p = data + HEADER_SIZE + i * POINT_SIZE;
        out->points[i] = clVector3f(F32(p), F32(p + 4), F32(p + 8));
    }
    return true;
}

std::string Encode(stContent const& content) {
    std::string out;
    out.reserve(HEADER_SIZE + POINT_SIZE * content.points.size());
    PutU32(&out, static_cast<uint32_t>(content.points.size()));
    // Any nonzero loop byte that was read is written back as 1.
    out.push_back(content.loop ? 1 : 0);
    for (clVector3f const& p : content.points) {
        PutF32(&out, p.x);
        PutF32(&out, p.y);
        PutF32(&out, p.z);
    }
    return out;
}

}  // namespace nsLineFile
