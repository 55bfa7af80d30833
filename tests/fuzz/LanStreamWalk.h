#pragma once

#include "common/lan/clLanBuffer.h"
#include "common/lan/clLanFrameReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Feeds one input to the LAN frame reader the way a session does, as the fuzz target and the
// corpus regression test drive it. Input: one mode byte, then the bytes.
//   mode bit 7 clear: a TCP stream, read in chunks of at most (mode & 0x7F) bytes (0: as much as
//                     the reader asks for);
//   mode bit 7 set:   datagrams, each a 2-byte little-endian size (up to 1400) and its bytes.
// Every frame the reader calls good is checked again here; a reader that breaks its promises
// aborts, so that the fuzzer reports it.
namespace nsLanStreamWalk {

struct stCounts {
    int good = 0;
    int bad = 0;            // complete frames or datagrams that failed the check
    int droppedLength = 0;  // TCP length fields outside 20..1400
};

inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline void CheckGood(clLanFrameReader const& reader) {
    clLanBuffer const& frame = reader.buffer();
    Require(reader.received() == frame.getLength());
    Require(frame.getLength() >= clLanBuffer::HEADER_SIZE && frame.getLength() <= clLanBuffer::SIZE);
    Require(clLanBuffer::ByteSum(frame.data(), frame.getLength()) == frame.getSum());
}

inline void Count(clLanFrameReader::enResult result, clLanFrameReader const& reader, stCounts& counts) {
    switch (result) {
    case clLanFrameReader::enResult::GOOD:
        CheckGood(reader);
        ++counts.good;
        break;
    case clLanFrameReader::enResult::BAD:
        ++counts.bad;
        break;
    case clLanFrameReader::enResult::DROPPED_LENGTH:
        ++counts.droppedLength;
        break;
    case clLanFrameReader::enResult::MORE:
        break;
    }
}

inline stCounts Walk(uint8_t const* data, size_t size) {
    stCounts counts;
    if (size == 0) {
        return counts;
    }
    uint8_t const mode = data[0];
    size_t at = 1;
    clLanFrameReader reader;
    reader.begin();
    if ((mode & 0x80) == 0) {
        size_t const chunk = mode & 0x7F;
        while (at < size) {
            size_t const wanted = reader.tcpReadWanted();
            Require(wanted > 0 && reader.received() + wanted <= clLanBuffer::SIZE);
            size_t count = std::min(wanted, size - at);
            if (chunk > 0) {
                count = std::min(count, chunk);
            }
            std::memcpy(reader.tcpReadPointer(), data + at, count);
            at += count;
            clLanFrameReader::enResult const result = reader.tcpReceived(count);
            Count(result, reader, counts);
            if (result != clLanFrameReader::enResult::MORE) {
                reader.begin();  // as the session does before its next read
            }
        }
        return counts;
    }
    while (at + 2 <= size) {
        size_t length = static_cast<size_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        length = std::min({length, clLanBuffer::SIZE, size - at});
        if (length == 0) {
            continue;  // an empty datagram is ignored
        }
        std::memcpy(reader.buffer().data(), data + at, length);
        at += length;
        Count(reader.datagramReceived(length), reader, counts);
    }
    return counts;
}

}  // namespace nsLanStreamWalk
