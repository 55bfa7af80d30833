/*
 * Converts placement files between bytes and records. The reader checks the count against the
 * buffer size before it reserves memory or touches a record; the writer emits the fields in the
 * same order, so both sides and RECORD_SIZE must change together.
 */
#include "break_object/stEditorObjectInfo.h"

#include <cstring>

namespace {

// Assembles the bytes by hand, so the result does not depend on the machine's byte order or on
// alignment. The bytes 2C 01 00 00 give 300. The shifts are unsigned so that a high top byte
// cannot overflow a signed int.
int32_t I32(uint8_t const* p) {
    uint32_t const v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(v);
}

float F32(uint8_t const* p) {
    uint32_t const bits = static_cast<uint32_t>(I32(p));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void Floats(uint8_t const* p, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = F32(p + 4 * i);
}

// The offsets follow from the field sizes: type 4 bytes, position 12, scale 12, two matrices of 64
// each and the spare 4, which puts the spare at 156 and the end at 160.
stEditorObjectInfo Record(uint8_t const* p) {
    stEditorObjectInfo record;
    record.type = I32(p);
    Floats(p + 4, record.pos, 3);
    Floats(p + 16, record.scale, 3);
    Floats(p + 28, record.localMatrix.data(), 16);
    Floats(p + 92, record.worldMatrix.data(), 16);
    record.spare = I32(p + 156);
    return record;
}

void PutI32(std::vector<uint8_t>& out, int32_t value) {
    uint32_t const v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutF32(std::vector<uint8_t>& out, float const* values, int n) {
    for (int i = 0; i < n; ++i) {
        int32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        PutI32(out, bits);
    }
}

}  // namespace

stEditorObjectFile ReadEditorObjectFile(uint8_t const* data, std::size_t size) {
    stEditorObjectFile file;
    if (data == nullptr || size < 4) return file;
    int32_t const count = I32(data);
    if (count <= 0) return file;
    // Set before the size check, so a SHORT or REFUSED result carries the count as well, with
    // records empty.
    file.count = count;
    uint64_t const needed = stEditorObjectInfo::HEADER_SIZE + uint64_t{stEditorObjectInfo::RECORD_SIZE} * uint64_t(count);
    if (needed > size) {
        // A short file still gets its slots, but only while they are no more than its bytes could
        // have described.
        bool const plausible = uint64_t{stEditorObjectInfo::RECORD_SIZE} * uint64_t(count) <= size;
        // For a count of 2, 332 bytes are needed: 325 bytes give SHORT because the 320 for the
        // records alone would fit, while 300 give REFUSED.
        file.result = plausible ? stEditorObjectFile::SHORT : stEditorObjectFile::REFUSED;
        return file;
    }
    file.records.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        file.records.push_back(Record(data + stEditorObjectInfo::HEADER_SIZE + stEditorObjectInfo::RECORD_SIZE * std::size_t(i)));
    }
    file.result = stEditorObjectFile::READ;
    return file;
}

std::vector<uint8_t> WriteEditorObjectFile(std::vector<stEditorObjectInfo> const& records) {
    std::vector<uint8_t> out;
    out.reserve(stEditorObjectInfo::HEADER_SIZE + stEditorObjectInfo::RECORD_SIZE * records.size());
    PutI32(out, static_cast<int32_t>(records.size()));
    PutI32(out, 0);
    PutI32(out, 0);
    for (stEditorObjectInfo const& r : records) {
        PutI32(out, r.type);
        PutF32(out, r.pos, 3);
        PutF32(out, r.scale, 3);
        PutF32(out, r.localMatrix.data(), 16);
        PutF32(out, r.worldMatrix.data(), 16);
        PutI32(out, r.spare);
    }
    return out;
}
