#pragma once

#include "common/lan/clLanBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The bytes of one cabinet-link record, exactly as they travel: every field is read and written
// little-endian at its fixed offset, never through a struct image.
template <size_t N>
class clRecordBytes {
public:
    static constexpr size_t SIZE = N;

    uint8_t* data() { return m_bytes.data(); }
    uint8_t const* data() const { return m_bytes.data(); }
    void clear() { m_bytes.fill(0); }

    uint8_t get8(size_t offset) const { return m_bytes.at(offset); }
    void set8(size_t offset, uint8_t value) { m_bytes.at(offset) = value; }
    uint16_t get16(size_t offset) const {
        return static_cast<uint16_t>(get8(offset) | (get8(offset + 1) << 8));
    }
    void set16(size_t offset, uint16_t value) {
        set8(offset, static_cast<uint8_t>(value));
        set8(offset + 1, static_cast<uint8_t>(value >> 8));
    }
    uint32_t get32(size_t offset) const {
        return static_cast<uint32_t>(get16(offset)) | (static_cast<uint32_t>(get16(offset + 2)) << 16);
    }
    void set32(size_t offset, uint32_t value) {
        set16(offset, static_cast<uint16_t>(value));
        set16(offset + 2, static_cast<uint16_t>(value >> 16));
    }
    double getF64(size_t offset) const {
        uint64_t const bits = static_cast<uint64_t>(get32(offset)) | (static_cast<uint64_t>(get32(offset + 4)) << 32);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    void setF64(size_t offset, double value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        set32(offset, static_cast<uint32_t>(bits));
        set32(offset + 4, static_cast<uint32_t>(bits >> 32));
    }
    bool getBit(size_t offset, int bit) const { return (get8(offset) >> bit & 1) != 0; }
    void setBit(size_t offset, int bit, bool on) {
        uint8_t const mask = static_cast<uint8_t>(1u << bit);
        set8(offset, static_cast<uint8_t>(on ? get8(offset) | mask : get8(offset) & ~mask));
    }

    bool operator==(clRecordBytes const& other) const { return m_bytes == other.m_bytes; }
    bool operator!=(clRecordBytes const& other) const { return !(*this == other); }

private:
    std::array<uint8_t, N> m_bytes{};
};

// One cabinet-link message: the 20-byte LAN header, the 32-bit type, the record and the trailer
// 0xDEADBEEF, all held in the LAN frame it is sent as.
//
//   0 LAN header (20)  20 type (u32)  24 record (T::SIZE)  24 + T::SIZE trailer (u32)
template <class T>
class clProtocol {
public:
    static constexpr size_t OFFSET_TYPE = clLanBuffer::HEADER_SIZE;
    static constexpr size_t OFFSET_RECORD = OFFSET_TYPE + 4;
    static constexpr uint32_t TYPE = T::TYPE;
    static constexpr uint16_t LENGTH = static_cast<uint16_t>(OFFSET_RECORD + T::SIZE + 4);
    static constexpr uint32_t TRAILER = 0xDEADBEEFu;
    static_assert(LENGTH <= clLanBuffer::MAX_SEND_SIZE, "a link message fits one LAN frame");

    clProtocol() {
        m_frame.setLength(LENGTH);
        Put32(m_frame, OFFSET_TYPE, TYPE);
        Put32(m_frame, OFFSET_RECORD + T::SIZE, TRAILER);
    }

    // The message as it is written: the header fields as built, the current record.
    clLanBuffer const& frame() {
        std::memcpy(m_frame.data() + OFFSET_RECORD, record.data(), T::SIZE);
        return m_frame;
    }

    // Takes the record out of a received frame of this type. A frame whose length is not exactly
    // this message's is refused and out is left alone: a short frame would otherwise hand on
    // stale bytes of the receive buffer as a fresh record.
    static bool Read(clLanBuffer const& frame, T& out) {
        if (frame.getLength() != LENGTH || Type(frame) != TYPE) {
            return false;
        }
        std::memcpy(out.data(), frame.data() + OFFSET_RECORD, T::SIZE);
        return true;
    }

    static uint32_t Type(clLanBuffer const& frame) {
        uint8_t const* const p = frame.data() + OFFSET_TYPE;
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }

    T record;

private:
    static void Put32(clLanBuffer& frame, size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            frame.data()[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
        }
    }

    clLanBuffer m_frame;
};

// The type field of any link frame (bytes 20 to 23); 0 for a frame too short to hold one.
inline uint32_t LinkMessageType(clLanBuffer const& frame) {
    if (frame.getLength() < clLanBuffer::HEADER_SIZE + 4) {
        return 0;
    }
    uint8_t const* const p = frame.data() + clLanBuffer::HEADER_SIZE;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
