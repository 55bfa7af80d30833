#pragma once

#include "xarnCore/common/xarnCoreDefs.h"

#include <cstdint>

// The mixer core's interface: a fixed pool of 192 voices, 8 buses, 10 FX buses, the codec and
// effect registries and a real-time mixer thread that plays everything in 5.1 through the output
// driver library. Voice numbers come from xarnCoreAcquireVoice; bus numbers are 0-7, FX-bus
// numbers 0-9 and effect slots 0-3. Status results are XARNC_OK or an XARNC_ERROR code.
//
// Callers on any thread may change voices while the mixer runs: a change is heard from the next
// period (5.33 ms). Only the taking of a voice is locked. Callbacks run on the mixer thread.

void xarnCoreSetHeapAllocFunc(XARN_HEAP_ALLOC_FUNC func);
void xarnCoreSetHeapFreeFunc(XARN_HEAP_FREE_FUNC func);
XARN_HEAP_ALLOC_FUNC xarnCoreGetHeapAllocFunc();
XARN_HEAP_FREE_FUNC xarnCoreGetHeapFreeFunc();
void* xarnCoreHeapAllocAlign(uint32_t align, uint32_t size);
void xarnCoreHeapFree(void* p);

// Starts the core with its output device ("./zqAdrv.dll"); true also when already running. The
// dependent data is a platform record that this platform does not read.
bool xarnCoreInitEx(void const* pDependentData);
bool xarnCoreInit();
// Stops the mixer thread and gives everything back; false when the core was not running.
bool xarnCoreQuit();
// Silences a running core for a process that ends without its shutdown: the mixer thread stops
// and the device's output closes; nothing is freed. Nothing happens when no device runs.
void xarnCoreStopOutput();
// The core without its device: nothing mixes until xarnCoreRenderPeriod is called. Tests and
// benchmarks use it to drive the mixer period by period.
bool xarnCoreInitOffline();
// One period (mix and voice post-processing) of a core started with xarnCoreInitOffline.
void xarnCoreRenderPeriod();

int32_t xarnCoreAcquireVoice();
int32_t xarnCoreReleaseVoice(int32_t v);
int32_t xarnCoreVoiceSubmitBuffer(int32_t v, uint32_t codec, void const* header, uint32_t headerSize,
                                  void const* body, uint32_t bodySize);
int32_t xarnCoreVoiceSubmitStreamBuffer(int32_t v, uint32_t codec, void const* header, uint32_t headerSize,
                                        void* body, uint32_t bodySize);
void xarnCoreVoicePlay(int32_t v);
void xarnCoreVoiceStop(int32_t v);
void xarnCoreVoicePause(int32_t v, bool pause);
bool xarnCoreVoiceIsPlaying(int32_t v);
bool xarnCoreVoiceIsPaused(int32_t v);
bool xarnCoreVoiceIsFinished(int32_t v);
bool xarnCoreVoiceIsReleased(int32_t v, uint32_t uniqueID);
uint32_t xarnCoreVoiceGetUniqueID(int32_t v);
uint32_t xarnCoreVoiceGetPlaySamples(int32_t v);
uint32_t xarnCoreVoiceGetPlayTime(int32_t v);  // milliseconds
void xarnCoreVoiceSetVolume(int32_t v, float volume);
float xarnCoreVoiceGetVolume(int32_t v);
void xarnCoreVoiceSetFxVolume(int32_t v, float volume);
void xarnCoreVoiceSetFxBus(int32_t v, int32_t fxBus);
void xarnCoreVoiceSetBus(int32_t v, int32_t bus);
int32_t xarnCoreVoiceGetBus(int32_t v);
void xarnCoreVoiceSetPitch(int32_t v, float pitch);
float xarnCoreVoiceGetPitch(int32_t v);
void xarnCoreVoiceSetSpeakerVolume(int32_t v, float const* volumes, int32_t count);
void xarnCoreVoiceSetSpeakerVolumeChannel(int32_t v, float const* volumes, int32_t count, int32_t channel);
void xarnCoreVoiceSetSpeakerVolumeSingle(int32_t v, float volume, int32_t speaker, int32_t channel);
void xarnCoreVoiceSetRemoteSpeakerVolume(int32_t v, float const* volumes, int32_t count);
void xarnCoreVoiceSetRemoteSpeakerVolumeSingle(int32_t v, float volume, int32_t remote);
void xarnCoreVoiceSetFx(int32_t v, int32_t slot, uint32_t fxID, void* param);
void xarnCoreVoiceClearFx(int32_t v);
void xarnCoreVoiceSetCallback(int32_t v, XARN_VOICE_CALLBACK func, void* arg);
void xarnCoreVoiceSetFinishCallback(int32_t v, XARN_VOICE_CALLBACK func, void* arg);
void xarnCoreVoiceSetLoopCallback(int32_t v, XARN_VOICE_CALLBACK func, void* arg);
void xarnCoreVoiceGetCallback(int32_t v, XARN_VOICE_CALLBACK* func, void** arg);
void xarnCoreVoiceGetFinishCallback(int32_t v, XARN_VOICE_CALLBACK* func, void** arg);
void xarnCoreVoiceGetLoopCallback(int32_t v, XARN_VOICE_CALLBACK* func, void** arg);
void xarnCoreVoiceSetBgm(int32_t v, bool bgm);
uint32_t xarnCoreVoiceGetWritableStreamDataSize(int32_t v);
uint32_t xarnCoreVoiceAddStreamData(int32_t v, void const* data, uint32_t size, uint32_t flag);

void xarnCoreBusSetVolume(int32_t b, float volume);
float xarnCoreBusGetVolume(int32_t b);
void xarnCoreSetMasterVolume(float volume);
float xarnCoreGetMasterVolume();
void xarnCoreBusSetBus(int32_t b, int32_t target);
int32_t xarnCoreBusGetBus(int32_t b);
void xarnCoreBusSetFx(int32_t b, int32_t slot, uint32_t fxID, void* param);
void xarnCoreBusClearFx(int32_t b);
void xarnCoreFxBusSetFx(int32_t fb, int32_t slot, uint32_t fxID, void* param);
void xarnCoreFxBusClearFx(int32_t fb);
void xarnCoreFxBusSetVolume(int32_t fb, float volume);
void xarnCoreFxBusAssignFx(int32_t fb, int32_t fxNo);
bool xarnCoreFxCreate(int32_t fxNo, uint32_t fxID, void const* setting);
void xarnCoreFxDestroy(int32_t fxNo);
bool xarnCoreFxChangeParam(int32_t fxNo, void const* setting);
bool xarnCoreFxIsCreated(int32_t fxNo);

uint32_t xarnCoreRegisterCodec(XARN_CODEC_INFO const* info);
uint32_t xarnCoreRegisterFx(XARN_FX_INFO const* info);

float* xarnCoreGetMasterBuffer();
void xarnCoreSetFrameCallback(XARN_FRAME_CALLBACK func, void* arg);
void xarnCoreGetFrameCallback(XARN_FRAME_CALLBACK* func, void** arg);

uint32_t xarnCoreGetFrameCount();
uint32_t xarnCoreGetProcessTime();         // microseconds
uint32_t xarnCoreGetProcessTimeAverage();  // microseconds, over the last 46 periods
uint32_t xarnCoreGetProcessTimeMax();      // microseconds, over the last 46 periods
uint32_t xarnCoreGetDroppedVoiceCnt();
uint32_t xarnCoreGetAcquiredVoiceCnt();
uint32_t xarnCoreGetDropFrameCount();  // always 0: dropped periods are not counted
int32_t xarnCoreGetNumVoices();
int32_t xarnCoreGetNumBuses();
int32_t xarnCoreGetNumSpeakers();
void xarnCoreSetNumSpeakers(int32_t n);
