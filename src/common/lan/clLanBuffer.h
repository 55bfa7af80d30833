#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

// One LAN frame of 1400 bytes, held exactly as it travels: a 20-byte header (little-endian fields)
// followed by the caller's payload.
//
//   0 length  2 sequence  4 sum  6 complement  8 address (host-order IPv4)  12 port
//  14 reserved  16 hop count  18 reserved  20 payload (up to 1380 bytes)
//
// A frame is good when the 16-bit byte sum of all its bytes, sum and complement fields included,
// equals its sum field. Frames built on the default header (sum 0, complement 0xFFFF) and received
// frames handed back unchanged both keep that property when the writer fills the sum in, because
// the four bytes of any value and its complement add up to 510.
class clLanBuffer {
public:
    static constexpr size_t SIZE = 1400;
    static constexpr size_t HEADER_SIZE = 20;
    static constexpr size_t PAYLOAD_SIZE = SIZE - HEADER_SIZE;
    // The writer sends at most this many bytes of a frame, header included.
    static constexpr size_t MAX_SEND_SIZE = 1380;

    static constexpr size_t OFFSET_LENGTH = 0;
    static constexpr size_t OFFSET_SEQUENCE = 2;
    static constexpr size_t OFFSET_SUM = 4;
    static constexpr size_t OFFSET_COMPLEMENT = 6;
    static constexpr size_t OFFSET_ADDRESS = 8;
    static constexpr size_t OFFSET_PORT = 12;
    static constexpr size_t OFFSET_HOP_COUNT = 16;

    clLanBuffer();

    uint8_t* data() { return m_bytes; }
    uint8_t const* data() const { return m_bytes; }
    uint8_t* payload() { return m_bytes + HEADER_SIZE; }
    uint8_t const* payload() const { return m_bytes + HEADER_SIZE; }

    uint16_t getLength() const { return Get16(OFFSET_LENGTH); }
    void setLength(uint16_t length) { Set16(OFFSET_LENGTH, length); }
    uint16_t getSequence() const { return Get16(OFFSET_SEQUENCE); }
    void setSequence(uint16_t sequence) { Set16(OFFSET_SEQUENCE, sequence); }
    uint16_t getSum() const { return Get16(OFFSET_SUM); }
    void setSum(uint16_t sum) { Set16(OFFSET_SUM, sum); }
    uint16_t getComplement() const { return Get16(OFFSET_COMPLEMENT); }
    void setComplement(uint16_t complement) { Set16(OFFSET_COMPLEMENT, complement); }
    uint32_t getAddress() const;
    void setAddress(uint32_t address);
    uint16_t getPort() const { return Get16(OFFSET_PORT); }
    void setPort(uint16_t port) { Set16(OFFSET_PORT, port); }
    uint16_t getHopCount() const { return Get16(OFFSET_HOP_COUNT); }
    void setHopCount(uint16_t hops) { Set16(OFFSET_HOP_COUNT, hops); }

    // 16-bit sum of count bytes, wrapping at 65536.
    static uint16_t ByteSum(uint8_t const* bytes, size_t count);
    // Whether the first count bytes sum to the sum field (count at most SIZE).
    bool isSumGood(size_t count) const;

    // Each of the first length bytes as "0x%02x, ", eight to a line.
    void print(std::ostream& stream) const;

private:
    uint16_t Get16(size_t offset) const {
        return static_cast<uint16_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8));
    }
    void Set16(size_t offset, uint16_t value) {
        m_bytes[offset] = static_cast<uint8_t>(value);
        m_bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
    }

    uint8_t m_bytes[SIZE];
};

static_assert(sizeof(clLanBuffer) == clLanBuffer::SIZE, "a LAN frame is 1400 bytes");

std::ostream& operator<<(std::ostream& stream, clLanBuffer const& buffer);
