/*
 * Passes sound bytes from one writer thread to one reader thread through a fixed buffer without a
 * lock. The writer checks the free space, copies, then publishes its word; the reader checks for
 * data, reads it, then publishes its own word, which frees the bytes. Each side maps sound
 * positions to ring positions with its own pair of offsets.
 */
#include "xarnCore/codec/xarnCoreStreamRing.h"

#include <algorithm>
#include <cstring>

namespace {

// A side's position and wrap count in one word.
uint64_t Word(uint32_t bytes, uint32_t loops) {
    return static_cast<uint64_t>(loops) << 32 | bytes;
}
uint32_t Bytes(uint64_t reader) { return static_cast<uint32_t>(reader); }
uint32_t Loops(uint64_t reader) { return static_cast<uint32_t>(reader >> 32); }

}  // namespace

uint32_t xarnCoreStreamRingWritable(XARN_CODEC_STREAM_RING const& ring, uint32_t endBytes) {
    if (ring.blFinished.load(std::memory_order_relaxed)) {
        return 0;
    }
    int64_t const size = ring.nBufferSize;
    uint64_t const reader = ring.nReader.load(std::memory_order_acquire);
    uint64_t const writer = ring.nWriter.load(std::memory_order_acquire);
    int64_t const read = Bytes(reader);
    int64_t const written = Bytes(writer);
    int64_t const k = static_cast<int64_t>(Loops(writer)) - static_cast<int64_t>(Loops(reader));
    int64_t writable = 0;
    if (k <= 0) {
        writable = size + read - written;
    } else {
        int64_t const e = endBytes;
        int64_t const start = ring.nStreamBytesOffset.load(std::memory_order_acquire);
        // Unread are the rest of the reader's pass, the written part of the writer's pass and k -
        // 1 whole loops between. With size 64, e 160, start 32, read 144, written 64 and k 1, that
        // is 16 + 32 = 48 bytes, which leaves 16.
        writable = start + size + read - written - e - (e - start) * (k - 1);
    }
    return static_cast<uint32_t>(std::clamp<int64_t>(writable, 0, size));
}

bool xarnCoreStreamRingAdd(XARN_CODEC_STREAM_RING& ring, void const* data, uint32_t size, uint32_t endBytes,
                           uint32_t loopStartBytes, uint32_t* position) {
    if (size > xarnCoreStreamRingWritable(ring, endBytes) || (!data && size > 0)) {
        return false;
    }
    uint64_t const writer = ring.nWriter.load(std::memory_order_relaxed);
    uint32_t const written = Bytes(writer);
    uint32_t loops = Loops(writer);
    uint32_t const offset = static_cast<uint32_t>(
        (static_cast<uint64_t>(written) + ring.nStreamBufferOffset - ring.nStreamBytesOffset.load(std::memory_order_relaxed)) %
        ring.nBufferSize);
    // With 32 bytes for offset 48 of a 64-byte ring, 16 go to the end and 16 to the front; when
    // all fit before the end, the second copy has size 0.
    uint32_t const first = std::min(size, ring.nBufferSize - offset);
    uint8_t const* const bytes = static_cast<uint8_t const*>(data);
    if (size > 0) {
        std::memcpy(ring.pBuffer + offset, bytes, first);
        std::memcpy(ring.pBuffer, bytes + first, size - first);
    }
    uint64_t p = static_cast<uint64_t>(written) + size;
    if (endBytes != 0 && p >= endBytes) {
        if (ring.blLoop) {
            // Must come before nStreamBytesOffset changes, as it uses the old value. With end 160,
            // ring 64 and both offsets 0 it gives 32, so the loop start data lands directly behind
            // the end data.
            ring.nStreamBufferOffset = static_cast<uint32_t>(
                (static_cast<uint64_t>(endBytes) + ring.nStreamBufferOffset -
                 ring.nStreamBytesOffset.load(std::memory_order_relaxed)) %
                ring.nBufferSize);
            ring.nStreamBytesOffset.store(loopStartBytes, std::memory_order_release);
            ++loops;
            p = loopStartBytes + p % endBytes;
        } else {
            p = endBytes;
        }
    }
    // Stored after the copies and with release, so a reader that loads this word with acquire
    // finds the bytes in place.
    ring.nWriter.store(Word(static_cast<uint32_t>(p), loops), std::memory_order_release);
    *position = static_cast<uint32_t>(p);
    return true;
}

bool xarnCoreStreamRingHasData(XARN_CODEC_STREAM_RING const& ring, uint32_t position, uint32_t bytes) {
    uint64_t const writer = ring.nWriter.load(std::memory_order_acquire);
    bool const sameWraps = Loops(ring.nReader.load(std::memory_order_relaxed)) == Loops(writer);
    if (!sameWraps || ring.blFinished.load(std::memory_order_acquire)) {
        return true;  // the writer is a wrap ahead, or has given everything
    }
    return static_cast<uint64_t>(Bytes(writer)) >= static_cast<uint64_t>(position) + bytes;
}

uint32_t xarnCoreStreamRingOffset(XARN_CODEC_STREAM_RING const& ring, uint32_t position) {
    return static_cast<uint32_t>((static_cast<uint64_t>(position) + ring.nBufferOffset - ring.nBytesOffset) %
                                 ring.nBufferSize);
}

uint32_t xarnCoreStreamRingReaderBytes(XARN_CODEC_STREAM_RING const& ring) {
    return Bytes(ring.nReader.load(std::memory_order_relaxed));
}

void xarnCoreStreamRingSetReaderBytes(XARN_CODEC_STREAM_RING& ring, uint32_t bytes) {
    uint32_t const loops = Loops(ring.nReader.load(std::memory_order_relaxed));
    // Pairs with the acquire load in xarnCoreStreamRingWritable: the writer counts these bytes as
    // free only after the reader is done with them.
    ring.nReader.store(Word(bytes, loops), std::memory_order_release);
}

void xarnCoreStreamRingReaderWrap(XARN_CODEC_STREAM_RING& ring, bool stream, uint32_t endBytes,
                                  uint32_t loopStartBytes) {
    // The whole sound fits the ring, or the data is resident: the reader's offsets stay.
    if (!stream || endBytes < ring.nBufferSize) {
        xarnCoreStreamRingSetReaderBytes(ring, loopStartBytes);
        return;
    }
    // The same formula as the writer's wrap, again before the bytes offset changes, so after
    // equally many wraps both sides map a position to the same ring byte.
    ring.nBufferOffset = static_cast<uint32_t>(
        (static_cast<uint64_t>(endBytes) + ring.nBufferOffset - ring.nBytesOffset) % ring.nBufferSize);
    ring.nBytesOffset = loopStartBytes;
    uint32_t const loops = Loops(ring.nReader.load(std::memory_order_relaxed));
    ring.nReader.store(Word(loopStartBytes, loops + 1), std::memory_order_release);
}
