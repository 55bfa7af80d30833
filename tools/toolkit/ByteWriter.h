/*
 * Builds a binary image in one growing buffer. Appends other than align return the offset where
 * their bytes begin, and a caller keeps that offset to fill the field in later through a patch
 * call, for example once a table's position is known. Patches overwrite in place and leave the
 * size alone.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace nsToolkit {

// Little-endian byte output with patching of fields written earlier.
class clByteWriter {
public:
    uint32_t size() const { return static_cast<uint32_t>(m_bytes.size()); }
    std::string const& bytes() const { return m_bytes; }

    uint32_t u8(uint8_t v) { return put(&v, 1); }
    uint32_t u16(uint16_t v) {
        uint8_t const b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        return put(b, 2);
    }
    uint32_t u32(uint32_t v) {
        uint8_t b[4];
        encode(v, b);
        return put(b, 4);
    }
    uint32_t i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    uint32_t f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    // The count of size() + 1 takes in the terminating zero, so an empty string still writes one
    // byte.
    uint32_t text(std::string const& s) { return put(s.c_str(), s.size() + 1); }
    // Zero bytes, for a record filled in later; returns its offset.
    uint32_t reserve(uint32_t count) {
        uint32_t const at = size();
        m_bytes.append(count, '\0');
        return at;
    }
    // Pads with zeros up to the next multiple: size 5 with to 4 grows to 8, while size 8 stays. A
    // to of zero would divide by zero.
    void align(uint32_t to) {
        while (size() % to != 0) {
            m_bytes.push_back('\0');
        }
    }
    // The patch calls check no bounds: the whole field must lie in bytes already written or
    // reserved.
    void patch8(uint32_t at, uint8_t v) { m_bytes[at] = static_cast<char>(v); }
    void patch16(uint32_t at, uint16_t v) {
        m_bytes[at] = static_cast<char>(v & 0xFF);
        m_bytes[at + 1] = static_cast<char>(v >> 8);
    }
    void patch32(uint32_t at, uint32_t v) {
        uint8_t b[4];
        encode(v, b);
        std::memcpy(&m_bytes[at], b, 4);
    }
    void patchF(uint32_t at, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        patch32(at, bits);
    }
    uint32_t put(void const* data, size_t count) {
        uint32_t const at = size();
        m_bytes.append(static_cast<char const*>(data), count);
        return at;
    }

private:
    static void encode(uint32_t v, uint8_t* b) {
        // Shifting the value out, lowest byte first, gives the same bytes on a host of either byte
        // order.
        for (int i = 0; i < 4; ++i) {
            b[i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }
    std::string m_bytes;
};

}  // namespace nsToolkit
