#pragma once

#include "audio/clAudio.h"
#include "audio/clAudioManage.h"
#include "common/clVector3f.h"

#include <cstdint>

// The game's sound calls. Each reaches the sound front (nsAudio::clAudio) through its singleton;
// without a started front every call does nothing and answers 0, false or
// ZVD_SOUND2_ERROR_NOT_INITIALIZED. Indices outside their family are refused. Main thread only.
namespace nsAudio {

// The operator's volume levels (0..15).
int32_t SNDSetBgmVolume(int level);
int32_t SNDSetSeVolume(int level);
int32_t SNDSetEngineVolume(int level);
int32_t SNDSetVoiceVolume(int level);
int32_t SNDSetMasterVolume(int level, bool apply);
int32_t SNDSetAttractVolume(int level, bool apply);
int32_t SNDSwitchVolumeType(emVolumeType type);
bool SNDLoadVolumeCSVData();
// True when the effects level or the game volume is 0: the coin counter then plays the quiet credit.
bool SNDIsPlayCoinZeroVolume();

// The 3-D listener.
void SNDListenerSetPos(float x, float y, float z);
void SNDListenerSetPos(clVector3f const& position);
void SNDListenerSetVel(float x, float y, float z);
void SNDListenerSetVel(clVector3f const& velocity);
void SNDListenerSetOri(float fx, float fy, float fz, float ux, float uy, float uz);
void SNDListenerSetOri(clVector3f const& front, clVector3f const& up);
void SNDListenerResetParam();

// Engine slots 0..7 (the forms without a slot act on all eight).
int SNDEngineInitialize(int slot, int carKind, int unused);
int SNDEnginePlay(int slot);
int SNDEnginePlay();
void SNDEngineStop(int slot);
void SNDEngineStop();
void SNDEngineRelease(int slot);
void SNDEngineRelease();
bool SNDEngineSetRpm(int slot, int rpm);
void SNDEngineShiftUp(int slot);
void SNDEngineShiftDown(int slot);
void SNDEngineAccelOn(int slot);
void SNDEngineAccelOff(int slot);
int SNDEngineGetAccelState(int slot);
int SNDGetAccelState(int slot);
bool SNDEngineSetVolPer(int slot, float factor);
bool SNDEngineSetVolPer(float factor);
bool SNDEngineSetPos(int slot, float x, float y, float z);
bool SNDEngineSetPos(int slot, clVector3f const& position);
bool SNDEngineSetVel(int slot, float x, float y, float z);
bool SNDEngineSetVel(int slot, clVector3f const& velocity);

// Car loops by type.
void SNDLoopInitialize(int, int, int);
void SNDLoopPlay(emCarSoundType loop);
int SNDLoopStop(emCarSoundType loop);
bool SNDLoopIsPlaying(emCarSoundType loop);
void SNDLoopRelease();
bool SNDLoopSetFrequency(emCarSoundType loop, int offset);
bool SNDLoopSetVolPer(emCarSoundType loop, float factor);
void SNDLoopSetVolPer(float factor);  // loops 0..8
void SNDLoopSetDefaultVolPer();
bool SNDLoopSetPos(emCarSoundType loop, float x, float y, float z);
bool SNDLoopSetPos(emCarSoundType loop, clVector3f const& position);
bool SNDLoopSetVel(emCarSoundType loop, float x, float y, float z);
bool SNDLoopSetVel(emCarSoundType loop, clVector3f const& velocity);

// Car loops by name: play, stop, frequency offset (Hz), volume factor.
#define SND_LOOP_BY_NAME(Name)         \
    void SNDPlay##Name();              \
    int SNDStop##Name();               \
    bool SNDFrequency##Name(int offset); \
    bool SNDVolume##Name(float factor);
SND_LOOP_BY_NAME(Air)
SND_LOOP_BY_NAME(Turbin)
SND_LOOP_BY_NAME(Roter)
SND_LOOP_BY_NAME(Brake)
SND_LOOP_BY_NAME(Slip)
SND_LOOP_BY_NAME(WheelSpin)
SND_LOOP_BY_NAME(RubCar)
SND_LOOP_BY_NAME(Spark)
SND_LOOP_BY_NAME(Wall)
SND_LOOP_BY_NAME(Nitro1)
SND_LOOP_BY_NAME(Nitro2)
SND_LOOP_BY_NAME(Nitro3)
SND_LOOP_BY_NAME(Nitro4)
SND_LOOP_BY_NAME(Nitro5)
SND_LOOP_BY_NAME(RoadConcrete)
SND_LOOP_BY_NAME(RoadLeaf)
SND_LOOP_BY_NAME(RoadIron)
SND_LOOP_BY_NAME(RoadSnow)
#undef SND_LOOP_BY_NAME

// Road and nitro loops through their tables; a type without a row is refused.
void SNDPlayRoad(emRoadType road);
int SNDStopRoad(emRoadType road);
bool SNDFrequencyRoad(emRoadType road, int offset);
bool SNDVolumeRoad(emRoadType road, float factor);
void SNDPlayNitro(emNitroType nitro);
int SNDStopNitro(emNitroType nitro);
bool SNDFrequencyNitro(emNitroType nitro, int offset);
bool SNDVolumeNitro(emNitroType nitro, float factor);

// One row of a dispatch table: the play, stop, frequency and volume calls of one loop.
struct stLoopFuncs {
    void (*play)();
    int (*stop)();
    bool (*frequency)(int);
    bool (*volume)(float);
};
extern stLoopFuncs const g_road_func_list[4];
extern stLoopFuncs const g_nitro_func_list[5];

// One-shots 0..216: the request id of the new voice, 0 when refused.
uint32_t SNDOneshotPlay(emOneshotType id);
uint32_t SNDOneshotPlay(emOneshotType id, float volume, int offset);
int SNDOneshotStop(emOneshotType id);
bool SNDOneshotIsPlaying(emOneshotType id);
bool SNDOneshotSetFrequency(emOneshotType id, int offset);
bool SNDOneshotSetVolPer(emOneshotType id, float factor);
bool SNDOneshotSetPos(emOneshotType id, float x, float y, float z);

// "Other" sound slots 0..7.
void SNDOtherInitialize();
void SNDOtherPlay(emOtherType slot);
void SNDOtherStop(emOtherType slot);
bool SNDOtherIsPlaying(emOtherType slot);
void SNDOtherRelease();
bool SNDOtherSetVolPer(emOtherType slot, float factor);
bool SNDOtherSetFrequency(emOtherType slot, int offset);
bool SNDOtherSetPos(emOtherType slot, float x, float y, float z);
bool SNDOtherSetPos(emOtherType slot, clVector3f const& position);

// The reverb of engine slot 0 and of the car loops.
void SNDEnvReverbSwitch(bool on);
// Keys off every voice.
int32_t SNDStopAll();

// The music (stream 0); with no started front nothing happens, the queries answer false and the
// results are ZVD_SOUND2_ERROR_NOT_INITIALIZED.
void SNDStreamPlay(emBgmType tone, emSndCtrlType control);
void SNDStreamPlay(emBgmType tone, int fadeMs, emSndCtrlType control);
int32_t SNDStreamReady(int tone, emSndReadyType mode);
int32_t SNDStreamGo(int fadeMs);
int32_t SNDStreamPause();
int32_t SNDStreamResume();
int32_t SNDStreamFadeOut(int ms);
int32_t SNDStreamFade(int ms, float volume);
int32_t SNDStreamStop();
bool SNDStreamIsPlaying();
bool SNDStreamIsReady();
bool SNDStreamIsReadyWait();
bool SNDStreamIsIdle();

}  // namespace nsAudio
