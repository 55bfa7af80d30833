/*
 * The public sound interface, which joins the bookkeeping of channels, queued links and banks to
 * the voice groups that drive the mixer. A key-on prepares one parameter set per voice, and
 * StartVoice puts each on the group numbered like its channel. zvSound2Main, called once per
 * frame, advances the bookkeeping, starts the links that have come due, reports each group's state
 * to its channel and sends fresh parameters down. Setters mostly just store values for that next
 * pass. Two file-wide pointers hold the state, so start-up must come first and zvSound2Quit last.
 */
#include "zvSound2/common/zvSound2.h"

#include "zvSound2/common/CzvSound2BankInfo.h"
#include "zvSound2/common/CzvSound2BankMgr.h"
#include "zvSound2/common/CzvSound2BankStringInfo.h"
#include "zvSound2/common/CzvSound2System.h"
#include "zvSound2/common/CzvSound2ToneStringInfo.h"
#include "zvSound2/common/zvSnd2.h"
#include "zvSound2/common/zvSound2Bus.h"
#include "zvSound2/common/zvSound2Bytes.h"
#include "zvSound2/common/zvSound2Fade.h"
#include "zvSound2/common/zvSound2New.h"
#include "zvSound2/common/zvSound2Stream.h"
#include "zvSound2/common/zvSound2_3D.h"

#include <algorithm>

namespace {

// Created after st_pSnd2 and deleted before it, so a start-up that fails early leaves this null
// while the other is set.
CzvSound2System* st_pSystem = nullptr;
zvSnd2* st_pSnd2 = nullptr;  // the middleware counts as started exactly while this is set
// Read only when zvSound2InitEx starts the core; a change made afterwards does not affect the
// running one.
bool st_bOffline = false;

// Channel n and voice group n belong together everywhere below. The number must not exceed the 192
// groups, because several loops use Group(ch) without testing for null.
constexpr int32_t kChNum = CzvSound2VoiceCh::VOICE_CH_NUM;

// The configuration, output-mode, compressor and pause calls reach into both objects: before a
// successful start-up (the test mode's sound page calls them after a failed one) they refuse.
bool Started() {
    return st_pSystem != nullptr && st_pSnd2 != nullptr;
}

// This and the next two helpers use st_pSystem untested, so it must be set before any of them is
// called.
CzvSound2VoiceCh& Channels() { return *st_pSystem->m_pVoiceCh; }
CzvSound2DelayLink& Queue() { return *st_pSystem->m_pDelayLink; }
CzvSound2BankMgr& Banks() { return *st_pSystem->m_pBankMgr; }

zvSnd2VG* Group(int32_t ch) {
    return st_pSnd2 != nullptr && ch >= 0 ? st_pSnd2->GetGlobal().VGMgr.GetVG(ch) : nullptr;
}

// Starts a prepared voice on its voice group (key-ons and the tick's delayed links).
int32_t StartVoice(ZVS_SOUND2_KEYON_PARAM const& k) {
    // A negative block number is the bank manager's error code and goes back to the caller
    // unchanged.
    int32_t const block = Banks().GetMemHandle(k.nBankHandle, k.nToneNo);
    if (block < 0) {
        return block;
    }
    zvSnd2VG* const vg = Group(k.nVoiceCh);
    if (vg == nullptr) {
        return ZVD_SOUND2_NG;
    }
    ZVS_SOUND2_UPDATE_PARAM const& u = k.sUpdate;
    // The bus and wet level go before SetVoice, because the group applies the bus only while it
    // takes a new voice. Volume, pitch and speaker gains must follow it: a group without a voice
    // refuses them with -2.
    vg->SetFxBus(k.nFxBus);
    vg->SetFxVol(u.fFxWetVol, u.fFxMixVol);
    int32_t const set = vg->SetVoice(k.nFileFormat, static_cast<uint32_t>(block), k.bHudMute != 0,
                                     static_cast<uint32_t>(k.nLoopStart), static_cast<uint32_t>(k.nLoopLength));
    // The group returns -3 for a wave type it cannot play; this is kept apart from its other
    // failures so that the caller can tell a format problem from, say, a lack of free core voices.
    if (set == -3) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_FORMAT;
    }
    if (set < 0) {
        return ZVD_SOUND2_NG;
    }
    vg->SetVolume(u.fVol);
    vg->SetPitch(u.fPitch);
    vg->SetLowPassFilter(u.fLowPassFilter);
    vg->SetHighPassFilter(u.fHighPassFilter);
    vg->SetSpeakerVolChNum(u.fSpeakerVol, ZVD_SOUND2_UPDATE_SPEAKER_NUM, Channels().GetWaveChNum(k.nVoiceCh));
    // A sound keyed on during a system pause has to join that pause, or it would be heard while
    // everything else is silent.
    if (Channels().IsSystemPaused()) {
        Channels().SetSystemPauseOn(k.nVoiceCh);
    }
    if (Channels().IsPausedCh(k.nVoiceCh)) {
        vg->PausePlay();
        vg->Pause();
    } else {
        vg->Play();
    }
    return ZVD_SOUND2_OK;
}

// Ends a voice at once, with no release phase. Outside offline mode ReleaseVoice waits for the
// mixer, so each voice cut can cost at least one mixer period; a group that holds nothing returns
// immediately.
int32_t CutVoice(int32_t ch) {
    zvSnd2VG* const vg = Group(ch);
    if (vg == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    vg->SetFxVol(0.0f, 0.0f);
    vg->Stop();
    vg->ReleaseVoice();
    return ZVD_SOUND2_OK;
}

// The normal way to end a sound: the channel enters its release and the following frames carry it
// out. A paused voice makes no progress towards its end, so its group is cut at once instead.
void ReleaseCh(int32_t ch) {
    if (Channels().IsPausedCh(ch)) {
        CutVoice(ch);
    }
    Channels().OffParam(ch);
}

int32_t CutCh(int32_t ch) {
    int32_t const off = Channels().OffParamForce(ch);
    // The channel is cleared first; if it refuses, its error is returned and the group is left
    // alone.
    return off != ZVD_SOUND2_OK ? off : CutVoice(ch);
}

int32_t KeyBankOff(int32_t handle, bool release) {
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        if (Channels().Ch(ch)->nReqId != 0 && Channels().GetBankHandle(ch) == handle) {
            release ? ReleaseCh(ch) : static_cast<void>(CutCh(ch));
        }
    }
    // Links of this bank that are still waiting must go too, or a later frame would start a voice
    // from a bank that may have been freed.
    Queue().BankFree(handle);
    return ZVD_SOUND2_OK;
}

// Stores a program value in every channel and queued link of a request.
template <typename ChSet, typename QueSet>
int32_t SetForRequest(uint32_t id, ChSet chSet, QueSet queSet) {
    if (st_pSystem == nullptr) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    // Request id 0 marks a free channel, so accepting it would store the value in every idle one.
    if (id == 0) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    // The queue is asked first and in every case: part of a request may be sounding while further
    // links wait, and both need the value. Success means that at least one side took it.
    bool const queued = queSet() == 0;
    bool carried = false;
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        if (Channels().GetRequestId(ch) == id) {
            chSet(ch);
            carried = true;
        }
    }
    return carried || queued ? ZVD_SOUND2_OK : ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
}

// Reads go through the first channel found for the request. A request whose voices are all still
// queued has none and yields null, as does a call before start-up.
ZVS_SOUND2_VOICE_CH_PARAM const* FirstOf(uint32_t id) {
    if (id == 0 || st_pSystem == nullptr) {
        return nullptr;
    }
    int32_t const ch = Channels().SearchVoice(id);
    return ch >= 0 ? Channels().Ch(ch) : nullptr;
}

// False before start-up, so callers that return on false can use Channels() and Queue()
// afterwards.
bool ValidId(uint32_t id) { return st_pSystem != nullptr && st_pSystem->IsValidRequestId(id); }

}  // namespace

void _zvSound2SetOfflineMixing(bool offline) { st_bOffline = offline; }

CzvSound2System* _zvSound2GetCzvSound2System() { return st_pSystem; }
zvSnd2* _zvSound2GetzvSnd2() { return st_pSnd2; }

int32_t zvSound2Init(void const* config, size_t size) { return zvSound2InitEx(config, size, nullptr); }

int32_t zvSound2InitEx(void const* config, size_t size, void const* dependent) {
    int32_t const fxBusNum = zvSound2BusGetFxBusNum();
    if (st_pSnd2 != nullptr) {
        return ZVD_SOUND2_ERROR_ALREADY_INITIALIZED;
    }
    st_pSnd2 = zvSound2New<zvSnd2>();
    if (st_pSnd2 == nullptr) {
        return ZVD_SOUND2_NG;
    }
    // From here on a failure leaves st_pSnd2 set, so another try returns
    // ZVD_SOUND2_ERROR_ALREADY_INITIALIZED until zvSound2Quit has run.
    if (st_pSnd2->Initialize(dependent, st_bOffline) != 1) {
        return ZVD_SOUND2_NG;
    }
    if (st_pSystem == nullptr) {
        st_pSystem = zvSound2New<CzvSound2System>();
        if (st_pSystem == nullptr) {
            return ZVD_SOUND2_NG;
        }
    }
    _zvSound2FadeReset();
    // The system receives a pointer to the descriptor manager inside st_pSnd2, so that object has
    // to outlive it.
    int32_t const result = st_pSystem->Init(config, size, &st_pSnd2->GetGlobal().MemMgr);
    if (result != ZVD_SOUND2_OK) {
        return result;
    }
    st_pSnd2->CreateFx(fxBusNum);
    for (int32_t i = 0; i < fxBusNum; ++i) {
        st_pSnd2->SetFxPreset(i, st_pSystem->GetFxPreset(i));
    }
    return ZVD_SOUND2_OK;
}

int32_t zvSound2Main(uint32_t ms) {
    if (st_pSnd2 == nullptr || st_pSystem == nullptr) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    st_pSystem->Main(ms);
    // Links that have come due are read through the same KeyOnGetParam as a fresh key-on, entries
    // 0 to due - 1, so they are started before another key-on is prepared. One that fails to start
    // is not reported, and the others still start.
    int32_t const due = st_pSystem->CheckDelayLinkQue();
    for (int32_t i = 0; i < due; ++i) {
        StartVoice(*st_pSystem->KeyOnGetParam(static_cast<uint32_t>(i)));
    }
    // The groups tick before their states are read below, so a release confirmed by the core frees
    // its channel within the same frame.
    st_pSnd2->GetGlobal().Tick(static_cast<float>(ms));
    for (int32_t i = 0; i < zvSound2BusGetFxBusNum(); ++i) {
        if (_zvSoundBusIsOutFxChange(static_cast<uint32_t>(i))) {
            st_pSnd2->SetFxPreset(i, st_pSystem->GetFxPreset(i));
        }
    }
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        ZVS_SOUND2_UPDATE_PARAM u = zvSound2NeutralUpdateParam();
        zvSnd2VG* const vg = Group(ch);
        // This is how a channel learns what became of its voice. Both flags are passed because a
        // finished voice goes through a stage where it no longer plays but its group still holds
        // it.
        Channels().ConvertState(ch, vg->IsPlay(), vg->IsHandlingVoice());
        // Nothing to send for this channel; its group keeps the values it was last given.
        if (st_pSystem->GetUpdateParam(ch, &u) != ZVD_SOUND2_OK) {
            continue;
        }
        // The voice is stopped but not released here, since ReleaseVoice could hold up the frame.
        // The group's own tick finds it no longer playing, hands it back and forgets it in a later
        // frame.
        if (u.bKeyOff) {
            vg->SetFxVol(0.0f, 0.0f);
            vg->Stop();
            continue;
        }
        vg->SetVolume(u.fVol);
        vg->SetPitch(u.fPitch);
        vg->SetFxVol(u.fFxWetVol, u.fFxMixVol);
        vg->SetLowPassFilter(u.fLowPassFilter);
        vg->SetHighPassFilter(u.fHighPassFilter);
        vg->SetSpeakerVolChNum(u.fSpeakerVol, ZVD_SOUND2_UPDATE_SPEAKER_NUM, Channels().GetWaveChNum(ch));
    }
    zvSound2_3DSetFrameTime(static_cast<float>(ms));
    _zvSound2StreamMain();
    return ZVD_SOUND2_OK;
}

int32_t zvSound2Quit() {
    if (st_pSnd2 == nullptr) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    // Streams left running would keep feeding mixer voices that are about to go.
    if (_zvSound2StreamGetStreamNum() > 0) {
        zvSound2StreamQuit();
    }
    if (st_pSystem != nullptr) {
        // Voices are cut while the banks and groups still exist. Outside offline mode this also
        // waits for the mixer, so no voice is still reading wave data when the system goes.
        zvSound2KeyAllOffNonRelease();
        Channels().ResetMaskAll();
        st_pSystem->Quit();
        zvSound2Delete(st_pSystem);
    }
    _zvSound2FadeReset();
    // The voice-group layer goes last, because the system deleted above was using its descriptor
    // manager.
    st_pSnd2->Release();
    zvSound2Delete(st_pSnd2);
    return ZVD_SOUND2_OK;
}

int32_t zvSound2SetConfig(void const* config, size_t size) {
    return Started() ? st_pSystem->SetConfig(config, size) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}
int32_t zvSound2DebugSetConfigText(char const*) { return ZVD_SOUND2_NG; }
// This and the count getters below return a count or an error code in the same integer, so a
// caller must rule out the error before using the result as a loop bound.
int32_t zvSound2GetConfigBusNum() {
    return Started() ? st_pSystem->m_pConfig->GetBusNum() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}
int32_t zvSound2GetConfigFxBusNum() {
    return Started() ? st_pSystem->m_pConfig->GetFxBusNum() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}
int32_t zvSound2GetConfigFxTypeNum() {
    return Started() ? st_pSystem->m_pConfig->GetFxTypeNum() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}
int32_t zvSound2GetConfigOutputModeNum() {
    return Started() ? st_pSystem->m_pConfig->GetOutputModeNum() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}
int32_t zvSound2GetConfigCompNum() {
    return Started() ? st_pSystem->m_pConfig->GetCompNum() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}
int32_t zvSound2GetConfigMicNum() {
    return Started() ? st_pSystem->m_pConfig->GetMicNum() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

// The master volume is simply the volume of bus 0, which is kept in decibels. The linear value is
// converted on the way in and back again in zvSound2GetMasterVolume, so a value read back can
// differ slightly by rounding.
int32_t zvSound2SetMasterVolume(float volume) {
    if (volume < 0.0f) {
        return ZVD_SOUND2_ERROR_INVALID_MASTER_VOL;
    }
    zvSound2BusSetVol(0, zvSound2VolumeToDecibels(volume));
    return ZVD_SOUND2_OK;
}

float zvSound2GetMasterVolume() { return zvSound2DecibelsToVolume(zvSound2BusGetVol(0)); }

int32_t zvSound2SetOutputMode(int32_t mode) {
    if (!Started()) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    if (mode < 0 || mode >= st_pSystem->m_pConfig->GetOutputModeNum()) {
        return ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE;
    }
    st_pSystem->m_nOutputMode = mode;
    // The mode also picks the speaker angles, so the two change together; otherwise 3-D sounds
    // would go on being panned for the previous layout.
    zvSound2_3DUpdateSpeakerAngle(mode);
    return ZVD_SOUND2_OK;
}

int32_t zvSound2GetOutputMode() {
    return Started() ? st_pSystem->m_nOutputMode : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t zvSound2SetPauseOn() {
    if (!Started()) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    // The channels record the pause first, and the loop then asks each of them, so a channel that
    // did not take the pause keeps playing. A group that was already paused returns -1, which is
    // ignored.
    if (Channels().SetSystemPauseOnAll() != ZVD_SOUND2_OK) {
        return ZVD_SOUND2_NG;
    }
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        if (Channels().IsPausedCh(ch)) {
            Group(ch)->Pause();
        }
    }
    st_pSystem->m_bPause = 1;
    return ZVD_SOUND2_OK;
}

int32_t zvSound2SetPauseOff() {
    if (!Started()) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    if (Channels().SetSystemPauseOffAll() != ZVD_SOUND2_OK) {
        return ZVD_SOUND2_NG;
    }
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        // A channel can still be paused by a request of its own after the system pause has ended;
        // its group then stays paused.
        if (!Channels().IsPausedCh(ch)) {
            Group(ch)->Resume();
        }
    }
    st_pSystem->m_bPause = 0;
    return ZVD_SOUND2_OK;
}

int32_t zvSound2IsPaused() {
    if (!Started()) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    // Before start-up the call returns an error code, which is not zero either, so callers should
    // compare the result with 1.
    return Channels().IsSystemPaused() ? 1 : 0;
}

int32_t zvSound2SetPauseFlagIgnore(int32_t flag) {
    if (!Started()) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    // The flag is kept in two places, the channels and the system object, and this call is what
    // keeps them in step.
    Channels().SetPauseFlagIgnore(flag != 0);
    st_pSystem->m_bPauseFlagIgnore = flag != 0;
    return ZVD_SOUND2_OK;
}

int32_t zvSound2CompSetEnable() {
    if (!Started()) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    // This call and the three after it only set a flag in the system object; no effect or device
    // is started here.
    st_pSystem->m_bComp = 1;
    return ZVD_SOUND2_OK;
}
int32_t zvSound2CompSetDisable() {
    if (!Started()) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    st_pSystem->m_bComp = 0;
    return ZVD_SOUND2_OK;
}
int32_t zvSound2MicSetEnable() {
    if (!Started()) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    st_pSystem->m_bRecMic = 1;
    return ZVD_SOUND2_OK;
}
int32_t zvSound2MicSetDisable() {
    if (!Started()) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    st_pSystem->m_bRecMic = 0;
    return ZVD_SOUND2_OK;
}

int32_t zvSound2CompGetInfo(int32_t number, ZVS_SOUND2_COMP_INFO* info) {
    if (!Started()) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    // The number also indexes the configuration's parameter array below, so it has to be checked
    // before either lookup.
    if (info == nullptr || number < 0 || number >= CzvSound2Comp::kCompNum) {
        return ZVD_SOUND2_NG;
    }
    // The answer is put together from two sources: buses, threshold, times and gain come from the
    // configuration, while the on and release flags, input level and current gain come from the
    // running compressor.
    ZVS_SOUND2_COMP_INFO running{};
    st_pSystem->m_pComp->GetInfo(number, &running);
    ZVS_SOUND2_CONFIG_COMP_PARAM const& c = st_pSystem->m_pConfig->GetCompParam()[number];
    *info = ZVS_SOUND2_COMP_INFO{c.nInputBus,       c.nCompBus,         c.fThresholdLevel,        c.fAttackTime,
                                 c.fReleaseTime,    c.fGain,            running.bComp,            running.bRelease,
                                 running.fInputDecibel, running.fCurGain};
    return ZVD_SOUND2_OK;
}

float zvSound2CompGetInputBusDecibel(int32_t bus) {
    // The result is a level in decibels, so before start-up a low level is returned in place of an
    // error code.
    return Started() ? st_pSystem->GetInputBusDecibel(bus) : -90.0f;
}

// ---- key-on family ----

int32_t zvSound2InitKeyOnParam(ZVS_SOUND2_TONE_KEYON_PARAM* p) {
    // Fills in the same defaults that the plain key-ons pass: volume 1, pan and pitch 0, FX 0 dB,
    // both filters 1 and group -1. A caller can then change one field and leave the rest.
    if (p == nullptr) {
        return ZVD_SOUND2_NG;
    }
    *p = ZVS_SOUND2_TONE_KEYON_PARAM{1.0f, 0.0f, 0, 0.0f, 1.0f, 1.0f, -1};
    return ZVD_SOUND2_OK;
}

int32_t _zvSound2_3DKeyOnHandleBase(int32_t handle, int32_t tone, int32_t group, float vol, float pan, int32_t pitch,
                                    float fxDecibel, float lowPass, float highPass,
                                    ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter,
                                    uint32_t* id) {
    if (st_pSystem == nullptr) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    int32_t count = 0;
    // One tone can need several voices. The call reports how many it prepared in count, and their
    // parameters are then read by index.
    int32_t const prepared = st_pSystem->KeyOnPrepareParam(handle, tone, group, vol, pan, pitch, fxDecibel, lowPass,
                                                           highPass, listener, emitter, id, &count);
    if (prepared != ZVD_SOUND2_OK) {
        return prepared;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t const started = StartVoice(*st_pSystem->KeyOnGetParam(static_cast<uint32_t>(i)));
        // Voices started before the failure keep running. With three prepared and the second
        // failing, the first sounds, the third is not tried, and the caller gets the error.
        if (started != ZVD_SOUND2_OK) {
            return started;
        }
    }
    return ZVD_SOUND2_OK;
}

int32_t _zvSound2_3DKeyOnIDBase(int32_t bankId, int32_t tone, int32_t group, float vol, float pan, int32_t pitch,
                                float fxDecibel, float lowPass, float highPass, ZVS_SOUND2_3D_LISTENER const* listener,
                                ZVS_SOUND2_3D_EMITTER const* emitter, uint32_t* id) {
    // Before start-up the search itself returns the not-initialized error, so the forms that take
    // a bank id need no check of their own.
    int32_t const handle = zvSound2BankSearchHandle(bankId);
    if (handle < 0) {
        return handle;
    }
    return _zvSound2_3DKeyOnHandleBase(handle, tone, group, vol, pan, pitch, fxDecibel, lowPass, highPass, listener,
                                       emitter, id);
}

int32_t zvSound2KeyOnHandle(int32_t h, int32_t t, uint32_t* id) {
    // The fixed arguments are group -1, volume 1, pan 0, pitch 0, FX 0 dB, both filters 1, and no
    // listener or emitter. The other key-ons replace some of these and share the rest.
    return _zvSound2_3DKeyOnHandleBase(h, t, -1, 1.0f, 0.0f, 0, 0.0f, 1.0f, 1.0f, nullptr, nullptr, id);
}
int32_t zvSound2KeySetOnHandle(int32_t h, int32_t t, float vol, float pan, int32_t pitch, uint32_t* id) {
    return _zvSound2_3DKeyOnHandleBase(h, t, -1, vol, pan, pitch, 0.0f, 1.0f, 1.0f, nullptr, nullptr, id);
}
int32_t zvSound2KeyOnHandleChgrp(int32_t h, int32_t t, int32_t g, uint32_t* id) {
    return _zvSound2_3DKeyOnHandleBase(h, t, g, 1.0f, 0.0f, 0, 0.0f, 1.0f, 1.0f, nullptr, nullptr, id);
}
int32_t zvSound2KeySetOnHandleChgrp(int32_t h, int32_t t, int32_t g, float vol, float pan, int32_t pitch,
                                    uint32_t* id) {
    return _zvSound2_3DKeyOnHandleBase(h, t, g, vol, pan, pitch, 0.0f, 1.0f, 1.0f, nullptr, nullptr, id);
}
int32_t zvSound2KeySetParamOnHandle(int32_t h, int32_t t, ZVS_SOUND2_TONE_KEYON_PARAM const* p, uint32_t* id) {
    if (p == nullptr) {
        return ZVD_SOUND2_NG;
    }
    // The group is the third argument here although it is the last value in the parameter struct;
    // take care when adding fields.
    return _zvSound2_3DKeyOnHandleBase(h, t, p->nChGroup, p->fVol, p->fPan, p->nPitch, p->fFxDecibel, p->fLowPass,
                                       p->fHighPass, nullptr, nullptr, id);
}
int32_t zvSound2KeyOnID(int32_t b, int32_t t, uint32_t* id) {
    return _zvSound2_3DKeyOnIDBase(b, t, -1, 1.0f, 0.0f, 0, 0.0f, 1.0f, 1.0f, nullptr, nullptr, id);
}
int32_t zvSound2KeySetOnID(int32_t b, int32_t t, float vol, float pan, int32_t pitch, uint32_t* id) {
    return _zvSound2_3DKeyOnIDBase(b, t, -1, vol, pan, pitch, 0.0f, 1.0f, 1.0f, nullptr, nullptr, id);
}
int32_t zvSound2KeyOnIDChgrp(int32_t b, int32_t t, int32_t g, uint32_t* id) {
    return _zvSound2_3DKeyOnIDBase(b, t, g, 1.0f, 0.0f, 0, 0.0f, 1.0f, 1.0f, nullptr, nullptr, id);
}
int32_t zvSound2KeySetOnIDChgrp(int32_t b, int32_t t, int32_t g, float vol, float pan, int32_t pitch, uint32_t* id) {
    return _zvSound2_3DKeyOnIDBase(b, t, g, vol, pan, pitch, 0.0f, 1.0f, 1.0f, nullptr, nullptr, id);
}
int32_t zvSound2KeySetParamOnID(int32_t b, int32_t t, ZVS_SOUND2_TONE_KEYON_PARAM const* p, uint32_t* id) {
    if (p == nullptr) {
        return ZVD_SOUND2_NG;
    }
    return _zvSound2_3DKeyOnIDBase(b, t, p->nChGroup, p->fVol, p->fPan, p->nPitch, p->fFxDecibel, p->fLowPass,
                                   p->fHighPass, nullptr, nullptr, id);
}

// ---- key-off family ----

namespace {
// Walks all channels because one request can occupy several. With release set each fades out in
// its own time; otherwise each is cut, which can wait for the mixer once per voice.
int32_t KeyOffBase(uint32_t id, bool release) {
    if (st_pSystem == nullptr) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    if (id == 0) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    bool carried = false;
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        if (Channels().GetRequestId(ch) == id) {
            carried = true;
            release ? ReleaseCh(ch) : static_cast<void>(CutCh(ch));
        }
    }
    // Waiting links are dropped even when no channel carries the request. The result speaks for
    // the channels alone, so a request that was still entirely queued is cancelled but reported as
    // an invalid id.
    Queue().KeyOff(id);
    return carried ? ZVD_SOUND2_OK : ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
}
}  // namespace

int32_t zvSound2KeyOff(uint32_t id) { return KeyOffBase(id, true); }
int32_t zvSound2KeyOffNonRelease(uint32_t id) { return KeyOffBase(id, false); }
int32_t zvSound2KeyBankOffHandle(int32_t handle) { return KeyBankOff(handle, true); }

int32_t zvSound2KeyBankOffID(int32_t bankId) {
    int32_t const handle = zvSound2BankSearchHandle(bankId);
    return handle < 0 ? handle : KeyBankOff(handle, true);
}

int32_t zvSound2KeyGroupOff(int32_t group) {
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        ZVS_SOUND2_VOICE_CH_PARAM const& c = *Channels().Ch(ch);
        // The request id is tested first because an idle channel's group number says nothing about
        // a current sound.
        if (c.nReqId != 0 && c.nVoiceGrp == group) {
            ReleaseCh(ch);
        }
    }
    Queue().KeyGroupOff(group);
    return ZVD_SOUND2_OK;
}

int32_t zvSound2KeyAllOff() {
    if (st_pSystem == nullptr) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    // Paused voices cannot fade and are cut. This comes first because OffParamAll changes the
    // channel states that IsPausedCh reads.
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        if (Channels().IsPausedCh(ch)) {
            CutVoice(ch);
        }
    }
    Channels().OffParamAll();
    Queue().KeyAllOff();
    return ZVD_SOUND2_OK;
}

int32_t zvSound2KeyAllOffNonRelease() {
    if (st_pSystem == nullptr) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    Channels().OffParamForceOnMemory();
    // Every group is visited, whatever its channel says. Outside offline mode no group holds a
    // core voice once the loop is done, which zvSound2BankFreeAll and zvSound2Quit depend on
    // before they let go of the banks.
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        CutVoice(ch);
    }
    Queue().KeyAllOff();
    return ZVD_SOUND2_OK;
}

// ---- per-request setters and getters ----

int32_t zvSound2SetVolume(uint32_t id, float volume) {
    // SetForRequest makes the same check, but doing it here lets an invalid id take precedence
    // over an invalid volume in the result.
    if (id == 0) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    if (volume < 0.0f) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_VOL;
    }
    // Nothing reaches the mixer yet: the value is stored in the channels and waiting links, and
    // the next zvSound2Main sends it on with the other parameters.
    return SetForRequest(
        id, [volume](int32_t ch) { Channels().SetProgVol(ch, volume); },
        [id, volume] { return Queue().SetProgVolume(id, volume); });
}

int32_t zvSound2SetDecibel(uint32_t id, float dB) { return zvSound2SetVolume(id, zvSound2DecibelsToVolume(dB)); }

int32_t zvSound2SetPan(uint32_t id, float pan) {
    return SetForRequest(
        id, [pan](int32_t ch) { Channels().SetProgPan(ch, pan); }, [id, pan] { return Queue().SetProgPan(id, pan); });
}

int32_t zvSound2SetPitch(uint32_t id, int32_t cents) {
    return SetForRequest(
        id, [cents](int32_t ch) { Channels().SetProgPitch(ch, cents); },
        [id, cents] { return Queue().SetProgPitch(id, cents); });
}

int32_t zvSound2SetFxVolDecibel(uint32_t id, float dB) {
    return SetForRequest(
        id, [dB](int32_t ch) { Channels().SetProgFxDecibel(ch, dB); },
        [id, dB] { return Queue().SetProgFxVolDecibel(id, dB); });
}

// The FX level is stored in decibels, so the linear value is converted first. The id is checked
// only further down, so a negative volume is reported before a bad id.
int32_t zvSound2SetFxVolume(uint32_t id, float volume) {
    if (volume < 0.0f) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_FX_VOL;
    }
    return zvSound2SetFxVolDecibel(id, zvSound2VolumeToDecibels(volume));
}

int32_t zvSound2SetLowPassFilter(uint32_t id, float value) {
    if (id == 0) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    // Both ends are allowed; 1 is the value that the plain key-ons use.
    if (value > 1.0f || value < 0.0f) {
        return ZVD_SOUND2_NG;
    }
    return SetForRequest(
        id, [value](int32_t ch) { Channels().SetProgLowPassFilter(ch, value); },
        [id, value] { return Queue().SetProgLowPassFilter(id, value); });
}

int32_t zvSound2SetHighPassFilter(uint32_t id, float value) {
    if (id == 0) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    if (value > 1.0f || value < 0.0f) {
        return ZVD_SOUND2_NG;
    }
    return SetForRequest(
        id, [value](int32_t ch) { Channels().SetProgHighPassFilter(ch, value); },
        [id, value] { return Queue().SetProgHighPassFilter(id, value); });
}

int32_t zvSound2SetVolPanPitchFxDecibel(uint32_t id, float volume, float pan, int32_t cents, float fxDecibel) {
    if (id == 0) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    if (volume < 0.0f) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_VOL;
    }
    // SetProgParam replaces the whole set, but the filters are not arguments here, so they are
    // carried over from the request's first channel to all of its voices. A request that is only
    // queued has no channel to ask, and both filters become 1.
    ZVS_SOUND2_VOICE_CH_PARAM const* const first = FirstOf(id);
    ZVS_SOUND2_VOICE_CH_PROG_PARAM const prog{volume, pan, cents, fxDecibel, first ? first->sProgParam.fHighPass : 1.0f,
                                              first ? first->sProgParam.fLowPass : 1.0f};
    return SetForRequest(
        id, [&prog](int32_t ch) { Channels().SetProgParam(ch, prog); },
        [id, &prog] { return Queue().SetProgParam(id, prog); });
}

int32_t zvSound2SetVolPanPitch(uint32_t id, float volume, float pan, int32_t cents) {
    ZVS_SOUND2_VOICE_CH_PARAM const* const first = FirstOf(id);
    // The FX level is carried over in the same way, with 0 dB when no channel holds the request
    // yet.
    return zvSound2SetVolPanPitchFxDecibel(id, volume, pan, cents, first ? first->sProgParam.fFxDecibel : 0.0f);
}

int32_t zvSound2SetDecibelPanPitch(uint32_t id, float dB, float pan, int32_t cents) {
    return zvSound2SetVolPanPitch(id, zvSound2DecibelsToVolume(dB), pan, cents);
}

int32_t _zvSound2_3DSetUpdateBase(uint32_t id, float volume, float pan, int32_t cents, float fxDecibel,
                                  ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter) {
    // The system pointer is used without a test, so this may be called only after start-up.
    return st_pSystem->SetUpdate3DBase(id, volume, pan, cents, fxDecibel, listener, emitter);
}

int32_t _zvSound2_3DSetDecibelUpdateBase(uint32_t id, float dB, float pan, int32_t cents, float fxDecibel,
                                         ZVS_SOUND2_3D_LISTENER const* listener,
                                         ZVS_SOUND2_3D_EMITTER const* emitter) {
    return _zvSound2_3DSetUpdateBase(id, zvSound2DecibelsToVolume(dB), pan, cents, fxDecibel, listener, emitter);
}

// Generates one getter per program value. Expr is evaluated where p names the program values of
// the request's first channel, so it can be written in terms of p. The id is checked before the
// out pointer, and out is left untouched on failure. What comes back is the stored program value,
// not the level finally sent to the voice group.
#define ZV_PROG_GETTER(Name, Type, Expr)                       \
    int32_t Name(uint32_t id, Type* out) {                     \
        ZVS_SOUND2_VOICE_CH_PARAM const* const c = FirstOf(id); \
        if (c == nullptr) {                                    \
            return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;   \
        }                                                      \
        if (out == nullptr) {                                  \
            return ZVD_SOUND2_NG;                              \
        }                                                      \
        ZVS_SOUND2_VOICE_CH_PROG_PARAM const& p = c->sProgParam; \
        *out = Expr;                                           \
        return ZVD_SOUND2_OK;                                  \
    }
// Volume is stored as a linear factor and the FX level in decibels, so each has one getter that
// returns it directly and one that converts.
ZV_PROG_GETTER(zvSound2GetProgVolume, float, p.fVolume)
ZV_PROG_GETTER(zvSound2GetProgDecibel, float, zvSound2VolumeToDecibels(p.fVolume))
ZV_PROG_GETTER(zvSound2GetProgPan, float, p.fPan)
ZV_PROG_GETTER(zvSound2GetProgPitch, int32_t, p.nPitch)
ZV_PROG_GETTER(zvSound2GetProgFxVolDecibel, float, p.fFxDecibel)
ZV_PROG_GETTER(zvSound2GetProgFxVolume, float, zvSound2DecibelsToVolume(p.fFxDecibel))
ZV_PROG_GETTER(zvSound2GetProgLowPassFilter, float, p.fLowPass)
ZV_PROG_GETTER(zvSound2GetProgHighPassFilter, float, p.fHighPass)
#undef ZV_PROG_GETTER

// ---- pause, loop and request queries ----

int32_t zvSound2VoiceSetPauseOn(uint32_t id) {
    if (!ValidId(id)) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    // Waiting links are paused even when no channel carries the request, in which case the call
    // still returns an error.
    Queue().SetPauseOn(id);
    bool carried = false;
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        if (Channels().GetRequestId(ch) == id) {
            Channels().SetPauseOn(ch);
            carried = true;
        }
    }
    if (!carried) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    // The groups follow once all the request's channels are marked. One that was already paused,
    // for example by the system pause, returns -1 and stays as it is.
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        if (Channels().GetRequestId(ch) == id) {
            Group(ch)->Pause();
        }
    }
    return ZVD_SOUND2_OK;
}

int32_t zvSound2VoiceSetPauseOff(uint32_t id) {
    if (!ValidId(id)) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    Queue().SetPauseOff(id);
    bool carried = false;
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        if (Channels().GetRequestId(ch) == id) {
            Channels().SetPauseOff(ch);
            carried = true;
        }
    }
    if (!carried) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        // While the system pause is still on, the channel goes on counting as paused and its group
        // is left alone; zvSound2SetPauseOff resumes it later.
        if (Channels().GetRequestId(ch) == id && !Channels().IsPausedCh(ch)) {
            Group(ch)->Resume();
        }
    }
    return ZVD_SOUND2_OK;
}

int32_t zvSound2VoiceIsPaused(uint32_t id) {
    if (!ValidId(id)) {
        return 0;
    }
    int32_t const ch = Channels().SearchVoice(id);
    // The request's first channel answers for the whole; a request that is only queued has none
    // and returns 0, even if its links are paused.
    return ch >= 0 && Channels().IsPausedCh(ch) ? 1 : 0;
}

int32_t zvSound2SetLoopCancel(uint32_t id) {
    if (id == 0) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    // Only channels that carry the request are reached; links still waiting in the queue are not
    // touched.
    bool carried = false;
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        if (Channels().GetRequestId(ch) == id) {
            Group(ch)->SetLoop(false);
            Channels().SetLoopCancel(ch);
            carried = true;
        }
    }
    return carried ? ZVD_SOUND2_OK : ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
}

int32_t zvSound2VoiceIsPlaying(uint32_t id) {
    if (!ValidId(id)) {
        return 0;
    }
    // A request counts as playing while any voice of it sounds or any link still waits.
    // zvSound2VoiceIsFinished gives the opposite answer for a valid id, but both return 0 for an
    // invalid one, so neither can stand in for the other.
    return Channels().SearchVoice(id) >= 0 || Queue().GetQueNumForReqId(id) > 0 ? 1 : 0;
}

int32_t zvSound2VoiceIsFinished(uint32_t id) {
    if (!ValidId(id) || Channels().SearchVoice(id) >= 0) {
        return 0;
    }
    return Queue().GetQueNumForReqId(id) == 0 ? 1 : 0;
}

int32_t zvSound2VoiceIsRelease(uint32_t id) {
    if (!ValidId(id)) {
        return 0;
    }
    ZVS_SOUND2_VOICE_CH_PARAM const* const c = FirstOf(id);
    // Only the first channel of the request is asked, so other voices may be in a different state.
    return c != nullptr && c->nState == CzvSound2VoiceCh::STATE_RELEASE ? 1 : 0;
}

int32_t zvSound2VoiceIsLoop(uint32_t id) {
    if (!ValidId(id)) {
        return 0;
    }
    // One voice with bit 0 of its attribute flags set and no loop cancel is enough. A matching
    // channel without an attribute record ends the search with 0.
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        ZVS_SOUND2_VOICE_CH_PARAM const& c = *Channels().Ch(ch);
        if (c.nReqId != id) {
            continue;
        }
        if (c.nAttrAddr == nullptr) {
            return 0;
        }
        if ((c.sVoice.attr.nAttrFlag & 1) != 0 && !c.bLoopCancel) {
            return 1;
        }
    }
    return 0;
}

int32_t zvSound2VoiceGetChgrp(uint32_t id, int32_t tone, int32_t* group) {
    if (!ValidId(id) || group == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        ZVS_SOUND2_VOICE_CH_PARAM const& c = *Channels().Ch(ch);
        // A negative tone accepts the request's first voice in channel order. The attribute record
        // must be present, since the tone number is read from it.
        if (c.nReqId == id && c.nAttrAddr != nullptr && (tone < 0 || c.sVoice.attr.nToneNo == tone)) {
            *group = c.nVoiceGrp;
            return ZVD_SOUND2_OK;
        }
    }
    return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
}

int32_t zvSound2VoiceGetChNum() { return kChNum; }
int32_t zvSound2VoiceGetState(int32_t ch, int32_t* state) { return Channels().GetState(ch, state); }
// Before start-up the answer is 0, the same as for a free channel.
uint32_t _zvSound2GetRequestId(int32_t ch) { return st_pSystem ? Channels().GetRequestId(ch) : 0; }
int32_t _zvSound2SetVoiceChMask(int32_t ch) { return Channels().SetMask(ch); }
int32_t _zvSound2SetVoiceChMaskOne(int32_t* ch) { return Channels().SetMaskOne(ch); }
int32_t _zvSound2SetVoiceChUnmask(int32_t ch) { return Channels().ResetMask(ch); }

// ---- tone queries ----

namespace {

int32_t HeaderOfHandle(int32_t handle, void** header) {
    return st_pSystem != nullptr ? Banks().GetHeaderAddr(handle, header) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t HeaderOfID(int32_t bankId, int32_t* handle, void** header) {
    *handle = zvSound2BankSearchHandle(bankId);
    // A failed search leaves its negative error code in *handle as well as in the result.
    return *handle < 0 ? *handle : HeaderOfHandle(*handle, header);
}

int32_t VoiceOf(void* header, int32_t tone, ZVS_SOUND2_BANK_VOICE_INFO* out) {
    uint8_t const* const record = CzvSound2BankInfo::GetVoiceInfo(header, tone);
    if (record == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO;
    }
    *out = zvSound2DecodeVoiceInfo(record);
    return ZVD_SOUND2_OK;
}

int32_t VoiceOfHandle(int32_t handle, int32_t tone, ZVS_SOUND2_BANK_VOICE_INFO* out) {
    void* header = nullptr;
    int32_t const found = HeaderOfHandle(handle, &header);
    return found != ZVD_SOUND2_OK ? found : VoiceOf(header, tone, out);
}

int32_t VoiceOfID(int32_t bankId, int32_t tone, ZVS_SOUND2_BANK_VOICE_INFO* out) {
    int32_t const handle = zvSound2BankSearchHandle(bankId);
    return handle < 0 ? handle : VoiceOfHandle(handle, tone, out);
}

struct SWave {
    uint32_t nFrames, nChannels, nRate;
};

// Divisors come from format records, and fields beyond the end of a short record read as 0. Such a
// wave then has 0 frames instead of causing a division by zero.
uint32_t Div(uint32_t a, uint32_t b) { return b == 0 ? 0 : a / b; }

// Reads the high byte first: 00 00 AC 44 gives 44100. Each byte is widened before the shift so
// that the top one cannot run into a sign bit.
uint32_t BigU32(uint8_t const* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint32_t BigU16(uint8_t const* p) { return (uint32_t{p[0]} << 8) | uint32_t{p[1]}; }

// Frames, channels and rate of a tone's wave from its format record; fields beyond the record read as 0.
int32_t WaveOf(int32_t handle, int32_t tone, SWave* out) {
    void* header = nullptr;
    int32_t const found = HeaderOfHandle(handle, &header);
    if (found != ZVD_SOUND2_OK) {
        // Every lookup failure, the missing start-up included, is reported as an invalid handle.
        return ZVD_SOUND2_ERROR_BANK_INVALID_HANDLE;
    }
    ZVS_SOUND2_BANK_VOICE_INFO voice{};
    if (VoiceOf(header, tone, &voice) != ZVD_SOUND2_OK) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO;
    }
    uint8_t const* const fmt = CzvSound2BankInfo::GetFmtAddr(header, tone);
    int32_t fmtSize = 0;
    CzvSound2BankInfo::GetFmtChunkSize(header, tone, &fmtSize);
    if (fmt == nullptr || fmtSize <= 0) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO;
    }
    uint32_t const n = static_cast<uint32_t>(fmtSize);
    // Each reader checks that its whole field lies within the record and otherwise gives 0. A
    // 16-bit field at offset 12, for instance, needs a record of at least 14 bytes.
    auto le32 = [&](uint32_t at) { return at + 4 <= n ? zvSound2ReadU32(fmt + at) : 0u; };
    auto le16 = [&](uint32_t at) { return at + 2 <= n ? uint32_t{zvSound2ReadU16(fmt + at)} : 0u; };
    auto be32 = [&](uint32_t at) { return at + 4 <= n ? BigU32(fmt + at) : 0u; };
    auto be16 = [&](uint32_t at) { return at + 2 <= n ? BigU16(fmt + at) : 0u; };
    auto byte = [&](uint32_t at) { return at < n ? uint32_t{fmt[at]} : 0u; };
    uint32_t const size = voice.attr.nWaveSize;
    SWave w{0, 0, 0};
    switch (voice.attr.nFileFormat) {
        case 0: {
            uint32_t const streams = le16(8);
            uint32_t bytesPerSecond = 0;
            // Stream entries are 20 bytes each, from offset 12, and their byte rates and channel
            // counts are added up. The loop ends at the first entry that does not fit, so a
            // 52-byte record yields at most two whatever count it states.
            for (uint32_t s = 0; s < streams && 12 + s * 20 + 20 <= n; ++s) {
                bytesPerSecond += le32(12 + s * 20);
                w.nChannels += byte(12 + s * 20 + 17);
            }
            w.nRate = le32(16);
            // The integer division comes first, so only whole seconds count: 250000 bytes at
            // 100000 per second is 2 seconds, or 96000 frames at 48000 Hz.
            w.nFrames = static_cast<uint32_t>(static_cast<uint64_t>(Div(size, bytesPerSecond)) * w.nRate);
            break;
        }
        // The record gives the bytes per frame at offset 12: 176400 bytes of 4-byte frames make
        // 44100 frames.
        case 1: w = SWave{Div(size, le16(12)), le16(2), le32(4)}; break;
        // Mono blocks of 16 bytes hold 28 samples each, so 3200 bytes are 200 blocks and 5600
        // frames. An incomplete last block is not counted.
        case 2: w = SWave{size / 16 * 28, 1, le32(0)}; break;
        case 3: w = SWave{Div(size, le16(20)), le16(10), le32(12)}; break;
        case 4: {
            uint32_t const streams = byte(1);
            // Each stream has a 4-byte entry from offset 40 whose first byte is its channel count;
            // the sum is the channel count of the wave.
            for (uint32_t s = 0; s < streams && 40 + s * 4 < n; ++s) {
                w.nChannels += byte(40 + s * 4);
            }
            w.nFrames = le32(28);
            w.nRate = le32(12);
            break;
        }
        // Formats 5 to 7 are read high byte first, unlike the others.
        case 5: w = SWave{be32(0), 1, be32(8)}; break;
        case 6: w = SWave{be32(16), be32(8), be32(12)}; break;
        case 7: w = SWave{be32(28), be16(22), be32(24)}; break;
        case 8: w = SWave{le32(24), le16(2), le32(4)}; break;
        case 10: w = SWave{voice.attr.nLoopStart, le16(2), le32(4)}; break;
        // An unlisted format is not an error: the call succeeds with zero frames, channels and
        // rate, and the total time then comes out as 0.
        default: break;
    }
    *out = w;
    return ZVD_SOUND2_OK;
}

bool ChannelPlaysSheet(uint8_t const* sheet) {
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        // Sheets are compared by address, not content, so two tones with equal settings are still
        // told apart.
        if (Channels().Ch(ch)->nReqId != 0 && Channels().GetDataSheetAddr(ch) == sheet) {
            return true;
        }
    }
    return false;
}

bool ToneSounds(int32_t handle, void* header, int32_t tone) {
    uint8_t const* const sheet = CzvSound2BankInfo::GetVoiceDataSheet(header, tone);
    // A tone that waits in the queue counts as sounding. It has no channel yet, so the queue is
    // asked by handle and tone number.
    return (sheet != nullptr && ChannelPlaysSheet(sheet)) || Queue().GetQueNumForToneNo(handle, tone) > 0;
}

}  // namespace

int32_t zvSound2ToneGetVolHandle(int32_t handle, int32_t tone, float* dB) {
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    int32_t const r = VoiceOfHandle(handle, tone, &v);
    if (r != ZVD_SOUND2_OK) {
        return r;
    }
    // The out pointer is checked after the lookup, so an unknown bank or tone is reported in
    // preference to a null pointer.
    if (dB == nullptr) {
        return ZVD_SOUND2_NG;
    }
    *dB = v.sheet.fVol;
    return ZVD_SOUND2_OK;
}

int32_t zvSound2ToneGetVolID(int32_t bankId, int32_t tone, float* dB) {
    int32_t const handle = zvSound2BankSearchHandle(bankId);
    return handle < 0 ? handle : zvSound2ToneGetVolHandle(handle, tone, dB);
}

int32_t zvSound2ToneSetVolHandle(int32_t handle, int32_t tone, float dB) {
    void* header = nullptr;
    int32_t const found = HeaderOfHandle(handle, &header);
    if (found != ZVD_SOUND2_OK) {
        return found;
    }
    // The level is changed in the bank's header, where zvSound2ToneGetVolHandle reads it; no
    // channel is touched here.
    return CzvSound2BankInfo::SetVol(header, tone, dB) == ZVD_SOUND2_OK ? ZVD_SOUND2_OK
                                                                        : ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO;
}

int32_t zvSound2ToneSetVolID(int32_t bankId, int32_t tone, float dB) {
    int32_t const handle = zvSound2BankSearchHandle(bankId);
    return handle < 0 ? handle : zvSound2ToneSetVolHandle(handle, tone, dB);
}

int32_t zvSound2ToneGetChgrpHandle(int32_t handle, int32_t tone, int32_t* group) {
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    int32_t const r = VoiceOfHandle(handle, tone, &v);
    if (r != ZVD_SOUND2_OK) {
        return r;
    }
    if (group == nullptr) {
        return ZVD_SOUND2_NG;
    }
    *group = v.sheet.nVoiceGrp;
    return ZVD_SOUND2_OK;
}

int32_t zvSound2ToneGetChgrpID(int32_t bankId, int32_t tone, int32_t* group) {
    int32_t const handle = zvSound2BankSearchHandle(bankId);
    return handle < 0 ? handle : zvSound2ToneGetChgrpHandle(handle, tone, group);
}

int32_t zvSound2ToneGetUserParamHandle(int32_t handle, int32_t tone, int32_t user, int32_t* value) {
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    int32_t const r = VoiceOfHandle(handle, tone, &v);
    if (r != ZVD_SOUND2_OK) {
        return r;
    }
    if (value == nullptr || user < 0 || user > 3) {
        return ZVD_SOUND2_NG;
    }
    // Callers count from 0 while the fields count from 1, so user 0 reads nUser1.
    int32_t const users[4] = {v.sheet.nUser1, v.sheet.nUser2, v.sheet.nUser3, v.sheet.nUser4};
    *value = users[user];
    return ZVD_SOUND2_OK;
}

int32_t zvSound2ToneGetUserParamID(int32_t bankId, int32_t tone, int32_t user, int32_t* value) {
    int32_t const handle = zvSound2BankSearchHandle(bankId);
    return handle < 0 ? handle : zvSound2ToneGetUserParamHandle(handle, tone, user, value);
}

int32_t zvSound2ToneGetLinkInfoHandle(int32_t handle, int32_t tone, int32_t* count, int32_t* tones) {
    // The caller must provide room in tones for as many entries as the tone has links.
    if (count == nullptr || tones == nullptr) {
        return ZVD_SOUND2_NG;
    }
    void* header = nullptr;
    int32_t const found = HeaderOfHandle(handle, &header);
    if (found != ZVD_SOUND2_OK) {
        return found;
    }
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    if (VoiceOf(header, tone, &v) != ZVD_SOUND2_OK) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO;
    }
    *count = v.attr.nLinkNum;
    // Each tone names the next through nLinkNo, and a negative value means the tone that follows
    // it in the bank. Starting at tone 5 with two links, where 5 names none and 6 names 20, the
    // list is 6, 20; the starting tone is not included.
    int32_t t = tone;
    for (int32_t i = 0; i < v.attr.nLinkNum; ++i) {
        ZVS_SOUND2_BANK_VOICE_INFO link{};
        if (VoiceOf(header, t, &link) != ZVD_SOUND2_OK) {
            // By now the count and the earlier entries have been written, so the caller must not
            // use them after an error.
            return ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO;
        }
        t = link.sheet.nLinkNo >= 0 ? link.sheet.nLinkNo : t + 1;
        tones[i] = t;
    }
    return ZVD_SOUND2_OK;
}

int32_t zvSound2ToneGetLinkInfoID(int32_t bankId, int32_t tone, int32_t* count, int32_t* tones) {
    int32_t const handle = zvSound2BankSearchHandle(bankId);
    return handle < 0 ? handle : zvSound2ToneGetLinkInfoHandle(handle, tone, count, tones);
}

// This and the getters that follow return the value itself, so -1 means that the bank or tone was
// not found. The loop queries return 0 in that case, which cannot be told from a tone without a
// loop.
float zvSound2ToneGetCenterSpeakerHandle(int32_t handle, int32_t tone) {
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    return VoiceOfHandle(handle, tone, &v) == ZVD_SOUND2_OK ? v.sheet.fCenterBalance : -1.0f;
}
float zvSound2ToneGetCenterSpeakerID(int32_t bankId, int32_t tone) {
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    return VoiceOfID(bankId, tone, &v) == ZVD_SOUND2_OK ? v.sheet.fCenterBalance : -1.0f;
}
int32_t zvSound2ToneGet3DParamNoHandle(int32_t handle, int32_t tone) {
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    return VoiceOfHandle(handle, tone, &v) == ZVD_SOUND2_OK ? v.sheet.nType3D : -1;
}
int32_t zvSound2ToneGet3DParamNoID(int32_t bankId, int32_t tone) {
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    return VoiceOfID(bankId, tone, &v) == ZVD_SOUND2_OK ? v.sheet.nType3D : -1;
}
int32_t zvSound2ToneGetFileFormatHandle(int32_t handle, int32_t tone) {
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    return VoiceOfHandle(handle, tone, &v) == ZVD_SOUND2_OK ? v.attr.nFileFormat : -1;
}
int32_t zvSound2ToneGetFileFormatID(int32_t bankId, int32_t tone) {
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    return VoiceOfID(bankId, tone, &v) == ZVD_SOUND2_OK ? v.attr.nFileFormat : -1;
}
int32_t zvSound2ToneIsLoopHandle(int32_t handle, int32_t tone) {
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    return VoiceOfHandle(handle, tone, &v) == ZVD_SOUND2_OK && (v.attr.nAttrFlag & 1) != 0 ? 1 : 0;
}
int32_t zvSound2ToneIsLoopID(int32_t bankId, int32_t tone) {
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    return VoiceOfID(bankId, tone, &v) == ZVD_SOUND2_OK && (v.attr.nAttrFlag & 1) != 0 ? 1 : 0;
}

int32_t zvSound2ToneGetTotalSamplesHandle(int32_t handle, int32_t tone, uint32_t* frames) {
    SWave w{};
    int32_t const r = WaveOf(handle, tone, &w);
    if (r == ZVD_SOUND2_OK && frames != nullptr) {
        *frames = w.nFrames;
    }
    // A null pointer is reported only when the wave itself was found; otherwise the lookup's own
    // error goes back.
    return frames == nullptr && r == ZVD_SOUND2_OK ? ZVD_SOUND2_NG : r;
}

int32_t zvSound2ToneGetTotalSamplesID(int32_t bankId, int32_t tone, uint32_t* frames) {
    int32_t const handle = zvSound2BankSearchHandle(bankId);
    return handle < 0 ? handle : zvSound2ToneGetTotalSamplesHandle(handle, tone, frames);
}

// Frames times 1000 outgrows 32 bits after about 4.29 million frames, some 97 seconds at 44100 Hz,
// so the product is formed in 64. A rate of 0 gives 0 ms instead of a division by zero.
int32_t zvSound2ToneGetTotalTimeHandle(int32_t handle, int32_t tone, uint32_t* ms) {
    SWave w{};
    int32_t const r = WaveOf(handle, tone, &w);
    if (r != ZVD_SOUND2_OK) {
        return r;
    }
    if (ms == nullptr) {
        return ZVD_SOUND2_NG;
    }
    *ms = w.nRate == 0 ? 0 : static_cast<uint32_t>(static_cast<uint64_t>(w.nFrames) * 1000u / w.nRate);
    return ZVD_SOUND2_OK;
}

int32_t zvSound2ToneGetTotalTimeID(int32_t bankId, int32_t tone, uint32_t* ms) {
    int32_t const handle = zvSound2BankSearchHandle(bankId);
    return handle < 0 ? handle : zvSound2ToneGetTotalTimeHandle(handle, tone, ms);
}

int32_t zvSound2ToneIsPlaying(int32_t bankId, int32_t tone) {
    int32_t handle = -1;
    void* header = nullptr;
    if (HeaderOfID(bankId, &handle, &header) != ZVD_SOUND2_OK) {
        return 0;
    }
    return ToneSounds(handle, header, tone) ? 1 : 0;
}

int32_t zvSound2ToneLinkIsPlaying(int32_t bankId, int32_t tone) {
    int32_t handle = -1;
    void* header = nullptr;
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    // An unknown bank or tone gives 0, and so does a tone without links, even if it is sounding
    // itself.
    if (HeaderOfID(bankId, &handle, &header) != ZVD_SOUND2_OK || VoiceOf(header, tone, &v) != ZVD_SOUND2_OK ||
        v.attr.nLinkNum <= 0) {
        return 0;
    }
    int32_t t = tone;
    for (int32_t i = 0; i < v.attr.nLinkNum; ++i) {
        if (ToneSounds(handle, header, t)) {
            return 1;
        }
        ZVS_SOUND2_BANK_VOICE_INFO link{};
        if (VoiceOf(header, t, &link) != ZVD_SOUND2_OK) {
            return 0;
        }
        t = link.sheet.nLinkNo >= 0 ? link.sheet.nLinkNo : t + 1;
    }
    return 0;
}

int32_t zvSound2ToneBankIsPlaying(int32_t bankId) {
    int32_t handle = -1;
    void* header = nullptr;
    if (HeaderOfID(bankId, &handle, &header) != ZVD_SOUND2_OK) {
        return 0;
    }
    // One question to the queue covers all tones of the bank, so the much longer search below is
    // skipped when a link is waiting.
    if (Queue().GetQueNumForBankId(bankId) > 0) {
        return 1;
    }
    // Each tone costs a pass over all channels, so a large bank that is silent is the slowest
    // case.
    for (int32_t t = 0; t < CzvSound2BankInfo::GetToneNum(header); ++t) {
        uint8_t const* const sheet = CzvSound2BankInfo::GetVoiceDataSheet(header, t);
        if (sheet == nullptr) {
            return 0;
        }
        if (ChannelPlaysSheet(sheet)) {
            return 1;
        }
    }
    return 0;
}

int32_t zvSound2ToneWaveIsPlayingHandle(int32_t handle, int32_t tone) {
    ZVS_SOUND2_BANK_VOICE_INFO v{};
    if (VoiceOfHandle(handle, tone, &v) != ZVD_SOUND2_OK) {
        return 0;
    }
    for (int32_t ch = 0; ch < kChNum; ++ch) {
        ZVS_SOUND2_VOICE_CH_PARAM const& c = *Channels().Ch(ch);
        // Several tones can share one wave, so bank id and wave offset are compared instead of the
        // tone number: another tone playing the same data counts too.
        if (c.nReqId != 0 && c.nAttrAddr != nullptr && c.sVoice.attr.nBankId == v.attr.nBankId &&
            c.sVoice.attr.nBankOffset == v.attr.nBankOffset) {
            return 1;
        }
    }
    return Queue().GetQueNumForWave(handle, v.attr.nBankOffset) > 0 ? 1 : 0;
}

int32_t zvSound2ToneWaveIsPlayingID(int32_t bankId, int32_t tone) {
    int32_t const handle = zvSound2BankSearchHandle(bankId);
    // An unknown bank counts as silent here, and the search's error code is not passed on.
    return handle < 0 ? 0 : zvSound2ToneWaveIsPlayingHandle(handle, tone);
}

// ---- banks ----

int32_t zvSound2BankRegister(void* image, size_t size, int32_t* handle) { return Banks().Register(image, size, handle); }
int32_t zvSound2BankPush(void* image, size_t size, int32_t* handle) { return Banks().Push(image, size, handle); }
int32_t zvSound2SplitBankRegister(void* header, size_t headerSize, void const* body, size_t bodySize, int32_t* handle) {
    return Banks().RegisterSplit(header, headerSize, body, bodySize, handle);
}
int32_t zvSound2SplitBankPush(void* header, size_t headerSize, void const* body, size_t bodySize, int32_t* handle) {
    return Banks().PushSplit(header, headerSize, body, bodySize, handle);
}

int32_t zvSound2BankFree(int32_t handle) {
    // The voices are cut, not faded: a fading voice would go on reading wave bytes that the caller
    // may free after this call. The bank's waiting links are dropped in the same step, and only
    // then is the bank released.
    KeyBankOff(handle, false);
    return Banks().Release(handle);
}

int32_t zvSound2BankPop() {
    int32_t const cursor = Banks().GetPopHandle();
    // The cursor is one past the bank to be popped, so 3 means handle 2. With 0 or less there is
    // nothing to silence, and Pop alone decides the result.
    if (cursor > 0) {
        KeyBankOff(cursor - 1, false);
    }
    return Banks().Pop();
}

int32_t zvSound2BankFreeAll() {
    if (st_pSystem == nullptr) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    // As with a single bank, the voices have to end before their wave data is let go.
    zvSound2KeyAllOffNonRelease();
    return Banks().ReleaseAll();
}

int32_t zvSound2BankGetState(int32_t handle, int32_t* state) { return Banks().GetState(handle, state); }
int32_t zvSound2BankGetID(int32_t handle, int32_t* id) { return Banks().GetID(handle, id); }
// Negative results are error codes, which is why the forms that take a bank id test for less than
// 0 and mostly pass the value on.
int32_t zvSound2BankSearchHandle(int32_t bankId) {
    return st_pSystem != nullptr ? Banks().SearchHandle(bankId) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}
int32_t zvSound2BankGetRegisteredNum() { return Banks().GetRegisteredNum(); }
int32_t zvSound2BankGetMax() { return ZVD_SOUND2_BANK_HANDLE_NUM; }
int32_t zvSound2BankGetToneMax() { return ZVD_SOUND2_BANK_TONE_MAX; }

// The string queries take everything from the caller's image and size and use neither file-wide
// pointer, so they do not depend on start-up.
int32_t zvSound2ToneStringGetBankID(void const* image, size_t size) {
    return CzvSound2ToneStringInfo::GetBankID(image, size);
}
int32_t zvSound2ToneStringGetToneNum(void const* image, size_t size) {
    return CzvSound2ToneStringInfo::GetToneNum(image, size);
}
char const* zvSound2ToneStringGetBankName(void const* image, size_t size) {
    return CzvSound2ToneStringInfo::GetBankName(image, size);
}
char const* zvSound2ToneStringGetToneName(void const* image, size_t size, int32_t tone) {
    return CzvSound2ToneStringInfo::GetToneName(image, size, tone);
}
char const* zvSound2ToneStringGetWaveName(void const* image, size_t size, int32_t tone) {
    return CzvSound2ToneStringInfo::GetWaveName(image, size, tone);
}
int32_t zvSound2BankStringGetBankNum(void const* list, size_t size) {
    return CzvSound2BankStringInfo::GetBankNum(list, size);
}
int32_t zvSound2BankStringGetBankID(void const* list, size_t size, int32_t index) {
    return CzvSound2BankStringInfo::GetBankID(list, size, index);
}
char const* zvSound2BankStringGetBankNameIndex(void const* list, size_t size, int32_t index) {
    return CzvSound2BankStringInfo::GetBankNameIndex(list, size, index);
}
char const* zvSound2BankStringGetBankNameID(void const* list, size_t size, int32_t bankId) {
    return CzvSound2BankStringInfo::GetBankNameID(list, size, bankId);
}
