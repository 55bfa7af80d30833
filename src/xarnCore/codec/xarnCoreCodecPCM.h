#pragma once

#include "xarnCore/codec/xarnCoreStreamRing.h"
#include "xarnCore/common/xarnCoreDefs.h"

#include <atomic>
#include <cstdint>

// The PCM family of codecs: "PCM " (16-bit big-endian, the banks' PCM), "PCML" (16-bit
// little-endian), "WAV " (RIFF/WAVE, PCM format) and "AIFF" (FORM/AIFF). Resident data is read in
// place; stream data goes through a ring that a stream reader thread fills (add data) while the
// mixer thread decodes.

// The 20-byte header of "PCM " and "PCML", in host byte order.
struct XARNC_CODEC_PCM_HEADER {
    uint32_t nNumChannels;
    uint32_t nSamplesPerSec;
    uint32_t nNumSamples;  // frames; not used by the decoder
    uint32_t nLoopStart;   // frames
    uint32_t nLoopLength;  // frames; 0 = no loop
};
static_assert(sizeof(XARNC_CODEC_PCM_HEADER) == 20, "the PCM header is 20 bytes");

// The decoder's state inside the voice's codec state area. Resident data is read at ring.pBuffer
// from ring.nBytes; a stream goes through the ring (see xarnCoreStreamRing.h) with E = end x frame
// bytes and S = loop start x frame bytes.
struct XARN_CODEC_PCM_STATE {
    XARN_CODEC_STREAM_RING ring;
    uint32_t nNumChannels;
    uint32_t nLoopStart;  // frames
    uint32_t nLoopEnd;    // frames
    std::atomic<uint32_t> nCurrentEnd;  // frames: where playback ends or wraps; the writer may lower it
    bool blStream;
};
static_assert(sizeof(XARN_CODEC_PCM_STATE) <= XARN_CODEC_STATE_SIZE, "the PCM state fits the codec state area");

extern XARN_CODEC_INFO const g_xarnCoreCodecInfoPCM;
extern XARN_CODEC_INFO const g_xarnCoreCodecInfoPCML;
extern XARN_CODEC_INFO const g_xarnCoreCodecInfoWAV;
extern XARN_CODEC_INFO const g_xarnCoreCodecInfoAIFF;

int32_t xarnCoreCodecPCMInit(void* state, void const* header, uint32_t headerSize, void const* body,
                             uint32_t bodySize, bool stream, XARN_CODEC_INITIAL_ATTR* attr);
int32_t xarnCoreCodecWAVInit(void* state, void const* header, uint32_t headerSize, void const* body,
                             uint32_t bodySize, bool stream, XARN_CODEC_INITIAL_ATTR* attr);
int32_t xarnCoreCodecAIFFInit(void* state, void const* header, uint32_t headerSize, void const* body,
                              uint32_t bodySize, bool stream, XARN_CODEC_INITIAL_ATTR* attr);
void xarnCoreCodecPCMQuit(void* state);
// "PCM " and "AIFF" decode big-endian samples, "PCML" and "WAV " little-endian ones.
int32_t xarnCoreCodecPCMDecodeBE(void* state, XARN_CODEC_RUNTIME_ATTR* request, uint32_t* flag);
int32_t xarnCoreCodecPCMDecodeLE(void* state, XARN_CODEC_RUNTIME_ATTR* request, uint32_t* flag);
uint32_t xarnCoreCodecPCMGetWritableStreamDataSize(void* state);
uint32_t xarnCoreCodecPCMAddStreamData(void* state, void const* data, uint32_t size, uint32_t flag);

// Writes count frames of 16-bit samples (channels interleaved) into 8-channel float frames: a mono
// source fills all 8 channels, n channels fill channels 0..n-1 and zero the others. Shared with
// the other codecs.
void xarnCoreCodecConvert16(float* out, uint8_t const* in, uint32_t count, uint32_t channels, bool bigEndian);
