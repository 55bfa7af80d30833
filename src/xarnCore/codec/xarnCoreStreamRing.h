#pragma once

#include <atomic>
#include <cstdint>

// The ring through which a stream reader thread feeds a playing voice's codec. Every stream codec
// keeps one in its state and gives the two positions that depend on its format: E, the end of the
// sound in bytes of its data (where looping data wraps or playing data ends), and S, the loop
// start in bytes. The writer position (nStreamBytes) and the reader position (nBytes) count bytes
// of the sound data and both jump back to S when they pass E on looping data; nStreamLoopCnt and
// nLoopCnt count those wraps. The writer continues with the data from the loop start after it has
// written the end.
//
// No lock: the writer (stream reader thread) writes only the writer fields, the finished mark and
// ring bytes the reader is done with; the reader (mixer thread) writes only the reader fields.
// A side's position and wrap count change together when it wraps, and the other side reads both:
// one word holds the two, so that neither side ever pairs a new wrap count with the position
// before the wrap (the writer would take a loop of bytes not yet played for free, the reader
// would play ring bytes the writer has not written yet).
struct XARN_CODEC_STREAM_RING {
    // Reader: nBytes in the low half, nLoopCnt in the high half.
    std::atomic<uint64_t> nReader;
    uint32_t nBytesOffset;
    uint32_t nBufferOffset;
    // Writer: nStreamBytes in the low half, nStreamLoopCnt in the high half.
    std::atomic<uint64_t> nWriter;
    std::atomic<uint32_t> nStreamBytesOffset;  // also read by the writable-space queries of other threads
    uint32_t nStreamBufferOffset;
    std::atomic<bool> blFinished;  // the last data has been given
    // Fixed at initialisation.
    uint8_t* pBuffer;
    uint32_t nBufferSize;  // bytes, at least 1
    bool blLoop;
};

// Bytes the writer may add now: the ring size minus what is written and not yet read, counted
// across the wraps; 0 once the last data was given.
uint32_t xarnCoreStreamRingWritable(XARN_CODEC_STREAM_RING const& ring, uint32_t endBytes);
// Copies size bytes in (in two pieces across the ring's end) and advances the writer, wrapping to
// the loop start or stopping at the end. False, with nothing written, when they do not fit. The
// new writer position is given back for the codec's end-of-data bookkeeping.
bool xarnCoreStreamRingAdd(XARN_CODEC_STREAM_RING& ring, void const* data, uint32_t size, uint32_t endBytes,
                           uint32_t loopStartBytes, uint32_t* position);
// Reader side: whether `bytes` bytes from the reader position have been written (an underrun
// otherwise), and where in the ring the reader position lies.
bool xarnCoreStreamRingHasData(XARN_CODEC_STREAM_RING const& ring, uint32_t position, uint32_t bytes);
uint32_t xarnCoreStreamRingOffset(XARN_CODEC_STREAM_RING const& ring, uint32_t position);
// The reader position nBytes, read by the reader itself, and its moves within one pass of the data
// (the ring's wrap count stays).
uint32_t xarnCoreStreamRingReaderBytes(XARN_CODEC_STREAM_RING const& ring);
void xarnCoreStreamRingSetReaderBytes(XARN_CODEC_STREAM_RING& ring, uint32_t bytes);
// The reader's jump back to the loop start at the end of looping data: for a stream the reader's
// ring offsets and wrap count move with it, in the same store as its position.
void xarnCoreStreamRingReaderWrap(XARN_CODEC_STREAM_RING& ring, bool stream, uint32_t endBytes,
                                  uint32_t loopStartBytes);
