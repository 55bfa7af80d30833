#include "audio/SNDInterface.h"

#include "zvSound2/common/zvSound2Error.h"

namespace nsAudio {

namespace {

// The front only when it started: after a failed start every call is a no-op.
clAudio* Front() {
    clAudio* const audio = clAudio::getInstance();
    return audio != nullptr && audio->isStarted() ? audio : nullptr;
}

}  // namespace

int32_t SNDSetBgmVolume(int level) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->setBgmVolume(level) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDSetSeVolume(int level) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->setSeVolume(level) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDSetEngineVolume(int level) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->setEngineVolume(level) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDSetVoiceVolume(int level) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->setVoiceVolume(level) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDSetMasterVolume(int level, bool apply) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->setMasterVolume(level, apply) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDSwitchVolumeType(emVolumeType type) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->switchVolumeType(type) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

bool SNDLoadVolumeCSVData() {
    clAudio* const audio = Front();
    return audio != nullptr && audio->loadVolumeCSVData();
}

stSNDRecord& SNDRecord() {
    static stSNDRecord record;
    return record;
}

void SNDStreamPlay(emBgmType tone, emSndCtrlType control) {
    if (clAudio* const audio = Front()) audio->playStream(tone, control);
}

void SNDStreamPlay(emBgmType tone, int fadeMs, emSndCtrlType control) {
    if (clAudio* const audio = Front()) audio->playStream(tone, fadeMs, control);
}

int32_t SNDStreamReady(int tone, emSndReadyType mode) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->readyStream(tone, mode) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDStreamGo(int fadeMs) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->goStream(fadeMs) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDStreamPause() {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->pauseStream() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDStreamResume() {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->resumeStream() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDStreamFadeOut(int ms) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->fadeOutStream(ms) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDStreamFade(int ms, float volume) {
    clAudio* const audio = Front();
    return audio != nullptr ? audio->fadeStream(ms, volume) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t SNDStreamStop() {
    ++SNDRecord().streamStops;
    clAudio* const audio = Front();
    return audio != nullptr ? audio->stopStream() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

bool SNDStreamIsPlaying() {
    clAudio const* const audio = Front();
    return audio != nullptr && audio->isPlayingStream();
}

bool SNDStreamIsReady() {
    clAudio const* const audio = Front();
    return audio != nullptr && audio->isReadyStream();
}

bool SNDStreamIsReadyWait() {
    clAudio const* const audio = Front();
    return audio != nullptr && audio->isReadyWaitStream();
}

bool SNDStreamIsIdle() {
    clAudio const* const audio = Front();
    return audio != nullptr && audio->isIdleStream();
}

void SNDOneshotPlay(emOneshotType id) {
    ++SNDRecord().oneshots;
    SNDRecord().lastOneshot = static_cast<int>(id);
}

bool SNDIsPlayCoinZeroVolume() {
    return SNDRecord().zeroVolume;
}

void SNDSetAttractVolume(int level, bool apply) {
    ++SNDRecord().attractVolumeCalls;
    SNDRecord().attractVolume = level;
    SNDRecord().attractApplied = apply;
}

}  // namespace nsAudio
