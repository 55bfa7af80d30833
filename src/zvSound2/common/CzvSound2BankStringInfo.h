#pragma once

#include <cstddef>
#include <cstdint>

// Reads a bank-name list image (16-byte header, then 48-byte entries of id and 32-byte name).
// Stateless; every call takes the image and its size, and entries beyond the image do not exist.
class CzvSound2BankStringInfo {
public:
    static int32_t GetBankNum(void const* list, size_t size);
    // A name is at most 31 characters: a field without its terminating zero reads as none.
    static char const* GetBankNameID(void const* list, size_t size, int32_t bankId);
    static char const* GetBankNameIndex(void const* list, size_t size, int32_t index);
    static int32_t GetBankID(void const* list, size_t size, int32_t index);
    static uint8_t const* _getInfoAddr(void const* list, size_t size, int32_t index);
};
