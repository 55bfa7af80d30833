#pragma once

#include "common/lan/clLanBuffer.h"

#include <cstddef>
#include <cstdint>

// Cuts a TCP byte stream, or a series of datagrams, into frames and checks each one.
//
// TCP: the reader asks for the two length bytes, then for exactly the bytes the frame still lacks,
// so that after each frame it stands at the start of the next. A length outside 20..1400 drops
// those two bytes and reads the next two as a length. Reads may deliver fewer bytes than asked.
//
// The result of a complete frame says whether it is good: its byte count equals its length field
// and its byte sum equals its sum field. The caller delivers good frames and counts the others.
class clLanFrameReader {
public:
    static constexpr uint16_t MIN_TCP_LENGTH = clLanBuffer::HEADER_SIZE;
    static constexpr uint16_t MAX_TCP_LENGTH = clLanBuffer::SIZE;

    enum class enResult {
        MORE,             // the frame is not complete: read again
        DROPPED_LENGTH,   // TCP: the length was outside 20..1400, its two bytes are dropped
        GOOD,             // a complete frame that passed the check
        BAD,              // a complete frame or datagram that failed the check
    };

    // Starts a new frame.
    void begin() { m_received = 0; }

    // Where the next TCP read puts its bytes, and how many it may take (never zero).
    uint8_t* tcpReadPointer() { return m_buffer.data() + m_received; }
    size_t tcpReadWanted() const;
    // count bytes (1..tcpReadWanted()) arrived at tcpReadPointer(). After DROPPED_LENGTH, GOOD
    // or BAD the buffer and received() still show what was judged; begin() starts the next frame.
    enResult tcpReceived(size_t count);

    // A datagram of count bytes (1..1400) was received into buffer(): GOOD or BAD. Datagrams
    // shorter than the header are bad, as is a datagram whose size differs from its length field.
    enResult datagramReceived(size_t count);

    clLanBuffer& buffer() { return m_buffer; }
    clLanBuffer const& buffer() const { return m_buffer; }
    uint32_t received() const { return m_received; }

private:
    enResult Check() const;

    clLanBuffer m_buffer;
    uint32_t m_received = 0;  // bytes of the current frame so far
};
