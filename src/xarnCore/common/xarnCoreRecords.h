#pragma once

#include "xarnCore/common/xarnCoreDefs.h"

#include <atomic>
#include <cstdint>

// The records the mixer core keeps for its voices and buses, and the block it shares with the
// mixer. API callers (game, middleware and stream reader threads) write them while the mixer
// thread reads them every period without a lock, so every field that crosses threads is a single
// atomic word: parameters are relaxed (a change is heard from the next period), the hand-over
// fields (acquired mark, requested state, pending release, effect codes) release and acquire.

struct XARN_BUS_PARAM {
    uint32_t nID;                       // 0x10000 + bus number, or 0x20000 + voice number
    std::atomic<int32_t> nBusNo;        // bus this record outputs to
    std::atomic<int32_t> nFxBusNo;      // FX bus that receives the effect send
    std::atomic<float> fVol;            // linear gain
    std::atomic<float> fFxVol;          // effect-send gain
    std::atomic<uint32_t> nFxID[XARN_NUM_FX_SLOTS];  // effect code per slot, 0 = empty; stored last
    std::atomic<void*> pFxParam[XARN_NUM_FX_SLOTS];  // effect instance per slot; stored first
};

// Volume 1, send 0, bus 0, FX bus 0, empty slots.
void XarnBusParamInit(XARN_BUS_PARAM& bus, uint32_t id);

struct XARN_VOICE_PARAM {
    // Mixer thread only (reset by the acquiring thread before the voice plays).
    float fLastSamples[2 * XARN_FRAME_CHANNELS];  // last two decoded frames, for interpolation
    float fLastVol[XARN_FRAME_CHANNELS][XARN_FRAME_CHANNELS];  // gains reached last period
    float fRemainder;                             // fractional source position carried over

    // Written by the mixer thread, read by API callers.
    std::atomic<uint32_t> nGetStatus;   // state the mixer last saw (0 stopped, 3 playing)
    std::atomic<uint32_t> nFlag;        // last decode: 0 normal, 1 finished, 2 looped
    std::atomic<uint32_t> nPlaySamples; // source samples decoded since submission
    std::atomic<uint32_t> nPlayFrames;  // periods in which the voice was decoded
    std::atomic<int32_t> nGetLoopCnt;   // loops completed

    XARN_BUS_PARAM BusParam;

    // Written by API callers, read by the mixer thread.
    std::atomic<bool> blAcquired;       // taken by an owner (set under the device lock)
    std::atomic<bool> blAutoRelease;    // release pending: the mixer tears the voice down
    bool blStream;
    std::atomic<bool> blBgm;
    std::atomic<uint32_t> nUniqueID;
    std::atomic<uint32_t> nSetStatus;   // state requested through the API
    void const* pBuffer;                // submitted data (body, or the header without a body)
    uint32_t nBufferSize;
    std::atomic<uint32_t> nCodecID;
    std::atomic<uint32_t> nNumChannels;
    std::atomic<uint32_t> nSamplesPerSec;
    std::atomic<int32_t> nSetLoopCnt;   // allowed loops, -1 endless
    std::atomic<int32_t> nPauseCnt;     // nesting count of pauses
    std::atomic<float> fSpeakerVol[XARN_FRAME_CHANNELS][XARN_FRAME_CHANNELS];  // [channel][speaker]
    std::atomic<float> fPitch;          // source rate relative to the 48000 Hz output
    std::atomic<XARN_VOICE_CALLBACK> pCallbackFunc;
    std::atomic<void*> pCallbackArg;
    std::atomic<XARN_VOICE_CALLBACK> pFinishCallbackFunc;
    std::atomic<void*> pFinishCallbackArg;
    std::atomic<XARN_VOICE_CALLBACK> pLoopCallbackFunc;
    std::atomic<void*> pLoopCallbackArg;
    void* pCodecParam;                  // the voice's 256-byte codec state area
};

// Zero everything except nID, the codec state pointer and (when keepAcquired) the acquired mark.
void XarnVoiceParamReset(XARN_VOICE_PARAM& voice, bool keepAcquired);

// The block shared with the mixer.
struct XARN_SYSTEM_PARAM {
    std::atomic<uint32_t> nFrameCnt;  // periods processed (mixer thread writes)
    XARN_VOICE_PARAM* pVoiceParam;
    uint8_t* pCodecParam;             // XARN_CODEC_STATE_SIZE bytes per voice
    XARN_BUS_PARAM* pBusParam;
    XARN_BUS_PARAM* pFxBusParam;
    int32_t nNumVoices;
    int32_t nNumBuses;
    int32_t nNumFxBuses;
    float* pfBuffer;                  // master buffer: one period, rewritten by the mixer
};
