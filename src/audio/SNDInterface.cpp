/*
 * Gives the game free functions for sound and passes them on to the single clAudio object. Calls
 * fetch that object through Front and, when it is absent or not started, return a neutral result:
 * an error code, 0, false or nothing. Named car loops are generated by a macro and gathered into
 * tables, so that a road or nitro type can pick its loop by index. Some one-shot and music calls
 * are also entered in SNDRecord before the front is looked up, so the record shows requests even
 * when no sound can be made.
 */
#include "audio/SNDInterface.h"
#include "audio/SNDRecord.h"

#include "zvSound2/common/zvSound2Error.h"

namespace nsAudio {

namespace {

// The front only when it started: after a failed start every call is a no-op.
clAudio* Front() {
    // Looked up afresh on each call and not cached, so callers need no set-up of their own and
    // follow the front as it starts or goes away.
    clAudio* const audio = clAudio::getInstance();
    return audio != nullptr && audio->isStarted() ? audio : nullptr;
}

// The answer of the int32_t calls without a started front. The music functions further down spell
// out the same constant.
int32_t const kNotStarted = ZVD_SOUND2_ERROR_NOT_INITIALIZED;

// Both ends are inclusive and must match the four rows of g_road_func_list, because the value is
// used directly as its index.
bool ValidRoad(emRoadType road) { return road >= ROAD_CONCRETE && road <= ROAD_SNOW; }
// Covers the five rows of g_nitro_func_list in the same way.
bool ValidNitro(emNitroType nitro) { return nitro >= NITRO_0 && nitro <= NITRO_4; }

}  // namespace

// Volume levels.

int32_t SNDSetBgmVolume(int level) {
    // The pattern for the calls that return a value: fetch the front once, test it, then forward.
    // The level is not checked or clamped here, so any range rule belongs to the front.
    clAudio* const audio = Front();
    return audio != nullptr ? audio->setBgmVolume(level) : kNotStarted;
}

int32_t SNDSetSeVolume(int level) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->setSeVolume(level) : kNotStarted;
}

int32_t SNDSetEngineVolume(int level) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->setEngineVolume(level) : kNotStarted;
}

int32_t SNDSetVoiceVolume(int level) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->setVoiceVolume(level) : kNotStarted;
}

// The apply flag is handed on untouched, as in SNDSetAttractVolume.
int32_t SNDSetMasterVolume(int level, bool apply) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->setMasterVolume(level, apply) : kNotStarted;
}

int32_t SNDSetAttractVolume(int level, bool apply) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->setAttractVolume(level, apply) : kNotStarted;
}

int32_t SNDSwitchVolumeType(emVolumeType type) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->switchVolumeType(type) : kNotStarted;
}

// False means either that no front has started or that the front's own load reported failure; the
// two cannot be told apart here.
bool SNDLoadVolumeCSVData() {
    clAudio* const audio = Front();
    return audio != nullptr && audio->loadVolumeCSVData();
}

// Without a started front the answer is false, not an error.
bool SNDIsPlayCoinZeroVolume() {
    clAudio* const audio = Front();
    return audio != nullptr && audio->isPlayCoinZeroVolume();
}

// Listener.

void SNDListenerSetPos(float x, float y, float z) {
    // The pattern for calls without a result: with no started front the request is dropped
    // silently and is not kept for later, so a position set too early must be sent again.
    if (clAudio* const audio = Front()) audio->setListenerPos(x, y, z);
}
// The vector overloads unpack their argument and call the float version, which keeps the front
// check in one place.
void SNDListenerSetPos(clVector3f const& p) { SNDListenerSetPos(p.x, p.y, p.z); }

void SNDListenerSetVel(float x, float y, float z) {
    if (clAudio* const audio = Front()) audio->setListenerVelocity(x, y, z);
}
void SNDListenerSetVel(clVector3f const& v) { SNDListenerSetVel(v.x, v.y, v.z); }

void SNDListenerSetOri(float fx, float fy, float fz, float ux, float uy, float uz) {
    if (clAudio* const audio = Front()) audio->setListenerOrientation(fx, fy, fz, ux, uy, uz);
}
// Forward comes first and up second; both are plain vectors, so swapped arguments would still
// compile.
void SNDListenerSetOri(clVector3f const& f, clVector3f const& u) { SNDListenerSetOri(f.x, f.y, f.z, u.x, u.y, u.z); }

void SNDListenerResetParam() {
    if (clAudio* const audio = Front()) audio->resetListenerParam();
}

// Engine slots.

int SNDEngineInitialize(int slot, int carKind, int unused) {
    // The third argument is passed on despite its name, so what a caller gives does reach the
    // front.
    clAudio* const audio = Front();
    return audio != nullptr ? audio->initializeEngine(slot, carKind, unused) : 0;
}

int SNDEnginePlay(int slot) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->playEngine(slot) : 0;
}

// The versions without a slot call the front's own slotless method; they do not loop over slots
// here.
int SNDEnginePlay() {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->playEngine() : 0;
}

void SNDEngineStop(int slot) {
    if (clAudio* const audio = Front()) audio->stopEngine(slot);
}

void SNDEngineStop() {
    if (clAudio* const audio = Front()) audio->stopEngine();
}

void SNDEngineRelease(int slot) {
    if (clAudio* const audio = Front()) audio->releaseEngine(slot);
}

void SNDEngineRelease() {
    if (clAudio* const audio = Front()) audio->releaseEngine();
}

// The && stops before the front is touched when the pointer is null. A true result therefore needs
// both a started front and its agreement.
bool SNDEngineSetRpm(int slot, int rpm) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setEngineRpm(slot, rpm);
}

void SNDEngineShiftUp(int slot) {
    if (clAudio* const audio = Front()) audio->shiftUp(slot);
}

void SNDEngineShiftDown(int slot) {
    if (clAudio* const audio = Front()) audio->shiftDown(slot);
}

void SNDEngineAccelOn(int slot) {
    if (clAudio* const audio = Front()) audio->accelOn(slot);
}

void SNDEngineAccelOff(int slot) {
    if (clAudio* const audio = Front()) audio->accelOff(slot);
}

// Gives 0 when no front has started, so a 0 alone does not prove that the front was asked.
int SNDEngineGetAccelState(int slot) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->getAccelState(slot) : 0;
}

// A second name for the same query; a change to SNDEngineGetAccelState carries over to it.
int SNDGetAccelState(int slot) { return SNDEngineGetAccelState(slot); }

bool SNDEngineSetVolPer(int slot, float factor) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setEngineVolPer(slot, factor);
}

// Takes a factor alone and leaves the choice of slots to the front.
bool SNDEngineSetVolPer(float factor) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setEngineVolPer(factor);
}

bool SNDEngineSetPos(int slot, float x, float y, float z) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setEnginePos(slot, x, y, z);
}
bool SNDEngineSetPos(int slot, clVector3f const& p) { return SNDEngineSetPos(slot, p.x, p.y, p.z); }

bool SNDEngineSetVel(int slot, float x, float y, float z) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setEngineVelocity(slot, x, y, z);
}
bool SNDEngineSetVel(int slot, clVector3f const& v) { return SNDEngineSetVel(slot, v.x, v.y, v.z); }

// Car loops.

void SNDLoopInitialize(int a, int b, int c) {
    // The three numbers are forwarded in order and without checks.
    if (clAudio* const audio = Front()) audio->initializeLoop(a, b, c);
}

void SNDLoopPlay(emCarSoundType loop) {
    if (clAudio* const audio = Front()) audio->playLoop(loop);
}

// The base of the generated stop functions: a result of 0 also stands for a front that has not
// started.
int SNDLoopStop(emCarSoundType loop) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->stopLoop(loop) : 0;
}

bool SNDLoopIsPlaying(emCarSoundType loop) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->isPlayingLoop(loop);
}

void SNDLoopRelease() {
    if (clAudio* const audio = Front()) audio->releaseLoop();
}

// The generated frequency functions end here, with the loop filled in for them. The offset goes on
// unchanged.
bool SNDLoopSetFrequency(emCarSoundType loop, int offset) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setLoopFreq(loop, offset);
}

bool SNDLoopSetVolPer(emCarSoundType loop, float factor) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setLoopVolPer(loop, factor);
}

void SNDLoopSetVolPer(float factor) {
    if (clAudio* const audio = Front()) audio->setLoopVolPer(factor);
}

// Takes no loop argument, so a caller cannot restore a single loop through this function.
void SNDLoopSetDefaultVolPer() {
    if (clAudio* const audio = Front()) audio->setLoopDefaultVolPer();
}

bool SNDLoopSetPos(emCarSoundType loop, float x, float y, float z) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setLoopPos(loop, x, y, z);
}
bool SNDLoopSetPos(emCarSoundType loop, clVector3f const& p) { return SNDLoopSetPos(loop, p.x, p.y, p.z); }

bool SNDLoopSetVel(emCarSoundType loop, float x, float y, float z) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setLoopVelocity(loop, x, y, z);
}
bool SNDLoopSetVel(emCarSoundType loop, clVector3f const& v) { return SNDLoopSetVel(loop, v.x, v.y, v.z); }

// Each use defines four functions by pasting the name onto a prefix. Air, for instance, yields
// SNDPlayAir, SNDStopAir, SNDFrequencyAir and SNDVolumeAir, all bound to CAR_SOUND_AIR. Searching
// the source for such a full name will not find its definition.
#define SND_LOOP_BY_NAME(Name, loop)                                                  \
    void SNDPlay##Name() { SNDLoopPlay(loop); }                                       \
    int SNDStop##Name() { return SNDLoopStop(loop); }                                 \
    bool SNDFrequency##Name(int offset) { return SNDLoopSetFrequency(loop, offset); } \
    bool SNDVolume##Name(float factor) { return SNDLoopSetVolPer(loop, factor); }
// Eighteen uses give 72 functions. The first argument becomes part of the function names, so
// changing its spelling renames what callers link to; the second only selects the loop.
SND_LOOP_BY_NAME(Air, CAR_SOUND_AIR)
SND_LOOP_BY_NAME(Turbin, CAR_SOUND_TURBINE)
SND_LOOP_BY_NAME(Roter, CAR_SOUND_ROTOR)
SND_LOOP_BY_NAME(Brake, CAR_SOUND_BRAKE)
SND_LOOP_BY_NAME(Slip, CAR_SOUND_SLIP)
SND_LOOP_BY_NAME(WheelSpin, CAR_SOUND_WHEEL_SPIN)
SND_LOOP_BY_NAME(RubCar, CAR_SOUND_RUB_CAR)
SND_LOOP_BY_NAME(Spark, CAR_SOUND_SPARK)
SND_LOOP_BY_NAME(Wall, CAR_SOUND_WALL)
SND_LOOP_BY_NAME(Nitro1, CAR_SOUND_NITRO1)
SND_LOOP_BY_NAME(Nitro2, CAR_SOUND_NITRO2)
SND_LOOP_BY_NAME(Nitro3, CAR_SOUND_NITRO3)
SND_LOOP_BY_NAME(Nitro4, CAR_SOUND_NITRO4)
SND_LOOP_BY_NAME(Nitro5, CAR_SOUND_NITRO5)
SND_LOOP_BY_NAME(RoadConcrete, CAR_SOUND_ROAD_CONCRETE)
SND_LOOP_BY_NAME(RoadLeaf, CAR_SOUND_ROAD_DEAD_LEAVES)
SND_LOOP_BY_NAME(RoadIron, CAR_SOUND_ROAD_IRON_PLATE)
SND_LOOP_BY_NAME(RoadSnow, CAR_SOUND_ROAD_SNOW)
#undef SND_LOOP_BY_NAME

stLoopFuncs const g_road_func_list[4] = {
    {SNDPlayRoadConcrete, SNDStopRoadConcrete, SNDFrequencyRoadConcrete, SNDVolumeRoadConcrete},
    {SNDPlayRoadLeaf, SNDStopRoadLeaf, SNDFrequencyRoadLeaf, SNDVolumeRoadLeaf},
    {SNDPlayRoadIron, SNDStopRoadIron, SNDFrequencyRoadIron, SNDVolumeRoadIron},
    {SNDPlayRoadSnow, SNDStopRoadSnow, SNDFrequencyRoadSnow, SNDVolumeRoadSnow},
};

// Row order is the index order of emNitroType, while the function names count from one: NITRO_0
// picks the Nitro1 row and NITRO_4 the Nitro5 row. Within a row the order is play, stop,
// frequency, volume.
stLoopFuncs const g_nitro_func_list[5] = {
    {SNDPlayNitro1, SNDStopNitro1, SNDFrequencyNitro1, SNDVolumeNitro1},
    {SNDPlayNitro2, SNDStopNitro2, SNDFrequencyNitro2, SNDVolumeNitro2},
    {SNDPlayNitro3, SNDStopNitro3, SNDFrequencyNitro3, SNDVolumeNitro3},
    {SNDPlayNitro4, SNDStopNitro4, SNDFrequencyNitro4, SNDVolumeNitro4},
    {SNDPlayNitro5, SNDStopNitro5, SNDFrequencyNitro5, SNDVolumeNitro5},
};

void SNDPlayRoad(emRoadType road) {
    // The range test must come before the table access. A type outside the four surfaces does
    // nothing, so callers may pass one without testing it first.
    if (ValidRoad(road)) g_road_func_list[road].play();
}
// Gives 0 for a type outside the table as well as for a front that has not started.
int SNDStopRoad(emRoadType road) { return ValidRoad(road) ? g_road_func_list[road].stop() : 0; }
bool SNDFrequencyRoad(emRoadType road, int offset) {
    // The offset reaches the front by way of the table row, the generated function and
    // SNDLoopSetFrequency, which makes the front check.
    return ValidRoad(road) && g_road_func_list[road].frequency(offset);
}
bool SNDVolumeRoad(emRoadType road, float factor) { return ValidRoad(road) && g_road_func_list[road].volume(factor); }

void SNDPlayNitro(emNitroType nitro) {
    // Follows the same path as SNDPlayRoad, with the nitro table and its own range test.
    if (ValidNitro(nitro)) g_nitro_func_list[nitro].play();
}
int SNDStopNitro(emNitroType nitro) { return ValidNitro(nitro) ? g_nitro_func_list[nitro].stop() : 0; }
bool SNDFrequencyNitro(emNitroType nitro, int offset) {
    return ValidNitro(nitro) && g_nitro_func_list[nitro].frequency(offset);
}
bool SNDVolumeNitro(emNitroType nitro, float factor) {
    return ValidNitro(nitro) && g_nitro_func_list[nitro].volume(factor);
}

// One-shots.

uint32_t SNDOneshotPlay(emOneshotType id) {
    // Recorded before the front check, so the request is noted even when nothing can play.
    SNDRecord::Add(SNDRecord::ONESHOT_PLAY, id);
    clAudio* const audio = Front();
    // This overload passes no volume or offset, leaving both to the front. The attract console's
    // timed sounds come through here. A return of 0 also covers a front that has not started.
    return audio != nullptr ? audio->playOneshot(id) : 0;
}

uint32_t SNDOneshotPlay(emOneshotType id, float volume, int offset) {
    // Volume and offset are recorded along with the id, unlike in the shorter overload.
    SNDRecord::Add(SNDRecord::ONESHOT_PLAY, id, volume, offset);
    clAudio* const audio = Front();
    return audio != nullptr ? audio->playOneshot(id, volume, offset) : 0;
}

int SNDOneshotStop(emOneshotType id) {
    // A stop is recorded even if the sound was not playing, since nothing is asked of the front
    // first.
    SNDRecord::Add(SNDRecord::ONESHOT_STOP, id);
    clAudio* const audio = Front();
    return audio != nullptr ? audio->stopOneshot(id) : 0;
}

bool SNDOneshotIsPlaying(emOneshotType id) {
    // Asks the front and not the record, so a recorded play does not make this true when no front
    // has started.
    clAudio* const audio = Front();
    return audio != nullptr && audio->isPlayingOneshot(id);
}

bool SNDOneshotSetFrequency(emOneshotType id, int offset) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setOneshotFrequency(id, offset);
}

bool SNDOneshotSetVolPer(emOneshotType id, float factor) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setOneshotVolPer(id, factor);
}

bool SNDOneshotSetPos(emOneshotType id, float x, float y, float z) {
    // Positions go through AddPos, which takes the three coordinates; frequency and volume changes
    // of a one-shot are not recorded.
    SNDRecord::AddPos(id, x, y, z);
    clAudio* const audio = Front();
    return audio != nullptr && audio->setOneshotPosition(id, x, y, z);
}

// "Other" sounds.

void SNDOtherInitialize() {
    // These sounds have their own initialize and release calls on the front, separate from those
    // of the engine slots and car loops.
    if (clAudio* const audio = Front()) audio->initializeOther();
}

void SNDOtherPlay(emOtherType slot) {
    if (clAudio* const audio = Front()) audio->playOther(slot);
}

void SNDOtherStop(emOtherType slot) {
    if (clAudio* const audio = Front()) audio->stopOther(slot);
}

bool SNDOtherIsPlaying(emOtherType slot) {
    // A front that has not started reads as not playing, so a loop waiting for the sound to end
    // does not hang on it.
    clAudio* const audio = Front();
    return audio != nullptr && audio->isPlayingOther(slot);
}

void SNDOtherRelease() {
    if (clAudio* const audio = Front()) audio->releaseOther();
}

bool SNDOtherSetVolPer(emOtherType slot, float factor) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setOtherVolPer(slot, factor);
}

bool SNDOtherSetFrequency(emOtherType slot, int offset) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setOtherFreq(slot, offset);
}

bool SNDOtherSetPos(emOtherType slot, float x, float y, float z) {
    clAudio* const audio = Front();
    return audio != nullptr && audio->setOtherPos(slot, x, y, z);
}
bool SNDOtherSetPos(emOtherType slot, clVector3f const& p) { return SNDOtherSetPos(slot, p.x, p.y, p.z); }

// Whole system.

void SNDEnvReverbSwitch(bool on) {
    // The second argument is fixed at 0 here; callers choose only on or off.
    if (clAudio* const audio = Front()) audio->switchReverb(on, 0);
}

int32_t SNDStopAll() {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->stopAll() : kNotStarted;
}

// Music.

void SNDStreamPlay(emBgmType tone, emSndCtrlType control) {
    // Both SNDStreamPlay overloads return nothing and add no entry to the record, in contrast to
    // the ready and go pair below.
    if (clAudio* const audio = Front()) audio->playStream(tone, control);
}

void SNDStreamPlay(emBgmType tone, int fadeMs, emSndCtrlType control) {
    if (clAudio* const audio = Front()) audio->playStream(tone, fadeMs, control);
}

int32_t SNDStreamReady(int tone, emSndReadyType mode) {
    // Only the tone is recorded; the ready mode is not.
    SNDRecord::Add(SNDRecord::STREAM_READY, tone);
    clAudio* const audio = Front();
    return audio != nullptr ? audio->readyStream(tone, mode) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDStreamGo(int fadeMs) {
    // Takes a fade time and no tone; the tone is given to SNDStreamReady. The fade time fills the
    // record's id place.
    SNDRecord::Add(SNDRecord::STREAM_GO, fadeMs);
    clAudio* const audio = Front();
    return audio != nullptr ? audio->goStream(fadeMs) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDStreamPause() {
    // Pause and resume leave no trace in the record, so a recorded sequence of music calls does
    // not show them.
    clAudio* const audio = Front();
    return audio != nullptr ? audio->pauseStream() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDStreamResume() {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->resumeStream() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDStreamFadeOut(int ms) {
    // The length in milliseconds is recorded as the entry's number.
    SNDRecord::Add(SNDRecord::STREAM_FADE_OUT, ms);
    clAudio* const audio = Front();
    return audio != nullptr ? audio->fadeOutStream(ms) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDStreamFade(int ms, float volume) {
    // Unlike the fade-out, this also records the volume passed in.
    SNDRecord::Add(SNDRecord::STREAM_FADE, ms, volume);
    clAudio* const audio = Front();
    return audio != nullptr ? audio->fadeStream(ms, volume) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDStreamStop() {
    // A stop has no number of its own, so 0 is recorded in its place.
    SNDRecord::Add(SNDRecord::STREAM_STOP, 0);
    clAudio* const audio = Front();
    return audio != nullptr ? audio->stopStream() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

bool SNDStreamIsPlaying() {
    // The pointer to const lets these four queries call only const methods of the front, so they
    // cannot change the stream.
    clAudio const* const audio = Front();
    return audio != nullptr && audio->isPlayingStream();
}

bool SNDStreamIsReady() {
    // False also covers a front that has not started, so a caller waiting for true needs another
    // way out in that case.
    clAudio const* const audio = Front();
    return audio != nullptr && audio->isReadyStream();
}

bool SNDStreamIsReadyWait() {
    clAudio const* const audio = Front();
    return audio != nullptr && audio->isReadyWaitStream();
}

bool SNDStreamIsIdle() {
    // This too is false without a started front: not playing does not imply idle, and code that
    // waits for idle must allow for that.
    clAudio const* const audio = Front();
    return audio != nullptr && audio->isIdleStream();
}

}  // namespace nsAudio
