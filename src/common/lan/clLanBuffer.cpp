/*
 * Reads and writes header fields in place, sums frame bytes and prints them. Fields pass through
 * the 16-bit accessors, so the layout does not depend on the host's byte order.
 */
#include "common/lan/clLanBuffer.h"

#include "common/PrintFormat.h"

#include <algorithm>
#include <cstring>

clLanBuffer::clLanBuffer() {
    std::memset(m_bytes, 0, sizeof m_bytes);
    setComplement(0xFFFF);
}

uint32_t clLanBuffer::getAddress() const {
    return static_cast<uint32_t>(Get16(OFFSET_ADDRESS)) | (static_cast<uint32_t>(Get16(OFFSET_ADDRESS + 2)) << 16);
}

void clLanBuffer::setAddress(uint32_t address) {
    Set16(OFFSET_ADDRESS, static_cast<uint16_t>(address));
    Set16(OFFSET_ADDRESS + 2, static_cast<uint16_t>(address >> 16));
}

uint16_t clLanBuffer::ByteSum(uint8_t const* bytes, size_t count) {
    uint32_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        total += bytes[i];
    }
    // The cast wraps modulo 65536: 1400 bytes of 255 total 357000 and give 29320.
    return static_cast<uint16_t>(total);
}

bool clLanBuffer::isSumGood(size_t count) const {
    return ByteSum(m_bytes, std::min(count, SIZE)) == getSum();
}

void clLanBuffer::print(std::ostream& stream) const {
    // The length field can hold up to 65535, so it is capped to the array.
    size_t const count = std::min<size_t>(getLength(), SIZE);
    std::ios saved(nullptr);
    saved.copyfmt(stream);
    for (size_t i = 0; i < count; ++i) {
        char const* const rest = PrintFormatApply(stream, "0x%02x, ");
        stream << static_cast<unsigned>(m_bytes[i]);
        stream << rest;
        if (i % 8 == 7) {
            stream << '\n';
        }
    }
    if (count % 8 != 0) {
        stream << '\n';
    }
    stream.copyfmt(saved);
}

std::ostream& operator<<(std::ostream& stream, clLanBuffer const& buffer) {
    buffer.print(stream);
    return stream;
}
