#include "common/lan/clLanFrameReader.h"

size_t clLanFrameReader::tcpReadWanted() const {
    if (m_received < 2) {
        return 2 - m_received;
    }
    return m_buffer.getLength() - m_received;
}

clLanFrameReader::enResult clLanFrameReader::tcpReceived(size_t count) {
    m_received += static_cast<uint32_t>(count);
    if (m_received < 2) {
        return enResult::MORE;
    }
    uint16_t const length = m_buffer.getLength();
    if (m_received == 2) {
        if (length < MIN_TCP_LENGTH || length > MAX_TCP_LENGTH) {
            return enResult::DROPPED_LENGTH;
        }
        return enResult::MORE;
    }
    if (m_received < length) {
        return enResult::MORE;
    }
    return Check();
}

clLanFrameReader::enResult clLanFrameReader::datagramReceived(size_t count) {
    m_received = static_cast<uint32_t>(count > clLanBuffer::SIZE ? clLanBuffer::SIZE : count);
    // A datagram shorter than the header has no length field of its own: the bytes behind it are
    // left over from an earlier datagram.
    if (m_received < clLanBuffer::HEADER_SIZE) {
        return enResult::BAD;
    }
    return Check();
}

clLanFrameReader::enResult clLanFrameReader::Check() const {
    if (m_received != m_buffer.getLength() || !m_buffer.isSumGood(m_received)) {
        return enResult::BAD;
    }
    return enResult::GOOD;
}
