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
struct XARN_CODEC_STREAM_RING {
    // Reader.
    std::atomic<uint32_t> nBytes;
    uint32_t nBytesOffset;
    uint32_t nBufferOffset;
    std::atomic<uint32_t> nLoopCnt;
    // Writer.
    std::atomic<uint32_t> nStreamBytes;
    std::atomic<uint32_t> nStreamBytesOffset;  // also read by the writable-space queries of other threads
    uint32_t nStreamBufferOffset;
    std::atomic<uint32_t> nStreamLoopCnt;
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
// The reader's wrap to the loop start when it reaches the end of looping data.
void xarnCoreStreamRingReaderWrap(XARN_CODEC_STREAM_RING& ring, uint32_t endBytes, uint32_t loopStartBytes);
