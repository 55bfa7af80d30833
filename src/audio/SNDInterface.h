#pragma once

#include "audio/clAudio.h"

#include <cstdint>

// The sound calls of the developer keys, the coin counter and the coin-error handler: stopping
// the music stream, the credit sounds and the attract volume.
//
// Stand-in until the audio middleware exists: nothing is played; the calls are counted so that
// callers can be checked, and the zero-volume answer can be set.
namespace nsAudio {

enum emOneshotType {
    ONESHOT_CREDIT_QUIET = 0,  // the credit sound used while the effects or game volume is 0
    ONESHOT_CREDIT = 1,
    // The race engine's one-shots.
    ONESHOT_VALVE = 36,
    ONESHOT_RACE_NITRO_END = 38,
    ONESHOT_AFTER_FIRE = 43,
    ONESHOT_LANDING = 45,
    ONESHOT_NITRO_START = 49,
    ONESHOT_NITRO_END = 50,
    ONESHOT_WACCEL = 51,
    ONESHOT_CAR_HIT_A = 54,
    ONESHOT_CAR_HIT_B = 55,
    ONESHOT_CONCRETE_A = 57,
    ONESHOT_CONCRETE_B = 58,
    ONESHOT_CONCRETE_HARD = 59,
    ONESHOT_IRON_POLE_A = 60,
    ONESHOT_IRON_POLE_B = 61,
    ONESHOT_IRON_POLE_HARD = 62,
    ONESHOT_CLAY = 63,
    ONESHOT_ZEBRA = 64,
    ONESHOT_ROAD_GAP = 65,
    ONESHOT_PAVEMENT_BUMP = 66,
};

// The music (stream 0), forwarded to the sound front; with no started front nothing happens, the
// queries answer false and the results are ZVD_SOUND2_ERROR_NOT_INITIALIZED.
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
void SNDOneshotPlay(emOneshotType id);
// True when the effects level or the game volume is 0.
bool SNDIsPlayCoinZeroVolume();
// Sets the attract sound's volume level (0-15); with apply the attract sound switches to it now.
void SNDSetAttractVolume(int level, bool apply);

// The operator's volume levels (0..15), forwarded to the sound front. Each returns the front's
// result; with no started front nothing changes and the result is ZVD_SOUND2_ERROR_NOT_INITIALIZED
// (false for the table load).
int32_t SNDSetBgmVolume(int level);
int32_t SNDSetSeVolume(int level);
int32_t SNDSetEngineVolume(int level);
int32_t SNDSetVoiceVolume(int level);
int32_t SNDSetMasterVolume(int level, bool apply);
int32_t SNDSwitchVolumeType(emVolumeType type);
bool SNDLoadVolumeCSVData();

// What the stand-in was asked for.
struct stSNDRecord {
    int streamStops = 0;
    int oneshots = 0;
    int lastOneshot = -1;
    bool zeroVolume = false;
    int attractVolumeCalls = 0;
    int attractVolume = -1;  // level of the last SNDSetAttractVolume
    bool attractApplied = false;
};
stSNDRecord& SNDRecord();

}  // namespace nsAudio
