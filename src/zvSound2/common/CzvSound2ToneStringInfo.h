#pragma once

#include <cstddef>
#include <cstdint>

// Reader of a bank's tone-name file (bank name, then a tone name and a wave name per tone).
// Stateless; every call takes the image and its size, and nothing outside the image is read.
class CzvSound2ToneStringInfo {
public:
    static constexpr uint32_t HEADER_SIZE = 64;

    static int32_t GetBankID(void const* image, size_t size);
    static int32_t GetToneNum(void const* image, size_t size);
    static char const* GetBankName(void const* image, size_t size);
    static char const* GetToneName(void const* image, size_t size, int32_t tone);
    static char const* GetWaveName(void const* image, size_t size, int32_t tone);

private:
    static char const* _entryName(void const* image, size_t size, int32_t tone, bool wave);
    static char const* _terminated(uint8_t const* at, uint64_t length);
};
