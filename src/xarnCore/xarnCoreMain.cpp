#include "xarnCore/xarnCoreMain.h"

#include "xarnCore/codec/xarnCoreCodec.h"
#include "xarnCore/common/xarnCoreHeap.h"
#include "xarnCore/fx/xarnCoreFx.h"
#include "xarnCore/fx/xarnCoreFxBasic.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int32_t C = XARN_FRAME_CHANNELS;
constexpr int32_t FRAMES = XARN_PERIOD_FRAMES;
constexpr size_t PERIOD_BYTES = sizeof(float) * XARN_PERIOD_FLOATS;

struct Mixer {
    XARN_SYSTEM_PARAM* system = nullptr;
    float* decode = nullptr;   // XARN_DECODE_BUFFER_FRAMES frames
    float* work[2] = {nullptr, nullptr};
    int32_t cursor = 0;        // which work buffer holds the current signal
    float* output = nullptr;
    float* bus = nullptr;
    float* fxReturn = nullptr;  // every effect send of the period
};

Mixer s_mixer;

float* Current() { return s_mixer.work[s_mixer.cursor]; }
float* Other() { return s_mixer.work[s_mixer.cursor ^ 1]; }
void Flip() { s_mixer.cursor ^= 1; }

void CallFx(uint32_t code, float* out, float const* in, void* instance) {
    if (XARN_FX_FUNC const fx = xarnCoreFxGetFunc(code)) {
        fx(out, in, FRAMES, instance);
    }
}

void Mix(float* out, float const* in) { CallFx(XARN_FX_MIX, out, in, nullptr); }

void ConstantGain(float* out, float const* in, float gain) {
    XARN_FX_VOLP_PARAM param;
    for (int32_t ch = 0; ch < C; ++ch) {
        param.fLastVol[ch] = gain;
        param.fVol[ch] = gain;
    }
    CallFx(XARN_FX_VOLP, out, in, &param);
}

// A bus's (or FX bus's) four effect slots in order, each from the current work buffer into the
// other one.
void ApplySlots(XARN_BUS_PARAM const& bus) {
    for (int32_t slot = 0; slot < XARN_NUM_FX_SLOTS; ++slot) {
        uint32_t const code = bus.nFxID[slot].load(std::memory_order_acquire);
        if (code != 0) {
            CallFx(code, Other(), Current(), bus.pFxParam[slot].load(std::memory_order_relaxed));
            Flip();
        }
    }
}

bool HasEffect(XARN_BUS_PARAM const& bus) {
    for (int32_t slot = 0; slot < XARN_NUM_FX_SLOTS; ++slot) {
        if (bus.nFxID[slot].load(std::memory_order_relaxed) != 0) {
            return true;
        }
    }
    return false;
}

void ProcessVoice(XARN_VOICE_PARAM& voice) {
    float* const decode = s_mixer.decode;
    float const pitch = voice.fPitch.load(std::memory_order_relaxed);
    bool const unity = pitch == 1.0f;
    float r0 = voice.fRemainder;
    int32_t n = FRAMES;  // N: the decode buffer holds frames 0..N (pitched) or 0..255 (unity)
    float r1 = 0.0f;
    float* target = decode;
    int32_t request = FRAMES;
    if (unity) {
        r0 = 0.0f;
    } else {
        float const x = static_cast<float>(FRAMES) * pitch + r0;
        n = static_cast<int32_t>(std::ceil(x));
        r1 = x - std::floor(x);
        if (r0 > 0.0f) {
            std::memcpy(decode, voice.fLastSamples, sizeof voice.fLastSamples);
            target = decode + 2 * C;
            request = n - 1;
        } else {
            request = n + 1;
        }
    }
    voice.fRemainder = r1;

    // Decode.
    uint32_t flag = XARN_DECODE_NORMAL;
    XARN_CODEC_DECODE_FUNC const decodeFunc = xarnCoreCodecGetDecodeFunc(voice.nCodecID.load(std::memory_order_relaxed));
    XARN_CODEC_RUNTIME_ATTR attr = {target, request};
    int32_t const delivered = decodeFunc ? decodeFunc(voice.pCodecParam, &attr, &flag) : 0;
    if (delivered <= 0) {
        std::memset(decode, 0, sizeof(float) * C * XARN_DECODE_BUFFER_FRAMES);
    } else {
        voice.nPlaySamples.fetch_add(static_cast<uint32_t>(delivered), std::memory_order_relaxed);
        voice.nPlayFrames.fetch_add(1, std::memory_order_relaxed);
        if (r1 > 0.0f) {
            std::memcpy(voice.fLastSamples, decode + (n - 1) * C, sizeof voice.fLastSamples);
        }
    }

    // End and loop handling.
    if (flag == XARN_DECODE_FINISHED) {
        voice.nFlag.store(XARN_DECODE_FINISHED, std::memory_order_relaxed);
        voice.fRemainder = 0.0f;
    } else if (flag == XARN_DECODE_LOOPED) {
        int32_t const loops = voice.nGetLoopCnt.fetch_add(1, std::memory_order_relaxed) + 1;
        int32_t const allowed = voice.nSetLoopCnt.load(std::memory_order_relaxed);
        if (allowed == -1 || allowed >= loops) {
            voice.nFlag.store(XARN_DECODE_LOOPED, std::memory_order_relaxed);
        } else {
            voice.nFlag.store(XARN_DECODE_FINISHED, std::memory_order_relaxed);
            voice.fRemainder = 0.0f;
        }
    } else {
        voice.nFlag.store(XARN_DECODE_NORMAL, std::memory_order_relaxed);
    }

    // The seen state follows the requested one: a stopped voice is mixed once more.
    voice.nGetStatus.store(voice.nSetStatus.load(std::memory_order_acquire), std::memory_order_release);

    // Pitch. The source count tells the stage how many frames it may read; at unity it is 256,
    // which makes it a copy, otherwise it must differ from 256.
    XARN_FX_PTCH_PARAM pitchParam;
    pitchParam.fPitch = pitch;
    pitchParam.fRemainder = unity ? 0.0f : r0;
    pitchParam.nOrigSamples = unity ? FRAMES : (n + 1 == FRAMES ? n + 2 : n + 1);
    // The volume stage reads only the voice's own channels, so only those are resampled; a mono
    // voice's samples go through as one run of floats.
    uint32_t const channels = voice.nNumChannels.load(std::memory_order_relaxed);
    bool const mono = channels <= 1;
    if (mono) {
        xarnCoreFxPitchMono(Current(), decode, FRAMES, pitchParam);
    } else {
        xarnCoreFxPitchChannels(Current(), decode, FRAMES, pitchParam,
                                channels <= static_cast<uint32_t>(C) ? static_cast<int32_t>(channels) : C);
    }

    // Volume and speaker matrix, ramped from last period's gains.
    float matrix[C][C];
    for (int32_t ch = 0; ch < C; ++ch) {
        for (int32_t s = 0; s < C; ++s) {
            matrix[ch][s] = voice.fSpeakerVol[ch][s].load(std::memory_order_relaxed);
        }
    }
    XARN_INTERNALFX_VOLUME_PARAM volumeParam;
    volumeParam.nNumChannels = channels;
    volumeParam.fVol = voice.BusParam.fVol.load(std::memory_order_relaxed);
    volumeParam.pfSpeakerVol = matrix;
    volumeParam.pfLastVol = voice.fLastVol;
    float const send = voice.BusParam.fFxVol.load(std::memory_order_relaxed);
    if (send <= 0.0f) {
        // Dry only: the volume stage adds straight into bus 0, sparing the pass through a work buffer.
        if (mono) {
            xarnCoreInternalFxVolumeMono(s_mixer.bus, Current(), FRAMES, &volumeParam, true);
        } else {
            xarnCoreInternalFxVolumeMix(s_mixer.bus, Current(), FRAMES, &volumeParam);
        }
        return;
    }
    if (mono) {
        xarnCoreInternalFxVolumeMono(Other(), Current(), FRAMES, &volumeParam, false);
    } else {
        xarnCoreInternalFxVolume(Other(), Current(), FRAMES, &volumeParam);
    }
    Flip();

    // Dry path: every voice goes to bus 0.
    Mix(s_mixer.bus, Current());

    // Effect send. Every send enters the one FX return, whichever FX bus it names: only FX bus 0's
    // effects run, and a send must not be lost because another voice named a different FX bus first.
    ConstantGain(Other(), Current(), send);
    Mix(s_mixer.fxReturn, Other());
}

}  // namespace

bool xarnCoreMainInit(XARN_SYSTEM_PARAM* system) {
    xarnCoreMainQuit();
    s_mixer.system = system;
    s_mixer.decode = static_cast<float*>(xarnCoreHeapAllocAlign(16, sizeof(float) * C * XARN_DECODE_BUFFER_FRAMES));
    s_mixer.work[0] = static_cast<float*>(xarnCoreHeapAllocAlign(16, PERIOD_BYTES));
    s_mixer.work[1] = static_cast<float*>(xarnCoreHeapAllocAlign(16, PERIOD_BYTES));
    s_mixer.output = static_cast<float*>(xarnCoreHeapAllocAlign(16, PERIOD_BYTES));
    s_mixer.bus = static_cast<float*>(xarnCoreHeapAllocAlign(16, PERIOD_BYTES));
    s_mixer.fxReturn = static_cast<float*>(xarnCoreHeapAllocAlign(16, PERIOD_BYTES));
    s_mixer.cursor = 0;
    if (!s_mixer.decode || !s_mixer.work[0] || !s_mixer.work[1] || !s_mixer.output || !s_mixer.bus ||
        !s_mixer.fxReturn) {
        xarnCoreMainQuit();
        return false;
    }
    std::memset(s_mixer.decode, 0, sizeof(float) * C * XARN_DECODE_BUFFER_FRAMES);
    std::memset(s_mixer.work[0], 0, PERIOD_BYTES);
    std::memset(s_mixer.work[1], 0, PERIOD_BYTES);
    return true;
}

void xarnCoreMainQuit() {
    for (float** buffer : {&s_mixer.fxReturn, &s_mixer.bus, &s_mixer.output, &s_mixer.work[1], &s_mixer.work[0],
                           &s_mixer.decode}) {
        xarnCoreHeapFree(*buffer);
        *buffer = nullptr;
    }
    s_mixer.system = nullptr;
}

void xarnCoreMainProc() {
    XARN_SYSTEM_PARAM* const system = s_mixer.system;
    if (!system) {
        return;
    }
    std::memset(s_mixer.output, 0, PERIOD_BYTES);
    std::memset(s_mixer.bus, 0, PERIOD_BYTES);
    std::memset(s_mixer.fxReturn, 0, PERIOD_BYTES);

    for (int32_t v = 0; v < system->nNumVoices; ++v) {
        XARN_VOICE_PARAM& voice = system->pVoiceParam[v];
        if (!voice.blAcquired.load(std::memory_order_acquire)) {
            continue;
        }
        if (voice.nSetStatus.load(std::memory_order_acquire) == XARN_STATUS_STOPPED &&
            voice.nGetStatus.load(std::memory_order_relaxed) == XARN_STATUS_STOPPED) {
            continue;
        }
        ProcessVoice(voice);
    }

    // FX return, processed with FX bus 0's volume and effects.
    XARN_BUS_PARAM const& fxBus = system->pFxBusParam[0];
    float const fxVolume = HasEffect(fxBus) ? fxBus.fVol.load(std::memory_order_relaxed) : 0.0f;
    ConstantGain(Current(), s_mixer.fxReturn, fxVolume);
    ApplySlots(fxBus);
    Mix(s_mixer.bus, Current());

    // Bus 0.
    XARN_BUS_PARAM const& bus = system->pBusParam[0];
    ConstantGain(Current(), s_mixer.bus, bus.fVol.load(std::memory_order_relaxed));
    ApplySlots(bus);
    Mix(s_mixer.output, Current());

    std::memcpy(system->pfBuffer, s_mixer.output, PERIOD_BYTES);
}
