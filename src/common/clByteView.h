#pragma once

#include <cstdint>
#include <cstring>

// A read-only window on the bytes of a loaded file. Every read is checked against the window:
// a field that does not lie wholly inside reads as zero, so a record can never reach past the
// file it came from. Numbers are little-endian whatever the host.
class clByteView {
public:
    clByteView() = default;
    clByteView(uint8_t const* data, uint32_t size) : m_data(data), m_size(data ? size : 0) {}

    uint8_t const* data() const { return m_data; }
    uint32_t size() const { return m_size; }

    bool contains(uint32_t offset, uint64_t length) const {
        return offset <= m_size && length <= static_cast<uint64_t>(m_size - offset);
    }

    uint8_t u8(uint32_t offset) const { return contains(offset, 1) ? m_data[offset] : 0; }
    uint16_t u16(uint32_t offset) const {
        if (!contains(offset, 2)) {
            return 0;
        }
        return static_cast<uint16_t>(m_data[offset] | (m_data[offset + 1] << 8));
    }
    int16_t i16(uint32_t offset) const { return static_cast<int16_t>(u16(offset)); }
    uint32_t u32(uint32_t offset) const {
        if (!contains(offset, 4)) {
            return 0;
        }
        return static_cast<uint32_t>(m_data[offset]) | (static_cast<uint32_t>(m_data[offset + 1]) << 8) |
               (static_cast<uint32_t>(m_data[offset + 2]) << 16) |
               (static_cast<uint32_t>(m_data[offset + 3]) << 24);
    }
    int32_t i32(uint32_t offset) const { return static_cast<int32_t>(u32(offset)); }
    float f32(uint32_t offset) const {
        uint32_t const bits = u32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // The zero-terminated text at offset, or null when no terminator lies inside the window.
    char const* string(uint32_t offset) const {
        if (offset >= m_size) {
            return nullptr;
        }
        void const* end = std::memchr(m_data + offset, 0, m_size - offset);
        return end ? reinterpret_cast<char const*>(m_data + offset) : nullptr;
    }

    bool operator==(clByteView const& other) const { return m_data == other.m_data && m_size == other.m_size; }
    bool operator!=(clByteView const& other) const { return !(*this == other); }

private:
    uint8_t const* m_data = nullptr;
    uint32_t m_size = 0;
};
