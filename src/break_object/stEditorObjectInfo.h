#pragma once

#include "common/clMatrix44f.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One record of a course's placement file of breakable roadside objects: the object's type, its
// ground position and its world matrix (row vectors, translation in elements 12-14). The file is a
// 12-byte header (the record count, then 8 bytes nobody reads) and count records of 160 bytes,
// little-endian; bytes after the last record are ignored.
struct stEditorObjectInfo {
    static constexpr std::size_t HEADER_SIZE = 12;
    static constexpr std::size_t RECORD_SIZE = 160;

    int32_t type = 0;
    float pos[3] = {0.0f, 0.0f, 0.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    clMatrix44f localMatrix = clMatrix44f::Identity();  // not read by the game
    clMatrix44f worldMatrix = clMatrix44f::Identity();
    int32_t spare = 0;
};

// What a placement buffer holds.
struct stEditorObjectFile {
    enum emResult {
        NO_OBJECTS,  // empty buffer, or a count of 0 or less
        REFUSED,     // a count that the buffer could not hold even as slots: nothing is made
        SHORT,       // fewer bytes than the records need: count empty slots, no objects
        READ,        // every record read
    };
    emResult result = NO_OBJECTS;
    int32_t count = 0;
    std::vector<stEditorObjectInfo> records;  // filled only for READ
};

// Reads a whole placement file. The count is checked against the size in 64 bits before anything
// is sized by it: a count whose slots alone would need more bytes than the buffer has is refused,
// so a damaged count can never make the game allocate gigabytes.
stEditorObjectFile ReadEditorObjectFile(uint8_t const* data, std::size_t size);

// The bytes of a placement file holding the records (the inverse of the reader, for the sample
// data and the tests).
std::vector<uint8_t> WriteEditorObjectFile(std::vector<stEditorObjectInfo> const& records);
