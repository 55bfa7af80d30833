/*
 * Forwards the public calls to the system, voice, bus and effect-store code, turning voice and bus
 * numbers into their parameter records. Plain settings are atomics written straight into those
 * records, which the mixer reads while processing a period, so setters need no lock and do not
 * wait for it. Work with more steps, such as submitting buffers or changing effects, goes to the
 * voice and bus classes. One of the init calls has to succeed before voices and buses are used.
 */
#include "xarnCore/xarnCore.h"

#include "xarnCore/CxarnCoreBus.h"
#include "xarnCore/CxarnCoreSystem.h"
#include "xarnCore/CxarnCoreVoice.h"
#include "xarnCore/codec/xarnCoreCodec.h"
#include "xarnCore/fx/xarnCoreFx.h"

namespace {

CxarnCoreSystem& Sys() { return g_xarnCoreSystem; }
XARN_VOICE_PARAM* V(int32_t v) { return Sys().Voice(v); }
XARN_BUS_PARAM* B(int32_t b) { return Sys().Bus(b); }
XARN_BUS_PARAM* FB(int32_t b) { return Sys().FxBus(b); }

// Enough for values that stand alone; where one store must be seen before another, as with a
// callback and its argument, the second uses release instead.
constexpr auto R = std::memory_order_relaxed;

}  // namespace

// Starts are not counted: a repeated call returns true without looking at pDependentData, and a
// single xarnCoreQuit ends the core however often it was started.
bool xarnCoreInitEx(void const* pDependentData) {
    if (Sys().IsInitialized()) {
        return true;
    }
    if (!Sys().Init(XARN_NUM_VOICES, XARN_NUM_BUSES, XARN_NUM_FX_BUSES, pDependentData)) {
        return false;
    }
    if (!xarnCoreFxStoreInit(XARN_FX_STORE_ENTRIES)) {
        // Undoes the system's start, so that a failure here does not leave a core running without
        // its effect store.
        Sys().Release();
        return false;
    }
    return true;
}

bool xarnCoreInit() { return xarnCoreInitEx(nullptr); }

// A core already running with its device also returns true and keeps that device, so call this
// before any other start.
bool xarnCoreInitOffline() {
    if (Sys().IsInitialized()) {
        return true;
    }
    if (!Sys().InitOffline(XARN_NUM_VOICES, XARN_NUM_BUSES, XARN_NUM_FX_BUSES)) {
        return false;
    }
    if (!xarnCoreFxStoreInit(XARN_FX_STORE_ENTRIES)) {
        Sys().Release();
        return false;
    }
    return true;
}

void xarnCoreRenderPeriod() {
    if (Sys().IsInitialized()) {
        Sys().ProcessPeriod();
    }
}

bool xarnCoreQuit() {
    if (!Sys().IsInitialized()) {
        return false;
    }
    xarnCoreFxStoreQuit();
    return Sys().Release();
}

// Asks for the current device directly instead of going through the system, so the null test takes
// the place of the IsInitialized check.
void xarnCoreStopOutput() {
    if (CxarnCoreDevice::Current() != nullptr) {
        CxarnCoreDevice::Current()->StopOutput();
    }
}

int32_t xarnCoreAcquireVoice() { return Sys().AcquireVoice(); }

int32_t xarnCoreReleaseVoice(int32_t v) { return CxarnCoreVoice::Release(V(v)) ? v : -1; }

// Differs from the stream variant only in the last argument: here the body is const and submitted
// as complete data, there it is a writable buffer submitted for streaming.
int32_t xarnCoreVoiceSubmitBuffer(int32_t v, uint32_t codec, void const* header, uint32_t headerSize,
                                  void const* body, uint32_t bodySize) {
    return CxarnCoreVoice::SubmitBuffer(V(v), codec, header, headerSize, body, bodySize, false);
}

int32_t xarnCoreVoiceSubmitStreamBuffer(int32_t v, uint32_t codec, void const* header, uint32_t headerSize,
                                        void* body, uint32_t bodySize) {
    return CxarnCoreVoice::SubmitBuffer(V(v), codec, header, headerSize, body, bodySize, true);
}

void xarnCoreVoicePlay(int32_t v) { CxarnCoreVoice::Play(V(v)); }
void xarnCoreVoiceStop(int32_t v) { CxarnCoreVoice::Stop(V(v)); }
void xarnCoreVoicePause(int32_t v, bool pause) { CxarnCoreVoice::Pause(V(v), pause); }
bool xarnCoreVoiceIsPlaying(int32_t v) { return CxarnCoreVoice::IsPlaying(V(v)); }
bool xarnCoreVoiceIsPaused(int32_t v) { return CxarnCoreVoice::IsPaused(V(v)); }
bool xarnCoreVoiceIsFinished(int32_t v) { return CxarnCoreVoice::IsFinished(V(v)); }
bool xarnCoreVoiceIsReleased(int32_t v, uint32_t uniqueID) { return CxarnCoreVoice::IsReleased(V(v), uniqueID); }
uint32_t xarnCoreVoiceGetUniqueID(int32_t v) { return V(v)->nUniqueID.load(R); }
// Counts the source frames the decoder delivered, not output frames, so at a pitch of 2 it grows
// about twice as fast as at 1.
uint32_t xarnCoreVoiceGetPlaySamples(int32_t v) { return V(v)->nPlaySamples.load(R); }

// nPlayFrames counts mixer periods in which the decoder delivered something, each 16/3 ms long: 3
// periods give 16 ms and 100 give 533, the fraction being cut off. Periods without decoded data
// add nothing, and pitch does not change the result.
uint32_t xarnCoreVoiceGetPlayTime(int32_t v) {
    return static_cast<uint32_t>(static_cast<float>(V(v)->nPlayFrames.load(R)) * (16.0f / 3.0f));
}

// The mixer ramps from the previous period's gains to this volume times the speaker matrix, so a
// jump is spread over one period.
void xarnCoreVoiceSetVolume(int32_t v, float volume) { V(v)->BusParam.fVol.store(volume, R); }
float xarnCoreVoiceGetVolume(int32_t v) { return V(v)->BusParam.fVol.load(R); }
// At 0 or below the mixer skips the effect send and adds the voice straight into bus 0; above 0
// the send is scaled by this value after the voice's own volume and speaker matrix, so lowering
// the voice volume lowers the send too.
void xarnCoreVoiceSetFxVolume(int32_t v, float volume) { V(v)->BusParam.fFxVol.store(volume, R); }
void xarnCoreVoiceSetFxBus(int32_t v, int32_t fxBus) { V(v)->BusParam.nFxBusNo.store(fxBus, R); }
// The number can be read back, but the mixer adds every voice to bus 0 whatever it is.
void xarnCoreVoiceSetBus(int32_t v, int32_t bus) { V(v)->BusParam.nBusNo.store(bus, R); }
int32_t xarnCoreVoiceGetBus(int32_t v) { return V(v)->BusParam.nBusNo.load(R); }
void xarnCoreVoiceSetPitch(int32_t v, float pitch) { CxarnCoreVoice::SetPitch(V(v), pitch); }
float xarnCoreVoiceGetPitch(int32_t v) { return CxarnCoreVoice::GetPitch(V(v)); }

// Sets the gains of source channel 0 alone, which suits a mono voice; a voice with more channels
// needs the variant below for the others.
void xarnCoreVoiceSetSpeakerVolume(int32_t v, float const* volumes, int32_t count) {
    CxarnCoreVoice::SetSpeakerVolumeChannel(V(v), volumes, count, 0);
}

void xarnCoreVoiceSetSpeakerVolumeChannel(int32_t v, float const* volumes, int32_t count, int32_t channel) {
    CxarnCoreVoice::SetSpeakerVolumeChannel(V(v), volumes, count, channel);
}

void xarnCoreVoiceSetSpeakerVolumeSingle(int32_t v, float volume, int32_t speaker, int32_t channel) {
    CxarnCoreVoice::SetSpeakerVolumeSingle(V(v), volume, speaker, channel);
}

void xarnCoreVoiceSetRemoteSpeakerVolume(int32_t, float const*, int32_t) {}
void xarnCoreVoiceSetRemoteSpeakerVolumeSingle(int32_t, float, int32_t) {}

void xarnCoreVoiceSetFx(int32_t v, int32_t slot, uint32_t fxID, void* param) {
    CxarnCoreVoice::SetFx(V(v), slot, fxID, param);
}

void xarnCoreVoiceClearFx(int32_t v) { CxarnCoreVoice::ClearFx(V(v)); }

// The argument goes in first and the function follows with release, so a thread that loads the new
// function with acquire also sees the argument meant for it. Keep this order, here and in the
// other callback setters.
void xarnCoreVoiceSetCallback(int32_t v, XARN_VOICE_CALLBACK func, void* arg) {
    V(v)->pCallbackArg.store(arg, R);
    V(v)->pCallbackFunc.store(func, std::memory_order_release);
}

void xarnCoreVoiceSetFinishCallback(int32_t v, XARN_VOICE_CALLBACK func, void* arg) {
    V(v)->pFinishCallbackArg.store(arg, R);
    V(v)->pFinishCallbackFunc.store(func, std::memory_order_release);
}

void xarnCoreVoiceSetLoopCallback(int32_t v, XARN_VOICE_CALLBACK func, void* arg) {
    V(v)->pLoopCallbackArg.store(arg, R);
    V(v)->pLoopCallbackFunc.store(func, std::memory_order_release);
}

void xarnCoreVoiceGetCallback(int32_t v, XARN_VOICE_CALLBACK* func, void** arg) {
    *func = V(v)->pCallbackFunc.load(R);
    *arg = V(v)->pCallbackArg.load(R);
}

void xarnCoreVoiceGetFinishCallback(int32_t v, XARN_VOICE_CALLBACK* func, void** arg) {
    *func = V(v)->pFinishCallbackFunc.load(R);
    *arg = V(v)->pFinishCallbackArg.load(R);
}

void xarnCoreVoiceGetLoopCallback(int32_t v, XARN_VOICE_CALLBACK* func, void** arg) {
    *func = V(v)->pLoopCallbackFunc.load(R);
    *arg = V(v)->pLoopCallbackArg.load(R);
}

void xarnCoreVoiceSetBgm(int32_t v, bool bgm) { V(v)->blBgm.store(bgm, R); }

uint32_t xarnCoreVoiceGetWritableStreamDataSize(int32_t v) { return CxarnCoreVoice::GetWritableStreamDataSize(V(v)); }

uint32_t xarnCoreVoiceAddStreamData(int32_t v, void const* data, uint32_t size, uint32_t flag) {
    return CxarnCoreVoice::AddStreamData(V(v), data, size, flag);
}

void xarnCoreBusSetVolume(int32_t b, float volume) { B(b)->fVol.store(volume, R); }
float xarnCoreBusGetVolume(int32_t b) { return B(b)->fVol.load(R); }
// Bus 0 is the master: the mixer applies its volume to the sum of all dry voices and the effect
// return, ahead of the bus's own effect slots.
void xarnCoreSetMasterVolume(float volume) { xarnCoreBusSetVolume(0, volume); }
float xarnCoreGetMasterVolume() { return xarnCoreBusGetVolume(0); }
void xarnCoreBusSetBus(int32_t b, int32_t target) { B(b)->nBusNo.store(target, R); }
int32_t xarnCoreBusGetBus(int32_t b) { return B(b)->nBusNo.load(R); }
void xarnCoreBusSetFx(int32_t b, int32_t slot, uint32_t fxID, void* param) { CxarnCoreBus::SetFx(B(b), slot, fxID, param); }
void xarnCoreBusClearFx(int32_t b) { CxarnCoreBus::ClearFx(B(b)); }

// FX buses use the same record type as ordinary buses, so the same bus code serves both and only
// the lookup differs.
void xarnCoreFxBusSetFx(int32_t fb, int32_t slot, uint32_t fxID, void* param) {
    CxarnCoreBus::SetFx(FB(fb), slot, fxID, param);
}

void xarnCoreFxBusClearFx(int32_t fb) { CxarnCoreBus::ClearFx(FB(fb)); }
// Scales the summed sends before the effects run. The mixer uses FX bus 0's value only, and takes
// 0 instead while that bus has no effect in any slot, so unprocessed sends are not added to the
// mix.
void xarnCoreFxBusSetVolume(int32_t fb, float volume) { FB(fb)->fVol.store(volume, R); }

// Puts a store entry into slot 0 and leaves slots 1 to 3 alone. The entry's ID and parameter
// pointer are looked up once, at this call.
void xarnCoreFxBusAssignFx(int32_t fb, int32_t fxNo) {
    CxarnCoreBus::SetFx(FB(fb), 0, xarnCoreFxStoreGetFxID(fxNo), xarnCoreFxStoreGetFxParam(fxNo));
}

bool xarnCoreFxCreate(int32_t fxNo, uint32_t fxID, void const* setting) {
    return xarnCoreFxStoreCreateFx(fxNo, fxID, setting);
}

void xarnCoreFxDestroy(int32_t fxNo) { xarnCoreFxStoreDestroyFx(fxNo); }
bool xarnCoreFxChangeParam(int32_t fxNo, void const* setting) { return xarnCoreFxStoreChangeFxParam(fxNo, setting); }
bool xarnCoreFxIsCreated(int32_t fxNo) { return xarnCoreFxStoreIsFxCreated(fxNo); }

uint32_t xarnCoreRegisterCodec(XARN_CODEC_INFO const* info) { return xarnCoreCodecRegister(info); }
uint32_t xarnCoreRegisterFx(XARN_FX_INFO const* info) { return xarnCoreFxRegister(info); }

// The mixer overwrites this buffer with the finished mix at the end of each period, so a reader
// has to copy whatever it wants to keep.
float* xarnCoreGetMasterBuffer() { return Sys().Param().pfBuffer; }

void xarnCoreSetFrameCallback(XARN_FRAME_CALLBACK func, void* arg) {
    Sys().m_pFrameCallbackArg.store(arg, R);
    Sys().m_pFrameCallback.store(func, std::memory_order_release);
}

void xarnCoreGetFrameCallback(XARN_FRAME_CALLBACK* func, void** arg) {
    *func = Sys().m_pFrameCallback.load(R);
    *arg = Sys().m_pFrameCallbackArg.load(R);
}

// Acquire, unlike the statistics below, keeps the caller's later reads, for instance of the master
// buffer, from moving ahead of this load.
uint32_t xarnCoreGetFrameCount() { return Sys().Param().nFrameCnt.load(std::memory_order_acquire); }
uint32_t xarnCoreGetProcessTime() { return Sys().m_nProcessTime.load(R); }
uint32_t xarnCoreGetProcessTimeAverage() { return Sys().m_nProcessTimeAverage.load(R); }
uint32_t xarnCoreGetProcessTimeMax() { return Sys().m_nProcessTimeMax.load(R); }
uint32_t xarnCoreGetDroppedVoiceCnt() { return Sys().m_nDroppedVoiceCnt.load(R); }
uint32_t xarnCoreGetAcquiredVoiceCnt() { return Sys().m_nAcquiredVoiceCnt.load(R); }
uint32_t xarnCoreGetDropFrameCount() { return Sys().m_nDropFrameCount.load(R); }
// This and the bus count are compile-time constants, valid before the core starts; the speaker
// count is asked of the device.
int32_t xarnCoreGetNumVoices() { return XARN_NUM_VOICES; }
int32_t xarnCoreGetNumBuses() { return XARN_NUM_BUSES; }
int32_t xarnCoreGetNumSpeakers() { return Sys().Device().GetNumSpeakers(); }
void xarnCoreSetNumSpeakers(int32_t) {}
