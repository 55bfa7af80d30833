/*
 * Carries a voice from being taken, through its buffer and playback, to its return to the pool.
 * Callers write requests into atomics of the record: nSetStatus for the wanted state, nPauseCnt
 * for nested pauses and blAutoRelease for the return. PostProcess, run after each period, compares
 * these with nGetStatus, calls the callbacks and completes a release. The expected order is Take,
 * SubmitBuffer, Play and finally Release, and the buffer must stay valid until IsReleased reports
 * true.
 */
#include "xarnCore/CxarnCoreVoice.h"

#include "xarnCore/CxarnCoreBus.h"
#include "xarnCore/CxarnCoreDevice.h"
#include "xarnCore/codec/xarnCoreCodec.h"

#include <cmath>
#include <cstring>

namespace {

// A rate of 4 means four source frames per output frame, as for 192000 Hz material at pitch 1.
// MIN_RATE replaces a result that is zero, negative or not a number.
constexpr float MAX_RATE = 4.0f;
constexpr float MIN_RATE = 0.01f;

uint32_t SetStatus(XARN_VOICE_PARAM const* voice) { return voice->nSetStatus.load(std::memory_order_acquire); }
uint32_t GetStatus(XARN_VOICE_PARAM const* voice) { return voice->nGetStatus.load(std::memory_order_acquire); }

// The function is loaded once into a local, so clearing the callback from another thread between
// the test and the call cannot lead to a call through null.
void Call(std::atomic<XARN_VOICE_CALLBACK> const& func, std::atomic<void*> const& arg, uint32_t samples,
          uint32_t flag) {
    if (XARN_VOICE_CALLBACK const callback = func.load(std::memory_order_acquire)) {
        callback(arg.load(std::memory_order_relaxed), samples, flag);
    }
}

}  // namespace

bool CxarnCoreVoice::Take(XARN_VOICE_PARAM* voice) {
    // A first look without the lock, so that a search over many busy voices does not take the lock
    // for each of them.
    if (voice->blAcquired.load(std::memory_order_acquire)) {
        return false;
    }
    CxarnCoreDevice::Lock();
    // Another thread may have taken the voice between the first look and the lock, so the test is
    // repeated where it decides.
    bool const taken = !voice->blAcquired.load(std::memory_order_acquire);
    if (taken) {
        voice->blAcquired.store(true, std::memory_order_relaxed);
    }
    CxarnCoreDevice::Unlock();
    if (!taken) {
        return false;
    }
    // The reset can run outside the lock because the mark already keeps other takers away. The
    // acquire load above saw the mixer thread's release store, so its clean-up is complete by now.
    XarnVoiceParamReset(*voice, true);
    voice->fPitch.store(1.0f, std::memory_order_relaxed);
    voice->nSamplesPerSec.store(XARN_OUTPUT_RATE, std::memory_order_relaxed);
    return true;
}

// Frees nothing itself, since the mixer may be decoding from this voice at the moment. The voice
// stays acquired until the next PostProcess, and a repeated call before then returns true again.
bool CxarnCoreVoice::Release(XARN_VOICE_PARAM* voice) {
    if (!voice->blAcquired.load(std::memory_order_acquire)) {
        return false;
    }
    voice->nPauseCnt.store(0, std::memory_order_relaxed);
    voice->nSetStatus.store(XARN_STATUS_STOPPED, std::memory_order_release);
    voice->blAutoRelease.store(true, std::memory_order_release);
    return true;
}

// Prepares a voice that is not playing. It overwrites pitch, loop count and speaker volumes with
// values from the codec's attributes, so a caller's own settings must follow this call.
int32_t CxarnCoreVoice::SubmitBuffer(XARN_VOICE_PARAM* voice, uint32_t codec, void const* header,
                                     uint32_t headerSize, void const* body, uint32_t bodySize, bool stream) {
    voice->nCodecID.store(codec, std::memory_order_relaxed);
    XARN_CODEC_INIT_FUNC const init = xarnCoreCodecGetInitFunc(codec);
    if (!init) {
        // A null pBuffer makes Play ignore the voice, so a failed submit cannot start it.
        voice->pBuffer = nullptr;
        voice->nBufferSize = 0;
        return XARNC_ERROR_VOICE_CODEC_NOT_SUPPORTED;
    }
    voice->blStream = stream;
    // Without a body the header block serves as the buffer, which also lets Play accept the voice.
    voice->pBuffer = body ? body : header;
    voice->nBufferSize = body ? bodySize : headerSize;
    // The codec's init starts from zeroed state, with nothing left over from an earlier buffer on
    // this voice.
    std::memset(voice->pCodecParam, 0, XARN_CODEC_STATE_SIZE);
    XARN_CODEC_INITIAL_ATTR attr{};
    int32_t const result = init(voice->pCodecParam, header, headerSize, body, bodySize, stream, &attr);
    if (result < 0) {
        voice->pBuffer = nullptr;
        voice->nBufferSize = 0;
        return result;
    }
    voice->nNumChannels.store(attr.nNumChannels, std::memory_order_relaxed);
    voice->nSamplesPerSec.store(attr.nSamplesPerSec, std::memory_order_relaxed);
    voice->nSetLoopCnt.store(attr.nLoopCnt, std::memory_order_relaxed);
    // Must follow the store of nSamplesPerSec, which SetPitch reads: a 24000 Hz buffer gets rate
    // 0.5.
    SetPitch(voice, 1.0f);
    for (int32_t ch = 0; ch < XARN_FRAME_CHANNELS; ++ch) {
        for (int32_t s = 0; s < XARN_FRAME_CHANNELS; ++s) {
            // Mono goes at full volume to speakers 0 and 1. Otherwise each channel feeds the
            // speaker of its own number: in stereo, [0][0] and [1][1] are 1, while [0][1] and
            // [1][0] are 0.
            float const gain = attr.nNumChannels == 1 ? ((ch == 0 && s < 2) ? 1.0f : 0.0f) : (ch == s ? 1.0f : 0.0f);
            voice->fSpeakerVol[ch][s].store(gain, std::memory_order_relaxed);
        }
    }
    return XARNC_OK;
}

// Drops any nested pauses as well, so a resume that arrives later finds the count at 0 and changes
// nothing.
void CxarnCoreVoice::Play(XARN_VOICE_PARAM* voice) {
    if (!voice->pBuffer) {
        return;
    }
    voice->nPauseCnt.store(0, std::memory_order_relaxed);
    voice->nSetStatus.store(XARN_STATUS_PLAYING, std::memory_order_release);
}

void CxarnCoreVoice::Stop(XARN_VOICE_PARAM* voice) {
    voice->nPauseCnt.store(0, std::memory_order_relaxed);
    voice->nSetStatus.store(XARN_STATUS_STOPPED, std::memory_order_release);
}

// Pauses nest: after two pauses the first resume lowers the count from 2 to 1 and the voice stays
// stopped, and the second starts it. The state before the pause is not remembered, so the last
// resume asks for playing in any case. With codec id 0 the count moves but the status does not.
void CxarnCoreVoice::Pause(XARN_VOICE_PARAM* voice, bool pause) {
    bool const hasCodec = voice->nCodecID.load(std::memory_order_relaxed) != 0;
    int32_t const count = voice->nPauseCnt.load(std::memory_order_relaxed);
    if (pause) {
        if (count == 0 && hasCodec) {
            voice->nSetStatus.store(XARN_STATUS_STOPPED, std::memory_order_release);
        }
        voice->nPauseCnt.store(count + 1, std::memory_order_relaxed);
        return;
    }
    int32_t const lowered = count - 1;
    if (count == 1 && hasCodec) {
        voice->nSetStatus.store(XARN_STATUS_PLAYING, std::memory_order_release);
    }
    // A resume without a matching pause would give -1; it is held at 0 so that the next pause
    // still counts as the first.
    voice->nPauseCnt.store(lowered < 0 ? 0 : lowered, std::memory_order_relaxed);
}

// A paused voice counts as playing. After Stop the answer stays true until nGetStatus has followed
// the request.
bool CxarnCoreVoice::IsPlaying(XARN_VOICE_PARAM const* voice) {
    return SetStatus(voice) == XARN_STATUS_PLAYING || GetStatus(voice) == XARN_STATUS_PLAYING ||
           voice->nPauseCnt.load(std::memory_order_relaxed) > 0;
}

bool CxarnCoreVoice::IsPaused(XARN_VOICE_PARAM const* voice) {
    return voice->nPauseCnt.load(std::memory_order_relaxed) > 0;
}

// The flag tells a voice that ran to its end from one halted by Stop, because both statuses read
// stopped in either case.
bool CxarnCoreVoice::IsFinished(XARN_VOICE_PARAM const* voice) {
    return SetStatus(voice) == XARN_STATUS_STOPPED && GetStatus(voice) == XARN_STATUS_STOPPED &&
           voice->nFlag.load(std::memory_order_relaxed) == XARN_DECODE_FINISHED;
}

bool CxarnCoreVoice::IsReleased(XARN_VOICE_PARAM const* voice, uint32_t uniqueID) {
    // A new id is stored (release) after the new owner saw the mixer let the voice go: reading it
    // orders the mixer's last use of the voice before the caller's next use of its buffer too.
    return !voice->blAcquired.load(std::memory_order_acquire) ||
           voice->nUniqueID.load(std::memory_order_acquire) != uniqueID;
}

// A 44100 Hz buffer at pitch 1 gives 0.91875; a 48000 Hz buffer at pitch 5 gives 5 and is cut to
// 4.
void CxarnCoreVoice::SetPitch(XARN_VOICE_PARAM* voice, float pitch) {
    uint32_t const rate = voice->nSamplesPerSec.load(std::memory_order_relaxed);
    float value = pitch * static_cast<float>(rate) / static_cast<float>(XARN_OUTPUT_RATE);
    if (rate == XARN_OUTPUT_RATE && pitch == 1.0f) {
        value = 1.0f;
    } else if (value > MAX_RATE) {
        value = MAX_RATE;
    } else if (!(value > 0.0f)) {
        // The negated comparison also catches NaN, which fails every ordered comparison and would
        // otherwise be stored.
        value = MIN_RATE;
    }
    voice->fPitch.store(value, std::memory_order_relaxed);
}

// Returns the stored rate, with the sample rate already in it: a 24000 Hz buffer set to pitch 1
// reads back 0.5.
float CxarnCoreVoice::GetPitch(XARN_VOICE_PARAM const* voice) { return voice->fPitch.load(std::memory_order_relaxed); }

// Entries beyond the speaker count are ignored, and speakers beyond a shorter count keep their
// volumes.
void CxarnCoreVoice::SetSpeakerVolumeChannel(XARN_VOICE_PARAM* voice, float const* volumes, int32_t count,
                                             int32_t channel) {
    if (!volumes || channel < 0 || channel >= XARN_FRAME_CHANNELS) {
        return;
    }
    for (int32_t s = 0; s < count && s < XARN_FRAME_CHANNELS; ++s) {
        voice->fSpeakerVol[channel][s].store(volumes[s], std::memory_order_relaxed);
    }
}

void CxarnCoreVoice::SetSpeakerVolumeSingle(XARN_VOICE_PARAM* voice, float volume, int32_t speaker,
                                            int32_t channel) {
    if (channel < 0 || channel >= XARN_FRAME_CHANNELS || speaker < 0 || speaker >= XARN_FRAME_CHANNELS) {
        return;
    }
    voice->fSpeakerVol[channel][speaker].store(volume, std::memory_order_relaxed);
}

void CxarnCoreVoice::SetFx(XARN_VOICE_PARAM* voice, int32_t slot, uint32_t fxID, void* param) {
    CxarnCoreBus::SetFx(&voice->BusParam, slot, fxID, param);
}

void CxarnCoreVoice::ClearFx(XARN_VOICE_PARAM* voice) { CxarnCoreBus::ClearFx(&voice->BusParam); }

// A result of 0 can mean a full stream buffer or a codec without this function.
uint32_t CxarnCoreVoice::GetWritableStreamDataSize(XARN_VOICE_PARAM* voice) {
    XARN_CODEC_GET_WRITABLE_FUNC const func =
        xarnCoreCodecGetGetWritableStreamDataSizeFunc(voice->nCodecID.load(std::memory_order_relaxed));
    return func ? func(voice->pCodecParam) : 0;
}

uint32_t CxarnCoreVoice::AddStreamData(XARN_VOICE_PARAM* voice, void const* data, uint32_t size, uint32_t flag) {
    XARN_CODEC_ADD_DATA_FUNC const func =
        xarnCoreCodecGetAddStreamDataFunc(voice->nCodecID.load(std::memory_order_relaxed));
    return func ? func(voice->pCodecParam, data, size, flag) : 0;
}

void CxarnCoreVoice::PostProcess(XARN_VOICE_PARAM* voice) {
    // Both statuses must be playing, so a voice that was stopped during the period gets no further
    // callbacks.
    if (SetStatus(voice) == XARN_STATUS_PLAYING && GetStatus(voice) == XARN_STATUS_PLAYING) {
        uint32_t const samples = voice->nPlaySamples.load(std::memory_order_relaxed);
        uint32_t const flag = voice->nFlag.load(std::memory_order_relaxed);
        Call(voice->pCallbackFunc, voice->pCallbackArg, samples, flag);
        // The end outranks a loop: with both flags set, the finish callback is called and the loop
        // callback is not.
        if ((flag & XARN_DECODE_FINISHED) != 0) {
            // Both statuses are set before the callback, so a Play made inside it is not
            // overwritten here.
            voice->nSetStatus.store(XARN_STATUS_STOPPED, std::memory_order_release);
            voice->nGetStatus.store(XARN_STATUS_STOPPED, std::memory_order_release);
            Call(voice->pFinishCallbackFunc, voice->pFinishCallbackArg, samples, flag);
        } else if ((flag & XARN_DECODE_LOOPED) != 0) {
            Call(voice->pLoopCallbackFunc, voice->pLoopCallbackArg, samples, flag);
        }
    }
    // Tested after the callbacks and for any status, so a Release made inside a callback completes
    // in this same pass.
    if (voice->blAutoRelease.load(std::memory_order_acquire)) {
        ClearFx(voice);
        // The codec's quit function needs its state intact, so the clearing comes afterwards.
        uint32_t const codec = voice->nCodecID.load(std::memory_order_relaxed);
        if (XARN_CODEC_QUIT_FUNC const quit = xarnCoreCodecGetQuitFunc(codec)) {
            quit(voice->pCodecParam);
        }
        std::memset(voice->pCodecParam, 0, XARN_CODEC_STATE_SIZE);
        voice->pBuffer = nullptr;
        voice->blAutoRelease.store(false, std::memory_order_relaxed);
        voice->nSetStatus.store(XARN_STATUS_STOPPED, std::memory_order_relaxed);
        voice->nGetStatus.store(XARN_STATUS_STOPPED, std::memory_order_relaxed);
        // Must stay the last store. Once it is visible another thread can take and reset the
        // record, and the release order shows that thread the finished clean-up.
        voice->blAcquired.store(false, std::memory_order_release);
    }
}
