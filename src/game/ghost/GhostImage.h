#pragma once

#include <cstddef>
#include <cstdint>

class clDateTime;
struct clGhostId;

// Reading and writing the fields of the stored record images: little-endian at fixed offsets,
// never through a struct image. The caller guarantees that each field lies inside its buffer.
namespace nsGhostImage {

constexpr size_t DATE_SIZE = 16;

void Put8(uint8_t* image, size_t at, uint8_t value);
void Put16(uint8_t* image, size_t at, uint16_t value);
void Put32(uint8_t* image, size_t at, uint32_t value);
void PutF32(uint8_t* image, size_t at, float value);
void PutBool(uint8_t* image, size_t at, bool value);
// The 8-byte count of the date, then 8 zero bytes that no reader looks at.
void PutDate(uint8_t* image, size_t at, clDateTime const& date);
void PutId(uint8_t* image, size_t at, clGhostId const& id);

uint8_t Get8(uint8_t const* image, size_t at);
uint16_t Get16(uint8_t const* image, size_t at);
uint32_t Get32(uint8_t const* image, size_t at);
float GetF32(uint8_t const* image, size_t at);
// Any byte but 0 reads as true.
bool GetBool(uint8_t const* image, size_t at);
// The second half of the 16 bytes is not read.
clDateTime GetDate(uint8_t const* image, size_t at);
clGhostId GetId(uint8_t const* image, size_t at);

}  // namespace nsGhostImage
