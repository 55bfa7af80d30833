#include "xarnCore/codec/xarnCoreStreamRing.h"

#include <algorithm>
#include <cstring>

uint32_t xarnCoreStreamRingWritable(XARN_CODEC_STREAM_RING const& ring, uint32_t endBytes) {
    if (ring.blFinished.load(std::memory_order_relaxed)) {
        return 0;
    }
    int64_t const size = ring.nBufferSize;
    int64_t const read = ring.nBytes.load(std::memory_order_acquire);
    int64_t const written = ring.nStreamBytes.load(std::memory_order_relaxed);
    int64_t const k = static_cast<int64_t>(ring.nStreamLoopCnt.load(std::memory_order_relaxed)) -
                      static_cast<int64_t>(ring.nLoopCnt.load(std::memory_order_acquire));
    int64_t writable = 0;
    if (k <= 0) {
        writable = size + read - written;
    } else {
        int64_t const e = endBytes;
        int64_t const start = ring.nStreamBytesOffset.load(std::memory_order_acquire);
        writable = start + size + read - written - e - (e - start) * (k - 1);
    }
    return static_cast<uint32_t>(std::clamp<int64_t>(writable, 0, size));
}

bool xarnCoreStreamRingAdd(XARN_CODEC_STREAM_RING& ring, void const* data, uint32_t size, uint32_t endBytes,
                           uint32_t loopStartBytes, uint32_t* position) {
    if (size > xarnCoreStreamRingWritable(ring, endBytes) || (!data && size > 0)) {
        return false;
    }
    uint32_t const written = ring.nStreamBytes.load(std::memory_order_relaxed);
    uint32_t const offset = static_cast<uint32_t>(
        (static_cast<uint64_t>(written) + ring.nStreamBufferOffset - ring.nStreamBytesOffset.load(std::memory_order_relaxed)) %
        ring.nBufferSize);
    uint32_t const first = std::min(size, ring.nBufferSize - offset);
    uint8_t const* const bytes = static_cast<uint8_t const*>(data);
    if (size > 0) {
        std::memcpy(ring.pBuffer + offset, bytes, first);
        std::memcpy(ring.pBuffer, bytes + first, size - first);
    }
    uint64_t p = static_cast<uint64_t>(written) + size;
    if (endBytes != 0 && p >= endBytes) {
        if (ring.blLoop) {
            ring.nStreamBufferOffset = static_cast<uint32_t>(
                (static_cast<uint64_t>(endBytes) + ring.nStreamBufferOffset -
                 ring.nStreamBytesOffset.load(std::memory_order_relaxed)) %
                ring.nBufferSize);
            ring.nStreamBytesOffset.store(loopStartBytes, std::memory_order_release);
            ring.nStreamLoopCnt.fetch_add(1, std::memory_order_release);
            p = loopStartBytes + p % endBytes;
        } else {
            p = endBytes;
        }
    }
    ring.nStreamBytes.store(static_cast<uint32_t>(p), std::memory_order_release);
    *position = static_cast<uint32_t>(p);
    return true;
}

bool xarnCoreStreamRingHasData(XARN_CODEC_STREAM_RING const& ring, uint32_t position, uint32_t bytes) {
    bool const sameWraps =
        ring.nLoopCnt.load(std::memory_order_relaxed) == ring.nStreamLoopCnt.load(std::memory_order_acquire);
    if (!sameWraps || ring.blFinished.load(std::memory_order_acquire)) {
        return true;  // the writer is a wrap ahead, or has given everything
    }
    return static_cast<uint64_t>(ring.nStreamBytes.load(std::memory_order_acquire)) >=
           static_cast<uint64_t>(position) + bytes;
}

uint32_t xarnCoreStreamRingOffset(XARN_CODEC_STREAM_RING const& ring, uint32_t position) {
    return static_cast<uint32_t>((static_cast<uint64_t>(position) + ring.nBufferOffset - ring.nBytesOffset) %
                                 ring.nBufferSize);
}

void xarnCoreStreamRingReaderWrap(XARN_CODEC_STREAM_RING& ring, uint32_t endBytes, uint32_t loopStartBytes) {
    if (endBytes < ring.nBufferSize) {
        return;  // the whole sound fits the ring: the reader's offsets stay
    }
    ring.nBufferOffset = static_cast<uint32_t>(
        (static_cast<uint64_t>(endBytes) + ring.nBufferOffset - ring.nBytesOffset) % ring.nBufferSize);
    ring.nLoopCnt.fetch_add(1, std::memory_order_relaxed);
    ring.nBytesOffset = loopStartBytes;
}
