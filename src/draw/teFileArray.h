#pragma once

#include "common/clByteView.h"

#include <cstdint>
#include <type_traits>

// A run of little-endian numbers inside a file: count elements of type T from offset on. The
// loader has checked that the run lies inside the file; reads are checked again all the same.
template <typename T>
class teFileArray {
public:
    teFileArray() = default;
    teFileArray(clByteView file, uint32_t offset, uint32_t count) : m_file(file), m_offset(offset), m_count(count) {
        if (offset == 0 || !file.contains(offset, static_cast<uint64_t>(count) * sizeof(T))) {
            m_offset = 0;
            m_count = 0;
        }
    }

    bool empty() const { return m_count == 0; }
    uint32_t size() const { return m_count; }
    uint32_t offset() const { return m_offset; }

    T operator[](uint32_t index) const {
        if (index >= m_count) {
            return T();
        }
        uint32_t const at = m_offset + index * static_cast<uint32_t>(sizeof(T));
        if constexpr (sizeof(T) == 2) {
            return static_cast<T>(m_file.u16(at));
        } else if constexpr (std::is_same_v<T, float>) {
            return m_file.f32(at);
        } else {
            static_assert(sizeof(T) == 4, "file arrays hold 16- or 32-bit numbers");
            return static_cast<T>(m_file.u32(at));
        }
    }

private:
    clByteView m_file;
    uint32_t m_offset = 0;
    uint32_t m_count = 0;
};
