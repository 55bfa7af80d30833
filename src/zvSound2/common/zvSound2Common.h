#pragma once

#include "zvSound2/common/zvSound2Error.h"

#include <cstdint>

// The common level settings; the same record is the common section of "config.bin".
struct ZVS_SOUND2_CONFIG_COMMON_PARAM {
    float fHeadRoom;           // dB subtracted from every voice's level
    float fZeroLevel;          // dB treated as silence
    float fDownmixRearVolOfs;  // dB, rear offset of the surround fold-down
    float fProgVolTargetGain;  // dB at the program-volume curve's knee
    float fProgVolTargetPoint; // program volume (0..1) at the knee
    float fWiiControllerGain;  // dB; stored only
    int32_t nIPad_0;
    int32_t nIPad_1;
};
static_assert(sizeof(ZVS_SOUND2_CONFIG_COMMON_PARAM) == 32, "the common record is 32 bytes");

// The defaults that hold until a configuration is applied.
ZVS_SOUND2_CONFIG_COMMON_PARAM zvSound2DefaultCommonParam();

// The system core owns the process's common record and attaches it here when the middleware starts
// (null when it stops). Without one, the getters answer 0 (the zero level -90) and the setters
// ZVD_SOUND2_ERROR_NOT_INITIALIZED. Game thread only.
void _zvSound2AttachCommonParam(ZVS_SOUND2_CONFIG_COMMON_PARAM* param);
ZVS_SOUND2_CONFIG_COMMON_PARAM* _zvSound2GetCommonParam();
// The attached record, or the defaults when the middleware is not started.
ZVS_SOUND2_CONFIG_COMMON_PARAM _zvSound2CommonOrDefault();

int32_t zvSound2SetHeadRoom(float dB);
int32_t zvSound2SetVolZeroDecibel(float dB);
int32_t zvSound2SetDownmixRearVolOfs(float dB);
int32_t zvSound2SetVolTargetDecibel(float dB);
int32_t zvSound2SetVolTargetPoint(float volume);
int32_t zvSound2SetWiiControllerGain(float dB);
float zvSound2GetHeadRoom();
float zvSound2GetVolZeroDecibel();
float zvSound2GetDownmixRearVolOfs();
float zvSound2GetVolTargetDecibel();
float zvSound2GetVolTargetPoint();
float zvSound2GetWiiControllerGain();

// The program-volume curve: 0 = silent, 1 = 0 dB, linear in dB on each side of the knee.
float zvSound2VolumeToDecibels(float volume);
float zvSound2DecibelsToVolume(float dB);
