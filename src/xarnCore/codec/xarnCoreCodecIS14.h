#pragma once

#include "xarnCore/codec/xarnCoreStreamRing.h"
#include "xarnCore/common/xarnCoreDefs.h"

#include <atomic>
#include <cstdint>

// "IS14": mono or multichannel Siren14 (G.722.1 Annex C) frames in a big-endian chunked container,
// resident or streamed through the stream ring:
//   "VRIM" container, form type "IS14";
//   "sfmt": version (u16), channels (u16), rate (u32), samples per channel (u32), offset samples
//           (u32, kept, not used), block align (u16: bytes of one coded frame of all channels),
//           samples per block (u16, 640);
//   "loop": loop start and loop end (u32 samples); must follow "sfmt", which clears it;
//   "sdat": the coded frames, each holding the channels' Siren14 frames one after the other.
// A channel's share of a coded frame must be 60, 80 or 120 bytes (24000, 32000, 48000 bit/s).

constexpr uint32_t XARN_IS14_FRAME_SAMPLES = 640;
// The frame decoded for every channel once the read position has passed the end (24000 bit/s).
constexpr uint32_t XARN_IS14_SILENT_FRAME_BYTES = 60;
extern uint8_t const g_xarnIS14SilentFrame[XARN_IS14_SILENT_FRAME_BYTES];

// The fields of a container header that the codec uses.
struct XarnIS14Format {
    uint32_t nNumChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nNumSamples = 0;
    uint32_t nOffsetSamples = 0;
    uint32_t nBlockAlign = 0;
    bool blLoop = false;
    uint32_t nLoopStart = 0;
    uint32_t nLoopEnd = 0;
    uint8_t const* pData = nullptr;  // the "sdat" chunk's frames, when the header holds them whole
    uint32_t nDataSize = 0;
    bool blDataIncomplete = false;   // "sdat" claims more bytes than the header holds
};

// Walks a container header (at most headerSize bytes). Returns false when it is not a "VRIM"
// container or a chunk the codec needs is cut short.
bool xarnCoreIS14ParseHeader(uint8_t const* header, uint32_t headerSize, XarnIS14Format* format);

// Bytes of the whole coded frames of blockAlign bytes that hold the first `samples` samples: the
// sample count rounded up to whole 640-sample frames. Where a loop starts and ends in the data
// (S and E below); a stream's reader wraps its file at the same bytes.
uint64_t xarnCoreIS14FrameBytes(uint32_t blockAlign, uint32_t samples);

// The bit rate of a channel's share of a coded frame, or 0 for an unsupported size.
uint32_t xarnCoreIS14BitRate(uint32_t blockAlign, uint32_t channels);

// The decoder's state inside the voice's codec state area. Resident frames are read at
// ring.pBuffer from ring.nBytes; a stream goes through the ring (see xarnCoreStreamRing.h) with
// E = block size * ceiling(end / 640) and S = block size * ceiling(loop start / 640) bytes. pWork
// and pStock come from the core's allocation hook at init and go back at quit. Mixer thread only,
// apart from the ring's writer side.
struct XARN_CODEC_IS14_STATE {
    XARN_CODEC_STREAM_RING ring;
    uint32_t nCursor;          // samples output
    uint32_t nNumHistories;    // decoded samples per channel not yet output
    uint32_t nHistoryOffset;   // next sample of the current decoded frame
    bool blFirst;              // the next frame decoded is the first (its output is the decoder's delay)
    bool blLast;               // the next frame decoded brings the last samples before the end
    uint32_t nNumChannels;
    uint32_t nBlockSize;       // bytes of one coded frame of all channels
    uint32_t nBitrate;         // bit/s of one channel
    uint32_t nLoopStart;       // samples
    uint32_t nLoopEnd;         // samples
    std::atomic<uint32_t> nCurrentEnd;  // samples: where playback ends or wraps
    uint32_t nOffsetSamples;
    uint32_t nRemainderSamples;  // valid samples of the last frame
    int16_t* pWork;   // per channel 320 samples of decoder overlap memory
    int16_t* pStock;  // per channel 640 decoded samples
    bool blStream;
};
static_assert(sizeof(XARN_CODEC_IS14_STATE) <= XARN_CODEC_STATE_SIZE, "the IS14 state fits the codec state area");

extern XARN_CODEC_INFO const g_xarnCoreCodecInfoIS14;

int32_t xarnCoreCodecIS14Init(void* state, void const* header, uint32_t headerSize, void const* body,
                              uint32_t bodySize, bool stream, XARN_CODEC_INITIAL_ATTR* attr);
void xarnCoreCodecIS14Quit(void* state);
int32_t xarnCoreCodecIS14Decode(void* state, XARN_CODEC_RUNTIME_ATTR* request, uint32_t* flag);
uint32_t xarnCoreCodecIS14GetWritableStreamDataSize(void* state);
uint32_t xarnCoreCodecIS14AddStreamData(void* state, void const* data, uint32_t size, uint32_t flag);
