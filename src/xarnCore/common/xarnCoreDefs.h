#pragma once

#include <cstdint>

// Sizes, status codes, four-character codes and the plug-in records of the mixer core. Codecs
// and effects are plain functions registered under a four-character code; the mixer calls them
// with a state area of the voice (codecs) or an instance block (effects).

// Output geometry: 48000 Hz, periods of 256 frames, 8 float channels per frame inside the core,
// 6 of which reach the driver.
constexpr uint32_t XARN_OUTPUT_RATE = 48000;
constexpr int32_t XARN_PERIOD_FRAMES = 256;
constexpr int32_t XARN_FRAME_CHANNELS = 8;
constexpr int32_t XARN_PERIOD_FLOATS = XARN_PERIOD_FRAMES * XARN_FRAME_CHANNELS;
constexpr int32_t XARN_OUTPUT_SPEAKERS = 6;

constexpr int32_t XARN_NUM_VOICES = 192;
constexpr int32_t XARN_NUM_BUSES = 8;
constexpr int32_t XARN_NUM_FX_BUSES = 10;
constexpr int32_t XARN_NUM_FX_SLOTS = 4;
constexpr int32_t XARN_FX_STORE_ENTRIES = 2;

// Every codec's state must fit the voice's codec state area; every effect created in the FX store
// must fit an entry's instance area.
constexpr uint32_t XARN_CODEC_STATE_SIZE = 256;
constexpr uint32_t XARN_FX_STORE_AREA_SIZE = 288;

// The largest decode request: just below pitch 4.0 with a carried fraction, N = 1025, plus the
// two carried frames.
constexpr int32_t XARN_DECODE_BUFFER_FRAMES = 1026;

// A code whose four bytes, in memory order, spell the name.
constexpr uint32_t XarnFourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

constexpr uint32_t XARN_CODEC_PCM = XarnFourCC('P', 'C', 'M', ' ');
constexpr uint32_t XARN_CODEC_PCML = XarnFourCC('P', 'C', 'M', 'L');
constexpr uint32_t XARN_CODEC_WAV = XarnFourCC('W', 'A', 'V', ' ');
constexpr uint32_t XARN_CODEC_AIFF = XarnFourCC('A', 'I', 'F', 'F');
constexpr uint32_t XARN_CODEC_VAG = XarnFourCC('V', 'A', 'G', ' ');
constexpr uint32_t XARN_CODEC_IS14 = XarnFourCC('I', 'S', '1', '4');

constexpr uint32_t XARN_FX_MIX = XarnFourCC('M', 'I', 'X', ' ');
constexpr uint32_t XARN_FX_PTCH = XarnFourCC('P', 'T', 'C', 'H');
constexpr uint32_t XARN_FX_VOLP = XarnFourCC('V', 'O', 'L', 'P');
constexpr uint32_t XARN_FX_FRVB = XarnFourCC('F', 'R', 'V', 'B');

// Status codes: 0 or a value with the top bit set (negative as int32_t).
constexpr int32_t XarnStatus(uint32_t code) { return static_cast<int32_t>(code); }
constexpr int32_t XARNC_OK = 0;
constexpr int32_t XARNC_ERROR_UNDEFINED = XarnStatus(0x80000000u);
constexpr int32_t XARNC_ERROR_VOICE_CODEC_NOT_SUPPORTED = XarnStatus(0x80000001u);
constexpr int32_t XARNC_ERROR_VOICE_WRONG_CODEC = XarnStatus(0x80000002u);
constexpr int32_t XARNC_ERROR_CODEC_INVALID_HEADER = XarnStatus(0x80000003u);
constexpr int32_t XARNC_ERROR_CODEC_NO_MEMORY = XarnStatus(0x80000004u);
constexpr int32_t XARNC_ERROR_CODEC_NO_AXVOICE = XarnStatus(0x80000005u);
constexpr int32_t XARNC_ERROR_CODEC_SPLITDATA_NOT_ACCEPTED = XarnStatus(0x80000006u);

// Results of the chunk parser.
constexpr int32_t XARNC_CHUNK_OK = 0;
constexpr int32_t XARNC_CHUNK_ERROR_INCOMPLETE_CHUNK = XarnStatus(0x80000001u);
constexpr int32_t XARNC_CHUNK_ERROR_UNRECOGNIZED_CHUNKID = XarnStatus(0x80000002u);
constexpr int32_t XARNC_CHUNK_ERROR_UNRECOGNIZED_CHUNKSIZE = XarnStatus(0x80000003u);

// Voice states (requested and seen).
constexpr uint32_t XARN_STATUS_STOPPED = 0;
constexpr uint32_t XARN_STATUS_PLAYING = 3;

// Decode flags: what the last decode reported.
constexpr uint32_t XARN_DECODE_NORMAL = 0;
constexpr uint32_t XARN_DECODE_FINISHED = 1;
constexpr uint32_t XARN_DECODE_LOOPED = 2;

// Flags of xarnCoreVoiceAddStreamData: 2 marks the last data of the stream.
constexpr uint32_t XARN_STREAM_DATA_LAST = 2;

// ---- Codecs ---------------------------------------------------------------------------------

// Filled by a codec's init.
struct XARN_CODEC_INITIAL_ATTR {
    uint32_t nNumChannels;
    uint32_t nSamplesPerSec;
    uint32_t nLoopStart;   // frames; not filled by the PCM family
    uint32_t nLoopLength;  // frames; not filled by the PCM family
    int32_t nLoopCnt;      // -1 when the data loops, 0 when it plays once
};

// One decode request: nNeedSamples frames of 8 floats at pDecodeBuffer.
struct XARN_CODEC_RUNTIME_ATTR {
    float* pDecodeBuffer;
    int32_t nNeedSamples;
};

// init(state, header, headerSize, body, bodySize, stream, &attr) -> XARNC_OK or an error. With no
// body the data follows inside the header. The state is the voice's zeroed 256-byte area.
using XARN_CODEC_INIT_FUNC = int32_t (*)(void* state, void const* header, uint32_t headerSize, void const* body,
                                         uint32_t bodySize, bool stream, XARN_CODEC_INITIAL_ATTR* attr);
using XARN_CODEC_QUIT_FUNC = void (*)(void* state);
// decode(state, &request, &flag) -> frames delivered. Zeroes the requested frames first, then fills
// what it can; sets flag to XARN_DECODE_FINISHED at the end of data that does not loop, to
// XARN_DECODE_LOOPED when it wrapped to the loop start, and leaves it alone otherwise.
using XARN_CODEC_DECODE_FUNC = int32_t (*)(void* state, XARN_CODEC_RUNTIME_ATTR* request, uint32_t* flag);
// Stream data (called from the stream reader threads while the mixer decodes): bytes the ring can
// take now, and adding data (size when accepted, 0 when it does not fit and nothing was written).
using XARN_CODEC_GET_WRITABLE_FUNC = uint32_t (*)(void* state);
using XARN_CODEC_ADD_DATA_FUNC = uint32_t (*)(void* state, void const* data, uint32_t size, uint32_t flag);
using XARN_CODEC_START_FUNC = int32_t (*)(void* state);
using XARN_CODEC_STOP_FUNC = int32_t (*)(void* state);

struct XARN_CODEC_INFO {
    uint32_t nCodecID;
    uint32_t nParamSize;   // bytes of state; at most XARN_CODEC_STATE_SIZE
    uint32_t nStatusSize;
    XARN_CODEC_INIT_FUNC pInitFunc;
    XARN_CODEC_QUIT_FUNC pQuitFunc;
    XARN_CODEC_DECODE_FUNC pDecodeFunc;
    XARN_CODEC_GET_WRITABLE_FUNC pGetWritableStreamDataSizeFunc;
    XARN_CODEC_ADD_DATA_FUNC pAddStreamDataFunc;
    XARN_CODEC_START_FUNC pStartFunc;  // null for every codec; never called
    XARN_CODEC_STOP_FUNC pStopFunc;    // null for every codec; never called
};

// ---- Effects --------------------------------------------------------------------------------

// fx(output, input, frames, instance) -> frames. Reads `frames` frames of 8 floats and writes as
// many; "MIX " adds its input into its output instead.
using XARN_FX_FUNC = int32_t (*)(float* out, float const* in, int32_t frames, void* instance);
using XARN_FX_CREATE_FUNC = bool (*)(void* instance, void const* setting);
using XARN_FX_DESTROY_FUNC = void (*)(void* instance);
using XARN_FX_CHANGE_PARAM_FUNC = bool (*)(void* instance, void const* setting);

struct XARN_FX_INFO {
    uint32_t nFxID;
    XARN_FX_FUNC pFxFunc;
    int32_t nParamSize;
    int32_t nStatusSize;
    XARN_FX_CREATE_FUNC pFxCreateFunc;
    XARN_FX_DESTROY_FUNC pFxDestroyFunc;
    XARN_FX_CHANGE_PARAM_FUNC pFxChangeParamFunc;
};

struct XARN_FX_PTCH_PARAM {
    int32_t nOrigSamples;  // source frames available; equal to the output frames means a plain copy
    float fPitch;          // source frames per output frame
    float fRemainder;      // source position of output frame 0 within source frame 0
};

struct XARN_FX_VOLP_PARAM {
    float fLastVol[XARN_FRAME_CHANNELS];  // gains at the start of the call
    float fVol[XARN_FRAME_CHANNELS];      // gains reached on the last frame
};

struct XARN_INTERNALFX_VOLUME_PARAM {
    uint32_t nNumChannels;
    float fVol;
    float const (*pfSpeakerVol)[XARN_FRAME_CHANNELS];  // [source channel][speaker]
    float (*pfLastVol)[XARN_FRAME_CHANNELS];           // gains reached by the previous call; updated
};

// The reverb's six parameters, as the model takes them.
struct XARN_FX_FRVB_PARAM {
    float mode;
    float roomsize;
    float damp;
    float wet;
    float dry;
    float width;
};

// ---- Callbacks and hooks --------------------------------------------------------------------

using XARN_VOICE_CALLBACK = void (*)(void* arg, uint32_t playSamples, uint32_t flag);
using XARN_FRAME_CALLBACK = void (*)(void* arg, uint32_t frameCount);
using XARN_HEAP_ALLOC_FUNC = void* (*)(uint32_t size);
using XARN_HEAP_FREE_FUNC = void (*)(void* p);
