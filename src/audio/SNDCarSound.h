#pragma once

#include "audio/SNDInterface.h"

#include <string>
#include <vector>

// The car sounds of the game's sound interface: the engine slots, the car loops, the race
// one-shots and the 3-D listener.
//
// Stand-in until the audio middleware drives them: nothing is played; every call is recorded in
// order, and a one-shot counts as playing from its play until its stop (or until a test clears it).
namespace nsAudio {

enum emRoadType {
    ROAD_CONCRETE = 0,
    ROAD_DEAD_LEAVES = 1,
    ROAD_IRON_PLATE = 2,
    ROAD_SNOW = 3,
    ROAD_NONE = 4,
};

enum emNitroType {
    NITRO_0 = 0,
    NITRO_1 = 1,
    NITRO_2 = 2,
    NITRO_3 = 3,
    NITRO_4 = 4,
};

void SNDEngineInitialize(int slot, int car, int value);
void SNDLoopInitialize(int a, int b, int c);
void SNDEnginePlay(int slot);
void SNDEngineSetRpm(int slot, int rpm);
void SNDEngineSetVolPer(int slot, float factor);
void SNDEngineAccelOn(int slot);
void SNDEngineAccelOff(int slot);
void SNDEngineShiftUp(int slot);
void SNDEngineShiftDown(int slot);
void SNDEngineStop(int slot);
void SNDEngineRelease(int slot);
void SNDLoopRelease();

void SNDPlayAir();
void SNDPlayTurbin();
void SNDPlayBrake();
void SNDPlayWheelSpin();
void SNDPlayWall();
void SNDPlayRoad(emRoadType road);
void SNDPlayNitro(emNitroType nitro);
void SNDVolumeAir(float volume);
void SNDVolumeTurbin(float volume);
void SNDVolumeBrake(float volume);
void SNDVolumeWheelSpin(float volume);
void SNDVolumeWall(float volume);
void SNDVolumeRoad(emRoadType road, float volume);
void SNDVolumeNitro(emNitroType nitro, float volume);
void SNDFrequencyAir(int pitch);
void SNDFrequencyTurbin(int pitch);
void SNDFrequencyBrake(int pitch);
void SNDFrequencyWheelSpin(int pitch);
void SNDFrequencyWall(int pitch);
void SNDFrequencyRoad(emRoadType road, int pitch);
void SNDFrequencyNitro(emNitroType nitro, int pitch);
void SNDStopAir();
void SNDStopTurbin();
void SNDStopBrake();
void SNDStopWheelSpin();
void SNDStopWall();
void SNDStopRoad(emRoadType road);
void SNDStopNitro(emNitroType nitro);

void SNDOneshotPlay(emOneshotType id, float volume, int pitch);
bool SNDOneshotIsPlaying(emOneshotType id);
void SNDOneshotStop(emOneshotType id);

void SNDListenerSetOri(float fx, float fy, float fz, float ux, float uy, float uz);
void SNDListenerSetPos(float x, float y, float z);

// What the stand-in was asked for, in order.
struct stSNDCarCall {
    std::string name;
    int id = 0;        // slot, loop, road, nitro or one-shot id; 0 when the call has none
    float value = 0.0f;
    int pitch = 0;
};

struct stSNDCarRecord {
    std::vector<stSNDCarCall> calls;
    bool playing[128] = {};  // one-shots by id

    void clear() { *this = stSNDCarRecord(); }
    // The calls of one name, in order.
    std::vector<stSNDCarCall> named(std::string const& name) const;
};
stSNDCarRecord& SNDCarRecord();

}  // namespace nsAudio
