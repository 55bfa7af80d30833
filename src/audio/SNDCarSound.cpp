/*
 * Logs sound requests instead of sounding them. The functions funnel through Note, which appends a
 * name and up to three numbers to one shared record, and the one-shot functions also keep a
 * playing flag per id. Callers read the log through SNDCarRecord, or filter it by name with named.
 */
#include "audio/SNDCarSound.h"

namespace nsAudio {

namespace {

// Arguments a call lacks stay 0, so a reader cannot tell an omitted number from a real zero.
void Note(char const* name, int id = 0, float value = 0.0f, int pitch = 0) {
    SNDCarRecord().calls.push_back(stSNDCarCall{name, id, value, pitch});
}

// The bound matches the 128 flags of the record's playing array and guards each index into it.
bool ValidShot(int id) {
    return id >= 0 && id < 128;
}

}  // namespace

// Returns copies, so the result stays usable after the record is cleared or grows; an unknown name
// gives an empty vector.
std::vector<stSNDCarCall> stSNDCarRecord::named(std::string const& name) const {
    std::vector<stSNDCarCall> out;
    for (stSNDCarCall const& c : calls) {
        if (c.name == name) out.push_back(c);
    }
    return out;
}

// Built on first use and kept until the program ends. The reference stays good across clear(),
// which assigns over the same object.
stSNDCarRecord& SNDCarRecord() {
    static stSNDCarRecord record;
    return record;
}

// The car number travels in the float field and the last argument in pitch: slot 1, car 12, value
// 3 is logged as id 1, value 12.0, pitch 3.
void SNDEngineInitialize(int slot, int car, int value) { Note("EngineInitialize", slot, static_cast<float>(car), value); }
void SNDLoopInitialize(int a, int b, int c) { Note("LoopInitialize", a, static_cast<float>(b), c); }
void SNDEnginePlay(int slot) { Note("EnginePlay", slot); }
// The rpm is stored in the pitch field; value stays 0.
void SNDEngineSetRpm(int slot, int rpm) { Note("EngineSetRpm", slot, 0.0f, rpm); }
void SNDEngineSetVolPer(int slot, float factor) { Note("EngineSetVolPer", slot, factor); }
void SNDEngineAccelOn(int slot) { Note("EngineAccelOn", slot); }
void SNDEngineAccelOff(int slot) { Note("EngineAccelOff", slot); }
void SNDEngineShiftUp(int slot) { Note("EngineShiftUp", slot); }
void SNDEngineShiftDown(int slot) { Note("EngineShiftDown", slot); }
void SNDEngineStop(int slot) { Note("EngineStop", slot); }
void SNDEngineRelease(int slot) { Note("EngineRelease", slot); }
void SNDLoopRelease() { Note("LoopRelease"); }

void SNDPlayAir() { Note("PlayAir"); }
void SNDPlayTurbin() { Note("PlayTurbin"); }
void SNDPlayBrake() { Note("PlayBrake"); }
void SNDPlayWheelSpin() { Note("PlayWheelSpin"); }
void SNDPlayWall() { Note("PlayWall"); }
void SNDPlayRoad(emRoadType road) { Note("PlayRoad", road); }
void SNDPlayNitro(emNitroType nitro) { Note("PlayNitro", nitro); }
void SNDVolumeAir(float volume) { Note("VolumeAir", 0, volume); }
void SNDVolumeTurbin(float volume) { Note("VolumeTurbin", 0, volume); }
void SNDVolumeBrake(float volume) { Note("VolumeBrake", 0, volume); }
void SNDVolumeWheelSpin(float volume) { Note("VolumeWheelSpin", 0, volume); }
void SNDVolumeWall(float volume) { Note("VolumeWall", 0, volume); }
void SNDVolumeRoad(emRoadType road, float volume) { Note("VolumeRoad", road, volume); }
void SNDVolumeNitro(emNitroType nitro, float volume) { Note("VolumeNitro", nitro, volume); }
void SNDFrequencyAir(int pitch) { Note("FrequencyAir", 0, 0.0f, pitch); }
void SNDFrequencyTurbin(int pitch) { Note("FrequencyTurbin", 0, 0.0f, pitch); }
void SNDFrequencyBrake(int pitch) { Note("FrequencyBrake", 0, 0.0f, pitch); }
void SNDFrequencyWheelSpin(int pitch) { Note("FrequencyWheelSpin", 0, 0.0f, pitch); }
void SNDFrequencyWall(int pitch) { Note("FrequencyWall", 0, 0.0f, pitch); }
void SNDFrequencyRoad(emRoadType road, int pitch) { Note("FrequencyRoad", road, 0.0f, pitch); }
void SNDFrequencyNitro(emNitroType nitro, int pitch) { Note("FrequencyNitro", nitro, 0.0f, pitch); }
void SNDStopAir() { Note("StopAir"); }
void SNDStopTurbin() { Note("StopTurbin"); }
void SNDStopBrake() { Note("StopBrake"); }
void SNDStopWheelSpin() { Note("StopWheelSpin"); }
void SNDStopWall() { Note("StopWall"); }
void SNDStopRoad(emRoadType road) { Note("StopRoad", road); }
void SNDStopNitro(emNitroType nitro) { Note("StopNitro", nitro); }

void SNDOneshotPlay(emOneshotType id, float volume, int pitch) {
    Note("OneshotPlay", id, volume, pitch);
    // An id outside 0..127 is still logged but gets no flag, so it never counts as playing.
    if (ValidShot(id)) SNDCarRecord().playing[id] = true;
}

bool SNDOneshotIsPlaying(emOneshotType id) {
    return ValidShot(id) && SNDCarRecord().playing[id];
}

void SNDOneshotStop(emOneshotType id) {
    Note("OneshotStop", id);
    if (ValidShot(id)) SNDCarRecord().playing[id] = false;
}

// Only two of the six components are kept, fz as value and uy as pitch. The cast drops the
// fraction, so a uy of 0.9 is logged as 0.
void SNDListenerSetOri(float fx, float fy, float fz, float ux, float uy, float uz) {
    (void)fx;
    (void)fy;
    (void)ux;
    (void)uz;
    Note("ListenerSetOri", 0, fz, static_cast<int>(uy));
}

void SNDListenerSetPos(float x, float y, float z) {
    // The three coordinates are folded into one sum: (1, 2, 3) is logged as 6.
    Note("ListenerSetPos", 0, x + y + z);
}

}  // namespace nsAudio
