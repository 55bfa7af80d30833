/*
 * Declares the calls a game makes into the sound runtime: start-up and tick, configuration, banks,
 * keying tones on and steering the voices that result. Two kinds of number carry the work from
 * call to call. Registering a bank writes a handle, which the Handle forms take, while the ID
 * forms name the bank by its bank id. Keying a tone on writes a request id, which the calls that
 * set, query or stop a single voice take. Calls returning int32_t mostly hand their results back
 * through pointers, while a few getters return the value itself.
 */
#pragma once

#include "zvSound2/common/CzvSound2Comp.h"
#include "zvSound2/common/zvSound2Common.h"
#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2Math.h"

#include <cstddef>
#include <cstdint>

// Forward declarations are enough because only pointers to these two classes appear here; code
// that calls their members needs the full definitions.
class CzvSound2System;
class zvSnd2;

// The caller's record for a key-on with parameters.
struct ZVS_SOUND2_TONE_KEYON_PARAM {
    // The members have no default values, so a local record starts with indeterminate contents.
    // Run it through zvSound2InitKeyOnParam before changing single fields.
    float fVol;        // program volume
    float fPan;        // degrees
    // 100 cents make a semitone and 1200 an octave.
    int32_t nPitch;    // cents
    float fFxDecibel;  // dB
    float fLowPass;
    float fHighPass;
    // Must stay signed, since -1 is the marker for no override.
    int32_t nChGroup;  // voice group; -1 = the tone's own
};

// Start-up, tick and shutdown. The image is the contents of "config.bin"; its values are copied.
int32_t zvSound2Init(void const* config, size_t size);
// Unlike config, dependent comes without a size, so the signature gives no bound to check it
// against.
int32_t zvSound2InitEx(void const* config, size_t size, void const* dependent);
// The step is unsigned: a negative time difference passed by mistake turns into a huge one, -1
// becoming 4294967295 ms.
int32_t zvSound2Main(uint32_t ms);
int32_t zvSound2Quit();
// Makes the next start-up mix without an output device (tests and benchmarks render periods themselves).
void _zvSound2SetOfflineMixing(bool offline);

int32_t zvSound2SetConfig(void const* config, size_t size);
// Takes no length, unlike the binary form, so the text has to be zero-terminated.
int32_t zvSound2DebugSetConfigText(char const* text);
int32_t zvSound2GetConfigBusNum();
int32_t zvSound2GetConfigFxBusNum();
int32_t zvSound2GetConfigFxTypeNum();
int32_t zvSound2GetConfigOutputModeNum();
int32_t zvSound2GetConfigCompNum();
int32_t zvSound2GetConfigMicNum();

int32_t zvSound2SetMasterVolume(float volume);
float zvSound2GetMasterVolume();
int32_t zvSound2SetOutputMode(int32_t mode);
int32_t zvSound2GetOutputMode();
// The global pause takes no id; zvSound2VoiceSetPauseOn is the one aimed at a single voice.
int32_t zvSound2SetPauseOn();
int32_t zvSound2SetPauseOff();
int32_t zvSound2IsPaused();
int32_t zvSound2SetPauseFlagIgnore(int32_t flag);
int32_t zvSound2CompSetEnable();
int32_t zvSound2CompSetDisable();
int32_t zvSound2MicSetEnable();
int32_t zvSound2MicSetDisable();
int32_t zvSound2CompGetInfo(int32_t number, ZVS_SOUND2_COMP_INFO* info);
// The level is the return value itself, so there is no separate status to check; 0 dB is also an
// ordinary level.
float zvSound2CompGetInputBusDecibel(int32_t bus);

CzvSound2System* _zvSound2GetCzvSound2System();
zvSnd2* _zvSound2GetzvSnd2();

// Key-on family; the new request id is written through the last argument.
int32_t zvSound2InitKeyOnParam(ZVS_SOUND2_TONE_KEYON_PARAM* param);
// The shortest form names only the bank and the tone. The Set forms add volume, pan and pitch, the
// Chgrp forms add a voice group, and the Param forms take all of these in one record together with
// the FX level and the filters.
int32_t zvSound2KeyOnHandle(int32_t handle, int32_t tone, uint32_t* id);
int32_t zvSound2KeySetOnHandle(int32_t handle, int32_t tone, float vol, float pan, int32_t pitch, uint32_t* id);
int32_t zvSound2KeyOnHandleChgrp(int32_t handle, int32_t tone, int32_t group, uint32_t* id);
// Handle, tone and group are neighbours of the same type, so swapped arguments still compile. The
// group comes before the volume, unlike in the record, where it is last.
int32_t zvSound2KeySetOnHandleChgrp(int32_t handle, int32_t tone, int32_t group, float vol, float pan, int32_t pitch,
                                    uint32_t* id);
int32_t zvSound2KeySetParamOnHandle(int32_t handle, int32_t tone, ZVS_SOUND2_TONE_KEYON_PARAM const* param,
                                    uint32_t* id);
// The bank id takes the place and type of the handle in the forms above, so the compiler can't
// catch one passed for the other. zvSound2BankSearchHandle leads from a bank id to a handle.
int32_t zvSound2KeyOnID(int32_t bankId, int32_t tone, uint32_t* id);
int32_t zvSound2KeySetOnID(int32_t bankId, int32_t tone, float vol, float pan, int32_t pitch, uint32_t* id);
int32_t zvSound2KeyOnIDChgrp(int32_t bankId, int32_t tone, int32_t group, uint32_t* id);
int32_t zvSound2KeySetOnIDChgrp(int32_t bankId, int32_t tone, int32_t group, float vol, float pan, int32_t pitch,
                                uint32_t* id);
int32_t zvSound2KeySetParamOnID(int32_t bankId, int32_t tone, ZVS_SOUND2_TONE_KEYON_PARAM const* param, uint32_t* id);
// Spells out the values of the key-on record as separate arguments and adds the listener and
// emitter. Six floats are passed by position, so their order needs care.
int32_t _zvSound2_3DKeyOnHandleBase(int32_t handle, int32_t tone, int32_t group, float vol, float pan, int32_t pitch,
                                    float fxDecibel, float lowPass, float highPass,
                                    ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter,
                                    uint32_t* id);
int32_t _zvSound2_3DKeyOnIDBase(int32_t bankId, int32_t tone, int32_t group, float vol, float pan, int32_t pitch,
                                float fxDecibel, float lowPass, float highPass, ZVS_SOUND2_3D_LISTENER const* listener,
                                ZVS_SOUND2_3D_EMITTER const* emitter, uint32_t* id);

int32_t zvSound2KeyOff(uint32_t id);
int32_t zvSound2KeyOffNonRelease(uint32_t id);
// Picks voices by bank instead of by request, so the caller needs no list of the ids it was given.
int32_t zvSound2KeyBankOffHandle(int32_t handle);
int32_t zvSound2KeyBankOffID(int32_t bankId);
int32_t zvSound2KeyGroupOff(int32_t group);
int32_t zvSound2KeyAllOff();
int32_t zvSound2KeyAllOffNonRelease();

int32_t zvSound2SetVolume(uint32_t id, float volume);
// Takes dB, where 0 leaves the amplitude as it is and -20 is a tenth of it. Don't pass a value
// meant for zvSound2SetVolume, which is a separate scale.
int32_t zvSound2SetDecibel(uint32_t id, float dB);
int32_t zvSound2SetPan(uint32_t id, float pan);
int32_t zvSound2SetPitch(uint32_t id, int32_t cents);
int32_t zvSound2SetFxVolDecibel(uint32_t id, float dB);
int32_t zvSound2SetFxVolume(uint32_t id, float volume);
int32_t zvSound2SetLowPassFilter(uint32_t id, float value);
int32_t zvSound2SetHighPassFilter(uint32_t id, float value);
int32_t zvSound2SetVolPanPitch(uint32_t id, float volume, float pan, int32_t cents);
// Same argument types and order as zvSound2SetVolPanPitch, but the first value is in dB, so a
// mix-up compiles unnoticed.
int32_t zvSound2SetDecibelPanPitch(uint32_t id, float dB, float pan, int32_t cents);
int32_t zvSound2SetVolPanPitchFxDecibel(uint32_t id, float volume, float pan, int32_t cents, float fxDecibel);
int32_t _zvSound2_3DSetUpdateBase(uint32_t id, float volume, float pan, int32_t cents, float fxDecibel,
                                  ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter);
int32_t _zvSound2_3DSetDecibelUpdateBase(uint32_t id, float dB, float pan, int32_t cents, float fxDecibel,
                                         ZVS_SOUND2_3D_LISTENER const* listener,
                                         ZVS_SOUND2_3D_EMITTER const* emitter);

// The value goes through out and the return is the status, so a failure can be told from any float
// the voice may hold.
int32_t zvSound2GetProgVolume(uint32_t id, float* out);
int32_t zvSound2GetProgDecibel(uint32_t id, float* out);
int32_t zvSound2GetProgPan(uint32_t id, float* out);
int32_t zvSound2GetProgPitch(uint32_t id, int32_t* out);
int32_t zvSound2GetProgFxVolDecibel(uint32_t id, float* out);
int32_t zvSound2GetProgFxVolume(uint32_t id, float* out);
int32_t zvSound2GetProgLowPassFilter(uint32_t id, float* out);
int32_t zvSound2GetProgHighPassFilter(uint32_t id, float* out);

int32_t zvSound2VoiceSetPauseOn(uint32_t id);
int32_t zvSound2VoiceSetPauseOff(uint32_t id);
int32_t zvSound2SetLoopCancel(uint32_t id);
int32_t zvSound2VoiceIsPlaying(uint32_t id);
int32_t zvSound2VoiceIsFinished(uint32_t id);
int32_t zvSound2VoiceIsRelease(uint32_t id);
int32_t zvSound2VoiceIsLoop(uint32_t id);
int32_t zvSound2VoiceIsPaused(uint32_t id);
int32_t zvSound2VoiceGetChgrp(uint32_t id, int32_t tone, int32_t* group);

int32_t zvSound2VoiceGetChNum();
// From here on voices are addressed by channel number, not by request id. _zvSound2GetRequestId
// leads from a channel to the id that the voice calls take.
int32_t zvSound2VoiceGetState(int32_t ch, int32_t* state);
uint32_t _zvSound2GetRequestId(int32_t ch);
int32_t _zvSound2SetVoiceChMask(int32_t ch);
// Takes the channel through a non-const pointer, so the variable passed in may be changed by the
// call; the other two mask calls take it by value.
int32_t _zvSound2SetVoiceChMaskOne(int32_t* ch);
int32_t _zvSound2SetVoiceChUnmask(int32_t ch);

// Tone queries of a registered bank, by handle or by bank id.
int32_t zvSound2ToneGetVolHandle(int32_t handle, int32_t tone, float* dB);
int32_t zvSound2ToneGetVolID(int32_t bankId, int32_t tone, float* dB);
int32_t zvSound2ToneSetVolHandle(int32_t handle, int32_t tone, float dB);
int32_t zvSound2ToneSetVolID(int32_t bankId, int32_t tone, float dB);
int32_t zvSound2ToneGetChgrpHandle(int32_t handle, int32_t tone, int32_t* group);
int32_t zvSound2ToneGetChgrpID(int32_t bankId, int32_t tone, int32_t* group);
int32_t zvSound2ToneGetUserParamHandle(int32_t handle, int32_t tone, int32_t user, int32_t* value);
int32_t zvSound2ToneGetUserParamID(int32_t bankId, int32_t tone, int32_t user, int32_t* value);
// No capacity is passed for tones, so the call can't know how much room there is; the caller has
// to provide enough for the links of the tone.
int32_t zvSound2ToneGetLinkInfoHandle(int32_t handle, int32_t tone, int32_t* count, int32_t* tones);
int32_t zvSound2ToneGetLinkInfoID(int32_t bankId, int32_t tone, int32_t* count, int32_t* tones);
float zvSound2ToneGetCenterSpeakerHandle(int32_t handle, int32_t tone);
float zvSound2ToneGetCenterSpeakerID(int32_t bankId, int32_t tone);
int32_t zvSound2ToneGet3DParamNoHandle(int32_t handle, int32_t tone);
int32_t zvSound2ToneGet3DParamNoID(int32_t bankId, int32_t tone);
int32_t zvSound2ToneGetFileFormatHandle(int32_t handle, int32_t tone);
int32_t zvSound2ToneGetFileFormatID(int32_t bankId, int32_t tone);
int32_t zvSound2ToneIsLoopHandle(int32_t handle, int32_t tone);
int32_t zvSound2ToneIsLoopID(int32_t bankId, int32_t tone);
// Counts frames, one frame holding a sample for each channel: 48000 stereo frames are 96000 single
// samples. The wave sizes and loop points in the bank are bytes instead.
int32_t zvSound2ToneGetTotalSamplesHandle(int32_t handle, int32_t tone, uint32_t* frames);
int32_t zvSound2ToneGetTotalSamplesID(int32_t bankId, int32_t tone, uint32_t* frames);
int32_t zvSound2ToneGetTotalTimeHandle(int32_t handle, int32_t tone, uint32_t* ms);
int32_t zvSound2ToneGetTotalTimeID(int32_t bankId, int32_t tone, uint32_t* ms);
int32_t zvSound2ToneIsPlaying(int32_t bankId, int32_t tone);
int32_t zvSound2ToneLinkIsPlaying(int32_t bankId, int32_t tone);
int32_t zvSound2ToneBankIsPlaying(int32_t bankId);
int32_t zvSound2ToneWaveIsPlayingHandle(int32_t handle, int32_t tone);
int32_t zvSound2ToneWaveIsPlayingID(int32_t bankId, int32_t tone);

// Banks: whole images, or header part and body apart; the push forms stack them.
int32_t zvSound2BankRegister(void* image, size_t size, int32_t* handle);
int32_t zvSound2BankPush(void* image, size_t size, int32_t* handle);
// The split is the one the bank header describes: with nHdSize 1000 and nBdSize 5000, the header
// part is 1000 bytes and the body 5000. The header pointer is non-const, so don't pass read-only
// memory for it.
int32_t zvSound2SplitBankRegister(void* header, size_t headerSize, void const* body, size_t bodySize, int32_t* handle);
int32_t zvSound2SplitBankPush(void* header, size_t headerSize, void const* body, size_t bodySize, int32_t* handle);
int32_t zvSound2BankFree(int32_t handle);
// Takes no handle: the order of the pushes decides which bank goes, so pushes and pops have to
// nest.
int32_t zvSound2BankPop();
int32_t zvSound2BankFreeAll();
int32_t zvSound2BankGetState(int32_t handle, int32_t* state);
int32_t zvSound2BankGetID(int32_t handle, int32_t* id);
int32_t zvSound2BankSearchHandle(int32_t bankId);
int32_t zvSound2BankGetRegisteredNum();
int32_t zvSound2BankGetMax();
int32_t zvSound2BankGetToneMax();

// Name readers over images the caller loaded.
int32_t zvSound2ToneStringGetBankID(void const* image, size_t size);
// The readers take an image and its size instead of a handle, so they don't depend on a bank being
// registered.
int32_t zvSound2ToneStringGetToneNum(void const* image, size_t size);
char const* zvSound2ToneStringGetBankName(void const* image, size_t size);
char const* zvSound2ToneStringGetToneName(void const* image, size_t size, int32_t tone);
char const* zvSound2ToneStringGetWaveName(void const* image, size_t size, int32_t tone);
int32_t zvSound2BankStringGetBankNum(void const* list, size_t size);
// index is a place in the list and the result is a bank id; the two name readers below differ in
// which of these numbers they expect.
int32_t zvSound2BankStringGetBankID(void const* list, size_t size, int32_t index);
char const* zvSound2BankStringGetBankNameIndex(void const* list, size_t size, int32_t index);
char const* zvSound2BankStringGetBankNameID(void const* list, size_t size, int32_t bankId);
