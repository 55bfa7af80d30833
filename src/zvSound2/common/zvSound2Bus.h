#pragma once

#include "zvSound2/common/CzvSound2Config.h"

#include <cstdint>

// The logical bus graph: buses 0..63 and FX buses 0..3 (entries 64..67). Levels, pans and
// pitches add up along a bus's chain. Game thread; the stream callbacks read chain results.
constexpr int32_t ZVD_SOUND_BUS_NUM = 64;
constexpr int32_t ZVD_SOUND_FX_BUS_NUM = 4;
constexpr int32_t ZVD_SOUND_BUS_ENTRY_NUM = ZVD_SOUND_BUS_NUM + ZVD_SOUND_FX_BUS_NUM;
constexpr int32_t ZVD_SOUND_BUS_EFFECT_NUM = 32;

enum : int8_t {
    ZVD_SOUND_BUS_STATE_NONE = 0,
    ZVD_SOUND_BUS_STATE_READY = 1,
    ZVD_SOUND_BUS_STATE_FADE = 2,
};

struct ZVS_SOUND_BUS_PARAM {
    ZVS_SOUND2_CONFIG_BUS_PARAM const* pData;       // buses 0..63 in use
    ZVS_SOUND2_CONFIG_FX_BUS_PARAM const* pFxData;  // FX buses in use
    float fVolume;  // dB
    float fPan;     // degrees
    int32_t nPitch; // cents
    int32_t nEffectIndex;
    int8_t nState;
    int32_t nFadeTime;        // ms left
    float fFadeTargetVolume;  // dB
    float fFadeVolumeV;       // dB per ms
    int32_t isOutFxChange;
    float fCompDecibel;       // dB, from the compressor
    int32_t nMuteCnt;         // ms left of the mute ramp
    float fMuteDecibel;       // dB, 0..-90
    float fMuteDeltaDecibel;  // dB per ms
    int32_t bMuteReturn;
    int32_t bMuteState;
};

struct ZVS_SOUND_BUS_EFFECT {
    ZVS_SOUND2_CONFIG_FX_TYPE_PARAM const* pData;
    int32_t isUpdate;
};

struct ZVS_SOUND_BUS_RETURN {
    float fVolume;
    float fPan;
    int32_t nPitch;
    int32_t nNumEffect;
    int32_t nEffectId[32];
    int32_t nEffectBus[32];
};

int32_t zvSound2BusSet(uint32_t bus, float dB, float pan, int32_t pitch);
int32_t zvSound2BusSetVol(uint32_t bus, float dB);
int32_t zvSound2BusSetPan(uint32_t bus, float degrees);
int32_t zvSound2BusSetPitch(uint32_t bus, int32_t cents);
float zvSound2BusGetVol(uint32_t bus);
float zvSound2BusGetPan(uint32_t bus);
int32_t zvSound2BusGetPitch(uint32_t bus);
int32_t zvSound2BusFade(uint32_t bus, float dB, int32_t ms);
int32_t zvSound2FxBusFade(uint32_t fxBus, float dB, int32_t ms);
int32_t zvSound2BusMuteOn(uint32_t bus, int32_t ms);
int32_t zvSound2BusMuteOff(uint32_t bus, int32_t ms);
int32_t zvSound2FxBusMuteOn(uint32_t fxBus, int32_t ms);
int32_t zvSound2FxBusMuteOff(uint32_t fxBus, int32_t ms);
bool zvSound2BusIsMute(uint32_t bus);
bool zvSound2FxBusIsMute(uint32_t fxBus);
float zvSound2BusGetResultVol(uint32_t bus);
float zvSound2BusGetResultPan(uint32_t bus);
int32_t zvSound2BusGetResultPitch(uint32_t bus);
float zvSound2FxBusGetResultVol(uint32_t fxBus);
// bus 255 resets every entry in use.
int32_t zvSound2BusReset(uint32_t bus);
int32_t zvSound2FxBusSetFxType(uint32_t fxBus, int32_t type);
int32_t zvSound2BusSetFx(uint32_t fxBus, uint32_t value);
int32_t zvSound2BusSetFxVol(uint32_t fxBus, float dB);
float zvSound2BusGetFxVol(uint32_t fxBus);
int32_t zvSound2BusSetFxBusNum(int32_t count);
int32_t zvSound2BusGetFxBusNum();

// Rebuilds both tables from a configuration, which must stay alive while the tables use it.
int32_t _zvSoundBusInit(CzvSound2Config const* config);
int32_t _zvSoundBusQuit();
int32_t _zvSoundBusMain(uint32_t ms);
int32_t _zvSoundBusExec(uint32_t bus, ZVS_SOUND_BUS_RETURN* result);
bool _zvSoundBusIsOutFxChange(uint32_t fxBus);
// The FX type's preset, or -1 when the configuration has no such type.
int32_t _zvSoundBusGetEffectPreset(int32_t type);
int32_t _zvSoundBusGetNextBusNo(uint32_t bus);
float _zvSound2BusGetVolForComp(uint32_t bus);
int32_t _zvSound2BusSetCompDecibel(uint32_t bus, float dB);
float _zvSound2BusGetCompDecibel(uint32_t bus);
// The entry itself, for inspection; null outside 0..67.
ZVS_SOUND_BUS_PARAM const* _zvSoundBusGetParam(uint32_t bus);
