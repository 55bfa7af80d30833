/*
 * Looks up bank names and ids in a bank-name list held in memory, by index or by id. Both ways go
 * through _getInfoAddr, which tests the index against the stored count and the entry against the
 * image size. Returned names point into the image, so they last no longer than it does.
 */
#include "zvSound2/common/CzvSound2BankStringInfo.h"

#include "zvSound2/common/zvSound2Bytes.h"

#include <cstring>

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kEntrySize = 48;
constexpr size_t kNameAt = 16;
constexpr size_t kNameSize = 32;

// The search stops after 32 bytes, so an unterminated name cannot lead into the next entry.
char const* NameOf(uint8_t const* entry) {
    char const* const name = reinterpret_cast<char const*>(entry + kNameAt);
    return std::memchr(name, 0, kNameSize) ? name : nullptr;
}

}  // namespace

int32_t CzvSound2BankStringInfo::GetBankNum(void const* list, size_t size) {
    if (list == nullptr || size < kHeaderSize) {
        return -1;
    }
    return zvSound2ReadI32(static_cast<uint8_t const*>(list) + 4);
}

uint8_t const* CzvSound2BankStringInfo::_getInfoAddr(void const* list, size_t size, int32_t index) {
    int32_t const count = GetBankNum(list, size);
    // The stored count alone is not enough, as it may promise more entries than the image holds:
    // index 2 needs 16 + 3 * 48 = 160 bytes.
    if (count <= 0 || index < 0 || index >= count ||
        !zvSound2FitsImage(kHeaderSize, static_cast<uint64_t>(index) + 1, kEntrySize, size)) {
        return nullptr;
    }
    return static_cast<uint8_t const*>(list) + kHeaderSize + kEntrySize * static_cast<size_t>(index);
}

char const* CzvSound2BankStringInfo::GetBankNameIndex(void const* list, size_t size, int32_t index) {
    uint8_t const* const entry = _getInfoAddr(list, size, index);
    return entry ? NameOf(entry) : nullptr;
}

int32_t CzvSound2BankStringInfo::GetBankID(void const* list, size_t size, int32_t index) {
    uint8_t const* const entry = _getInfoAddr(list, size, index);
    return entry ? zvSound2ReadI32(entry) : -1;
}

char const* CzvSound2BankStringInfo::GetBankNameID(void const* list, size_t size, int32_t bankId) {
    int32_t const count = GetBankNum(list, size);
    // A count of zero or less skips the loop. The first entry with the id decides, even if its
    // name is unterminated and reads as null.
    for (int32_t i = 0; i < count; ++i) {
        uint8_t const* const entry = _getInfoAddr(list, size, i);
        if (entry == nullptr) {
            return nullptr;
        }
        if (zvSound2ReadI32(entry) == bankId) {
            return NameOf(entry);
        }
    }
    return nullptr;
}
