/*
 * Moves single values between memory and a record image byte by byte, so the stored order does not
 * depend on the host. The wider accessors are built from the narrower ones, down to single bytes,
 * and ids are left to clGhostId's own image functions. Each Put has a Get that reads the same
 * layout, so the two must change together.
 */
#include "game/ghost/GhostImage.h"

#include "common/clDateTime.h"
#include "game/ghost/clGhostId.h"

#include <cstring>

namespace nsGhostImage {

void Put8(uint8_t* image, size_t at, uint8_t value) {
    image[at] = value;
}

void Put16(uint8_t* image, size_t at, uint16_t value) {
    // The low byte comes first: 0x1234 is stored as 34 12.
    image[at] = static_cast<uint8_t>(value);
    image[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* image, size_t at, uint32_t value) {
    Put16(image, at, static_cast<uint16_t>(value));
    Put16(image, at + 2, static_cast<uint16_t>(value >> 16));
}

void PutF32(uint8_t* image, size_t at, float value) {
    static_assert(sizeof(float) == 4, "IEEE single");
    uint32_t bits = 0;
    // Copies the bit pattern; a cast would convert the number and lose its fraction.
    std::memcpy(&bits, &value, sizeof bits);
    Put32(image, at, bits);
}

void PutBool(uint8_t* image, size_t at, bool value) {
    image[at] = value ? 1 : 0;
}

void PutDate(uint8_t* image, size_t at, clDateTime const& date) {
    auto const count = static_cast<uint64_t>(date.getImage());
    // The low half of the count goes first, which keeps all eight bytes little-endian.
    Put32(image, at, static_cast<uint32_t>(count));
    Put32(image, at + 4, static_cast<uint32_t>(count >> 32));
    // Clearing the rest keeps old buffer contents out of the image, so equal dates give equal
    // bytes.
    std::memset(image + at + 8, 0, 8);
}

void PutId(uint8_t* image, size_t at, clGhostId const& id) {
    // Takes 12 bytes from the offset: three 32-bit words.
    id.WriteImage(image + at);
}

uint8_t Get8(uint8_t const* image, size_t at) {
    return image[at];
}

uint16_t Get16(uint8_t const* image, size_t at) {
    return static_cast<uint16_t>(image[at] | image[at + 1] << 8);
}

uint32_t Get32(uint8_t const* image, size_t at) {
    // Widened before the shift, because a 16-bit value would promote to signed int and could run
    // into its sign bit.
    return static_cast<uint32_t>(Get16(image, at)) | static_cast<uint32_t>(Get16(image, at + 2)) << 16;
}

float GetF32(uint8_t const* image, size_t at) {
    uint32_t const bits = Get32(image, at);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool GetBool(uint8_t const* image, size_t at) {
    return image[at] != 0;
}

clDateTime GetDate(uint8_t const* image, size_t at) {
    uint64_t const count = static_cast<uint64_t>(Get32(image, at)) | static_cast<uint64_t>(Get32(image, at + 4)) << 32;
    return clDateTime::fromImage(static_cast<int64_t>(count));
}

clGhostId GetId(uint8_t const* image, size_t at) {
    return clGhostId::ReadImage(image + at);
}

}  // namespace nsGhostImage
