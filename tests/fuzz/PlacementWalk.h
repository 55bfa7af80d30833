#pragma once

#include "break_object/stEditorObjectInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads one input as a placement file of roadside objects the way the object manager does. An
// accepted file (every record read) must write back byte for byte but for the 8 unread header
// bytes and anything after its records; a refused or short one must have sized nothing beyond
// what its bytes could describe. Returns whether every record was read.
namespace nsPlacementWalk {

inline bool WalkPlacementFile(uint8_t const* data, std::size_t size) {
    stEditorObjectFile const file = ReadEditorObjectFile(data, size);
    if (file.result != stEditorObjectFile::READ) {
        if (!file.records.empty()) __builtin_trap();
        if (file.result == stEditorObjectFile::SHORT &&
            uint64_t{stEditorObjectInfo::RECORD_SIZE} * uint64_t(file.count) > size) {
            __builtin_trap();
        }
        return false;
    }
    std::vector<uint8_t> const again = WriteEditorObjectFile(file.records);
    std::size_t const used = again.size();
    if (used > size || std::memcmp(again.data(), data, 4) != 0 ||
        std::memcmp(again.data() + stEditorObjectInfo::HEADER_SIZE, data + stEditorObjectInfo::HEADER_SIZE,
                    used - stEditorObjectInfo::HEADER_SIZE) != 0) {
        __builtin_trap();
    }
    return true;
}

}  // namespace nsPlacementWalk
