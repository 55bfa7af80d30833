#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

// The stream ring shared by the block codecs ("VAG ", "IS14"): the stream reader thread writes
// sound data into the ring (add data) while the mixer thread decodes from it. Positions count
// bytes of the sound data and jump back to the loop start S when they pass the end E; each side
// counts its own wraps. A codec state using these has the fields nBytes, nBytesOffset,
// nBufferOffset, nLoopCnt (reader) and nStreamBytes, nStreamBytesOffset, nStreamBufferOffset,
// nStreamLoopCnt (writer), plus pBuffer, nBufferSize, blLoop, blStream and blFinished.
namespace nsXarnRing {

// Bytes the ring can take now: its size minus what is written and not yet read, across wraps.
template <typename State>
uint32_t Writable(State const& s, uint32_t endBytes) {
    if (!s.blStream || s.blFinished.load(std::memory_order_relaxed)) {
        return 0;
    }
    int64_t const ring = s.nBufferSize;
    int64_t const read = s.nBytes.load(std::memory_order_acquire);
    int64_t const written = s.nStreamBytes.load(std::memory_order_relaxed);
    int64_t const k = static_cast<int64_t>(s.nStreamLoopCnt.load(std::memory_order_relaxed)) -
                      static_cast<int64_t>(s.nLoopCnt.load(std::memory_order_acquire));
    int64_t writable = 0;
    if (k <= 0) {
        writable = ring + read - written;
    } else {
        int64_t const e = endBytes;
        int64_t const start = s.nStreamBytesOffset;
        writable = start + ring + read - written - e - (e - start) * (k - 1);
    }
    return static_cast<uint32_t>(std::clamp<int64_t>(writable, 0, ring));
}

// Copies size bytes into the ring, or nothing when they do not fit (returns 0 then). Returns the
// writer's new position through position.
template <typename State>
bool Add(State& s, void const* data, uint32_t size, uint32_t endBytes, uint32_t loopBytes, uint32_t& position) {
    if (!s.blStream || size > Writable(s, endBytes) || (!data && size > 0) || s.nBufferSize == 0) {
        return false;
    }
    uint32_t const ring = s.nBufferSize;
    uint32_t const written = s.nStreamBytes.load(std::memory_order_relaxed);
    uint32_t const offset =
        static_cast<uint32_t>((static_cast<uint64_t>(written) + s.nStreamBufferOffset - s.nStreamBytesOffset) % ring);
    uint32_t const first = std::min(size, ring - offset);
    uint8_t const* const bytes = static_cast<uint8_t const*>(data);
    if (size > 0) {
        std::memcpy(s.pBuffer + offset, bytes, first);
        std::memcpy(s.pBuffer, bytes + first, size - first);
    }
    uint64_t p = static_cast<uint64_t>(written) + size;
    if (endBytes != 0 && p >= endBytes) {
        if (s.blLoop) {
            s.nStreamBufferOffset =
                static_cast<uint32_t>((static_cast<uint64_t>(endBytes) + s.nStreamBufferOffset - s.nStreamBytesOffset) % ring);
            s.nStreamBytesOffset = loopBytes;
            s.nStreamLoopCnt.fetch_add(1, std::memory_order_release);
            p = loopBytes + p % endBytes;
        } else {
            p = endBytes;
        }
    }
    position = static_cast<uint32_t>(p);
    s.nStreamBytes.store(position, std::memory_order_release);
    return true;
}

// Whether the reader must wait: it has not wrapped more often than the writer, the stream is not
// finished and fewer than need bytes are written beyond the read position.
template <typename State>
bool Underrun(State const& s, uint32_t need) {
    bool const sameWraps = s.nLoopCnt.load(std::memory_order_relaxed) == s.nStreamLoopCnt.load(std::memory_order_acquire);
    bool const finished = s.blFinished.load(std::memory_order_acquire);
    uint64_t const written = s.nStreamBytes.load(std::memory_order_acquire);
    return sameWraps && !finished && written < static_cast<uint64_t>(s.nBytes.load(std::memory_order_relaxed)) + need;
}

// Where the reader's next bytes lie in the ring.
template <typename State>
uint8_t const* ReadPointer(State const& s) {
    uint64_t const position = s.nBytes.load(std::memory_order_relaxed);
    return s.pBuffer + static_cast<uint32_t>((position + s.nBufferOffset - s.nBytesOffset) % s.nBufferSize);
}

// The reader passes the end of looping data: when the ring holds no more than one pass of the
// data, the ring position moves on by the end and the reader counts a wrap.
template <typename State>
void WrapReader(State& s, uint32_t endBytes, uint32_t loopBytes) {
    if (s.blStream && endBytes >= s.nBufferSize) {
        s.nBufferOffset =
            static_cast<uint32_t>((static_cast<uint64_t>(endBytes) + s.nBufferOffset - s.nBytesOffset) % s.nBufferSize);
        s.nLoopCnt.fetch_add(1, std::memory_order_relaxed);
        s.nBytesOffset = loopBytes;
    }
    s.nBytes.store(loopBytes, std::memory_order_release);
}

}  // namespace nsXarnRing
