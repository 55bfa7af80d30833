#pragma once

#include "xarnCore/codec/xarnCoreStreamRing.h"
#include "xarnCore/common/xarnCoreDefs.h"

#include <atomic>
#include <cstdint>

// "VAG ": mono PlayStation ADPCM, 16-byte blocks of 28 samples, resident or streamed through the
// stream ring. The header handed to init is a 64-byte record in host byte order (little-endian
// here): form "VAGp" at 0, the sample rate at 16, the loop start at 20 and the loop length at 24
// (samples; length 0 = no loop). Without a body the ADPCM data follows those 64 bytes.

constexpr uint32_t XARN_VAG_HEADER_SIZE = 64;
constexpr uint32_t XARN_VAG_BLOCK_BYTES = 16;
constexpr uint32_t XARN_VAG_BLOCK_SAMPLES = 28;
constexpr uint8_t XARN_VAG_FLAG_END = 7;
constexpr int32_t XARN_VAG_FILTERS = 5;

// The five prediction filters (f0 for the last sample, f1 for the one before).
extern float const g_xarnVagFilter[XARN_VAG_FILTERS][2];

// Decodes one block into 28 samples, carrying the predictor (last, second-last) across blocks.
// Returns false, decoding nothing, for a predictor number above 4.
bool xarnCoreVagDecodeBlock(uint8_t const* block, float* predict, float* out);

// The decoder's state inside the voice's codec state area. Resident data is read at ring.pBuffer
// from ring.nBytes (bytes of ADPCM data); a stream goes through the ring (see xarnCoreStreamRing.h)
// with E = ceiling(end / 28) * 16 and S = ceiling(loop start / 28) * 16 bytes. The mixer thread
// owns the decoder fields; the stream reader thread sets the end on the last data.
struct XARN_CODEC_VAG_STATE {
    XARN_CODEC_STREAM_RING ring;
    uint32_t nCursor;       // samples played
    float fPredict[2];      // the last and the second-last decoded sample
    uint32_t nNumHistories; // decoded samples of the current block not yet output
    float fHistory[XARN_VAG_BLOCK_SAMPLES];
    uint32_t nLoopStart;  // samples
    uint32_t nLoopEnd;    // samples
    std::atomic<uint32_t> nCurrentEnd;  // samples: where playback ends or wraps
    bool blStream;
};
static_assert(sizeof(XARN_CODEC_VAG_STATE) <= XARN_CODEC_STATE_SIZE, "the VAG state fits the codec state area");

extern XARN_CODEC_INFO const g_xarnCoreCodecInfoVAG;

int32_t xarnCoreCodecVAGInit(void* state, void const* header, uint32_t headerSize, void const* body,
                             uint32_t bodySize, bool stream, XARN_CODEC_INITIAL_ATTR* attr);
void xarnCoreCodecVAGQuit(void* state);
int32_t xarnCoreCodecVAGDecode(void* state, XARN_CODEC_RUNTIME_ATTR* request, uint32_t* flag);
uint32_t xarnCoreCodecVAGGetWritableStreamDataSize(void* state);
uint32_t xarnCoreCodecVAGAddStreamData(void* state, void const* data, uint32_t size, uint32_t flag);
