#pragma once

#include "common/clByteView.h"
#include "draw/teFileArray.h"

#include <cstdint>

// A fixed-size record inside a loaded model or motion file, addressed by its byte offset. Offset
// 0 is the null record; so is a record that would not lie wholly inside the file. Two records are
// the same record when they sit at the same place of the same file.
template <uint32_t RecordSize>
class teFileRecord {
public:
    static constexpr uint32_t SIZE = RecordSize;

    teFileRecord() = default;
    teFileRecord(clByteView file, uint32_t offset) : m_file(file), m_offset(offset) {
        if (offset == 0 || !file.contains(offset, RecordSize)) {
            m_offset = 0;
        }
    }

    explicit operator bool() const { return m_offset != 0; }
    uint32_t offset() const { return m_offset; }
    clByteView const& file() const { return m_file; }

    bool operator==(teFileRecord const& other) const {
        return m_offset == other.m_offset && (m_offset == 0 || m_file == other.m_file);
    }
    bool operator!=(teFileRecord const& other) const { return !(*this == other); }

protected:
    uint8_t u8(uint32_t field) const { return m_offset ? m_file.u8(m_offset + field) : 0; }
    int16_t i16(uint32_t field) const { return m_offset ? m_file.i16(m_offset + field) : 0; }
    uint32_t u32(uint32_t field) const { return m_offset ? m_file.u32(m_offset + field) : 0; }
    int32_t i32(uint32_t field) const { return m_offset ? m_file.i32(m_offset + field) : 0; }
    float f32(uint32_t field) const { return m_offset ? m_file.f32(m_offset + field) : 0.0f; }

    clByteView m_file;
    uint32_t m_offset = 0;
};
