/*
 * Starts and stops the zvSound2 middleware, advances it on each update and turns operator levels
 * into decibels on its buses. The constructor loads two configuration images in turn; only when
 * both succeed does it create the static sound control and the music object, so both pointers stay
 * null after a failed start. Sound requests pass to the control and music requests to the stream
 * object, with 0, false or an error code when it is missing. Game and attract levels are
 * remembered here and take turns on bus 10, through a decibel table that loadVolumeCSVData fills.
 */
#include "audio/clAudio.h"

#include "audio/clAudioControl.h"
#include "audio/clAudioDataManage.h"
#include "audio/clAudioManage.h"
#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "common/FrameSettings.h"
#include "xarnCore/CxarnCoreDevice.h"
#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2Bus.h"
#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2Stream.h"
#include "zvSound2/common/zvSound2_3D.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace nsAudio {

namespace {

char const kConfigPath[] = "data/sound/sample/config.bin";
char const kConfig3DPath[] = "data/sound/sample/config_3d.bin";
char const kTotalVolumePath[] = "data/csv/sound/total_volume.csv";

// The middleware's buses as the configuration defines them.
enum {
    BUS_BGM = 1,
    BUS_SE = 2,
    BUS_VOICE = 3,
    BUS_ENGINE = 5,
    BUS_SE2 = 7,
    BUS_MASTER = 8,
    BUS_SWITCH = 10,
};

// dB per operator level.
int const kBgmDecibel[clAudio::LEVEL_NUM] = {-90, -30, -26, -22, -18, -14, -12, -10, -8, -6, -4, -2, 0, 2, 4, 6};
// The curves differ in where 0 dB falls: level 11 here, 12 for the music, 13 for the engine and 10
// for the voice. Keep one entry per level: a shorter list would still compile and leave the last
// levels at 0 dB.
int const kSeDecibel[clAudio::LEVEL_NUM] = {-90, -30, -26, -22, -18, -14, -10, -8, -6, -4, -2, 0, 2, 4, 6, 8};
int const kEngineDecibel[clAudio::LEVEL_NUM] = {-90, -34, -30, -26, -22, -20, -16, -12, -10, -8, -6, -4, -2, 0, 2, 4};
int const kVoiceDecibel[clAudio::LEVEL_NUM] = {-90, -18, -16, -14, -12, -10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10};

bool ValidLevel(int level) {
    return level >= 0 && level < clAudio::LEVEL_NUM;
}

// Replaces whatever out held. An empty file counts as success with an empty image; only a failed
// open or a read error gives false.
bool ReadFile(std::string const& path, std::vector<char>* out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace

std::unique_ptr<clAudioControl> clAudio::audioControl;

clAudio::clAudio(std::string const& root) : m_root(root) {
    // Set first, so after a failed start the object can still be reached and its calls answer with
    // their refusals. The chain below tries the 3-D module only once the system has started.
    sm_instance = this;
    if (InitZVSound2(INIT_SYSTEM, path(kConfigPath)) == 0) {
        std::printf("[clAudio] failed to init zvSount2\n");
    } else if (InitZVSound2(INIT_3D, path(kConfig3DPath)) == 0) {
        std::printf("[clAudio] failed to init zvSount2_3D\n");
    } else {
        m_started = true;
    }
    if (!m_started) {
        // The 3-D module lives apart from the system: both go, so that a later start begins afresh.
        zvSound2_3DQuit();
        zvSound2Quit();
        std::printf("[clAudio] quit zvSound2\n");
        std::fflush(stdout);
        return;
    }
    for (int channel = 0; channel < 2; ++channel) {
        if (zqAdrv_getHwMixerStatus(channel) != 0) {
            uint32_t const max = zqAdrv_getHwMixerMaxVol(channel);
            zqAdrv_setHwMixerVol(channel, max, max);
        }
    }
    // Both objects are made together, after the start has succeeded; this is why update may use
    // m_stream after testing m_started alone.
    audioControl = std::make_unique<clAudioControl>(m_root);
    m_stream = std::make_unique<clAudioStreamManage>(m_root);
    clAudioManage::initialize();
    clAudioStreamManage::initialize();
}

clAudio::~clAudio() {
    // The control and the music object go while the middleware is still up, so anything their
    // destructors call finds it running. The modules then quit with the system last, as it was
    // started first.
    audioControl.reset();
    m_stream.reset();
    zvSound2StreamStop(0);
    zvSound2StreamQuit();
    zvSound2_3DQuit();
    zvSound2Quit();
}

// With root "game" the first configuration is game/data/sound/sample/config.bin. An empty root
// adds no slash, which would make the path absolute.
std::string clAudio::path(char const* relative) const {
    return m_root.empty() ? std::string(relative) : m_root + "/" + relative;
}

int clAudio::InitZVSound2(InitType type, std::string const& path) {
    std::vector<char> image;
    if (!ReadFile(path, &image)) return 0;
    int32_t result = ZVD_SOUND2_OK;
    if (type == INIT_SYSTEM) {
        result = zvSound2Init(image.data(), image.size());
        // Only the system start takes an earlier start as success; from the 3-D module anything
        // but ZVD_SOUND2_OK counts as failure.
        if (result == ZVD_SOUND2_ERROR_ALREADY_INITIALIZED) result = ZVD_SOUND2_OK;
    } else if (type == INIT_3D) {
        result = zvSound2_3DInit(image.data(), image.size());
    }
    return result == ZVD_SOUND2_OK ? 1 : 0;
}

void clAudio::update() {
    ++m_updates;
    if (!m_started) return;
    double const ms = static_cast<double>(nsFrameSettings::FrameSec()) * 1000.0;
    // The fraction of a millisecond is dropped: 1/60 s gives 16.67 and passes 16. A negative time
    // becomes 0, since casting a negative double to an unsigned type is undefined. The middleware
    // moves on first, so the control and the music then refresh against its new state.
    zvSound2Main(ms > 0.0 ? static_cast<uint32_t>(ms) : 0u);
    if (audioControl) audioControl->update();
    m_stream->update();
}

void clAudio::playStream(int tone, emSndCtrlType control) {
    if (m_stream) m_stream->play(tone, control);
}

void clAudio::playStream(int tone, int fadeMs, emSndCtrlType control) {
    if (m_stream) m_stream->play(tone, fadeMs, control);
}

int32_t clAudio::readyStream(int tone, emSndReadyType mode) {
    return m_stream ? m_stream->ready(tone, mode) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int32_t clAudio::goStream(int fadeMs) { return m_stream ? m_stream->go(fadeMs) : ZVD_SOUND2_ERROR_NOT_INITIALIZED; }
int32_t clAudio::pauseStream() { return m_stream ? m_stream->pause() : ZVD_SOUND2_ERROR_NOT_INITIALIZED; }
int32_t clAudio::resumeStream() { return m_stream ? m_stream->resume() : ZVD_SOUND2_ERROR_NOT_INITIALIZED; }
int32_t clAudio::fadeOutStream(int ms) { return m_stream ? m_stream->fadeOut(ms) : ZVD_SOUND2_ERROR_NOT_INITIALIZED; }
int32_t clAudio::fadeStream(int ms, float volume) {
    return m_stream ? m_stream->fadeIn(ms, volume) : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}
int32_t clAudio::stopStream() { return m_stream ? m_stream->stop() : ZVD_SOUND2_ERROR_NOT_INITIALIZED; }
bool clAudio::isPlayingStream() const { return m_stream && m_stream->isPlaying(0); }
bool clAudio::isReadyStream() const { return m_stream && m_stream->isReady(); }
bool clAudio::isReadyWaitStream() const { return m_stream && m_stream->isReadyWait(); }
// False also when there is no stream object, so a caller waiting for the music to become idle
// would wait forever after a failed start.
bool clAudio::isIdleStream() const { return m_stream && m_stream->isIdle(); }

// Uses the loaded table, not a fixed curve as the music and effects do. Until loadVolumeCSVData
// has filled it, each level means 0 dB.
int32_t clAudio::setBus10(int level) {
    return zvSound2BusSetVol(BUS_SWITCH, static_cast<float>(totalVolumeDecibel(level)));
}

// BUS_MASTER follows each accepted level, but bus 10 moves only with apply, which also makes the
// game type current. If level 5 stands for -12 dB, setMasterVolume(5, false) puts -12 on
// BUS_MASTER and leaves bus 10 alone. The result of the bus 10 call is not returned.
int32_t clAudio::setMasterVolume(int level, bool apply) {
    if (!m_started) return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    if (!ValidLevel(level)) return ZVD_SOUND2_NG;
    m_gameLevel = level;
    if (apply) {
        m_volumeType = VOLUME_TYPE_GAME;
        setBus10(level);
    }
    return zvSound2BusSetVol(BUS_MASTER, static_cast<float>(totalVolumeDecibel(m_gameLevel)));
}

int32_t clAudio::setAttractVolume(int level, bool apply) {
    if (!m_started) return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    if (!ValidLevel(level)) return ZVD_SOUND2_NG;
    m_attractLevel = level;
    // Without apply the level is only remembered, and reaches bus 10 when switchVolumeType next
    // selects the attract type. BUS_MASTER is not touched in either case.
    if (!apply) return ZVD_SOUND2_OK;
    m_volumeType = VOLUME_TYPE_ATTRACT;
    return setBus10(level);
}

// Puts the remembered level of the chosen type back on bus 10: with game level 7 and attract level
// 3, switching to attract applies level 3. A value that is neither type falls back to level 0.
int32_t clAudio::switchVolumeType(emVolumeType type) {
    if (!m_started) return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    m_volumeType = type;
    int level = 0;
    if (type == VOLUME_TYPE_GAME) level = m_gameLevel;
    if (type == VOLUME_TYPE_ATTRACT) level = m_attractLevel;
    return setBus10(level);
}

int32_t clAudio::setBgmVolume(int level) {
    if (!m_started) return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    if (!ValidLevel(level)) return ZVD_SOUND2_NG;
    return zvSound2BusSetVol(BUS_BGM, static_cast<float>(kBgmDecibel[level]));
}

int32_t clAudio::setSeVolume(int level) {
    if (!m_started) return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    if (!ValidLevel(level)) return ZVD_SOUND2_NG;
    float const dB = static_cast<float>(kSeDecibel[level]);
    // Both effects buses get the same decibels, but only the second call's result is returned.
    // m_seZero follows the requested level whatever that result is.
    zvSound2BusSetVol(BUS_SE, dB);
    int32_t const result = zvSound2BusSetVol(BUS_SE2, dB);
    m_seZero = level == 0;
    return result;
}

int32_t clAudio::setEngineVolume(int level) {
    if (!m_started) return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    if (!ValidLevel(level)) return ZVD_SOUND2_NG;
    return zvSound2BusSetVol(BUS_ENGINE, static_cast<float>(kEngineDecibel[level]));
}

int32_t clAudio::setVoiceVolume(int level) {
    if (!m_started) return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    if (!ValidLevel(level)) return ZVD_SOUND2_NG;
    return zvSound2BusSetVol(BUS_VOICE, static_cast<float>(kVoiceDecibel[level]));
}

bool clAudio::loadVolumeCSVData() {
    if (!m_started) return false;
    clCSVObject local;
    clCSVObject const* table = &local;
    if (clCSVObjectManager const* const cache = clCSVObjectManager::getInstance()) {
        table = cache->LoadObject(path(kTotalVolumePath));
    } else {
        local.load(path(kTotalVolumePath));
    }
    // Leaving before the loop keeps the decibels of an earlier load.
    if (!table->isOpen()) return false;
    // Judging by how the results are used below, getColumnNo finds a row and getRowNo a column;
    // getCellInt takes the column first.
    int const start = table->getColumnNo("<<volume>>");
    int const end = table->getColumnNo("<<end_volume>>");
    unsigned const rowCount = end > 0 ? static_cast<unsigned>(end) : 0u;  // 0: to the end of the table
    for (int level = 0; level < LEVEL_NUM; ++level) {
        // Cleared first, so a level whose row or decibel column is not found ends at 0 dB rather
        // than at its previous value.
        m_totalVolume[level] = 0;
        if (start < 0) continue;
        char key[16];
        std::snprintf(key, sizeof key, "vol_%d", level);
        int const row = table->getColumnNo(key, 0, static_cast<unsigned>(start), 0, rowCount);
        int const column = table->getRowNo("decibel", 0, static_cast<unsigned>(start), 0, rowCount);
        if (row >= 0 && column >= 0) {
            m_totalVolume[level] = table->getCellInt(static_cast<unsigned>(column), static_cast<unsigned>(row));
        }
    }
    // Only the table has changed; the buses keep their old decibels until the next master, attract
    // or switch call.
    return true;
}

bool clAudio::isPlayCoinZeroVolume() const {
    // The game level counts even while the attract type drives bus 10; the attract level does not.
    // The game level starts at 1, so the answer is false until a 0 is set.
    return m_seZero || m_gameLevel == 0;
}

int clAudio::totalVolumeDecibel(int level) const {
    return ValidLevel(level) ? m_totalVolume[level] : 0;
}

// Engine slots.

int clAudio::initializeEngine(int slot, int carKind, int) {
    if (!audioControl) return 0;
    for (int row = 0; row < clAudioDataManage::ENGINE_SOUND_LIST_NUM; ++row) {
        stEngineSoundList const& entry = clAudioDataManage::EngineSoundList(row);
        // The first row that passes both tests wins. A row for the right car kind with engineSet
        // -1 is passed over, so a later row for the same kind can still be loaded.
        if (entry.carKind == carKind && entry.engineSet != -1) {
            return audioControl->EngSndLoad(static_cast<unsigned char>(slot), entry.engineSet);
        }
    }
    // This method's own answer when no row fits, while 0 is its answer without a control;
    // otherwise the result is EngSndLoad's.
    return 9;
}

int clAudio::playEngine(int slot) {
    return audioControl ? audioControl->EngSndStart(static_cast<unsigned char>(slot)) : 0;
}

int clAudio::playEngine() {
    int result = 0;
    // Each result overwrites the one before, so the caller learns only what the last slot
    // answered.
    for (int slot = 0; slot < clAudioManage::ENGINE_NUM; ++slot) result = playEngine(slot);
    return result;
}

void clAudio::releaseEngine(int slot) {
    if (audioControl) audioControl->EngSndEnd(static_cast<unsigned char>(slot));
}

void clAudio::releaseEngine() {
    for (int slot = 0; slot < clAudioManage::ENGINE_NUM; ++slot) releaseEngine(slot);
}

void clAudio::stopEngine(int slot) {
    if (audioControl) audioControl->EngSndStop(static_cast<unsigned char>(slot));
}

void clAudio::stopEngine() {
    for (int slot = 0; slot < clAudioManage::ENGINE_NUM; ++slot) stopEngine(slot);
}

void clAudio::shiftUp(int slot) {
    if (audioControl) audioControl->EngShiftUp(static_cast<unsigned char>(slot));
}

void clAudio::shiftDown(int slot) {
    if (audioControl) audioControl->EngShiftDown(static_cast<unsigned char>(slot));
}

void clAudio::accelOn(int slot) {
    if (audioControl) audioControl->EngAccelOn(static_cast<unsigned char>(slot));
}

void clAudio::accelOff(int slot) {
    if (audioControl) audioControl->EngAccelOff(static_cast<unsigned char>(slot));
}

int clAudio::getAccelState(int) const { return 1; }

bool clAudio::setEngineRpm(int slot, int rpm) {
    return audioControl && audioControl->setEngineRpm(static_cast<unsigned char>(slot), rpm);
}

int clAudio::getEngineRpm(int slot) const {
    return audioControl ? audioControl->getEngineRpm(static_cast<unsigned char>(slot)) : 0;
}

bool clAudio::setEngineVolPer(int slot, float factor) {
    return audioControl && audioControl->setEngineVolPer(static_cast<unsigned char>(slot), factor);
}

bool clAudio::setEngineVolPer(float factor) {
    return audioControl && audioControl->setEngineVolPer(factor);
}

float clAudio::getEngineVolPer(int slot) const {
    return audioControl ? audioControl->getEngineVolPer(static_cast<unsigned char>(slot)) : 0.0f;
}

bool clAudio::setEnginePos(int slot, float x, float y, float z) {
    if (!audioControl) return false;
    bool const result = audioControl->setEnginePosition(static_cast<unsigned char>(slot), x, y, z);
    // The player's car loops sound where its engine is.
    if (slot == 0) {
        // A place given through setLoopPos lasts only until the next call here for slot 0, which
        // moves all the loops again. The return value speaks for the engine alone.
        for (unsigned char loop = 0; loop < clAudioManage::LOOP_NUM; ++loop) {
            audioControl->setLoopPosition(loop, x, y, z);
        }
    }
    return result;
}

// Unlike the position, the velocity of slot 0 is not passed on to the car loops; they get theirs
// through setLoopVelocity.
bool clAudio::setEngineVelocity(int slot, float x, float y, float z) {
    return audioControl && audioControl->setEngineVelocity(static_cast<unsigned char>(slot), x, y, z);
}

int clAudio::getEngineFreq(int, int layer) const { return audioControl ? audioControl->getEngineFreq(layer) : 0; }
int clAudio::getEngineVol(int, int layer) const { return audioControl ? audioControl->getEngineVol(layer) : 0; }
int clAudio::getMufflerFreq(int, int layer) const { return audioControl ? audioControl->getMufflerFreq(layer) : 0; }
int clAudio::getMufflerVol(int, int layer) const { return audioControl ? audioControl->getMufflerVol(layer) : 0; }

// Car loops.

void clAudio::initializeLoop(int, int, int) {
    if (!audioControl) return;
    // The loop number serves as both arguments, so loop 3 is loaded with (3, 3).
    for (int loop = 0; loop < clAudioManage::LOOP_NUM; ++loop) audioControl->LoopSndLoad(loop, loop);
}

void clAudio::playLoop(emCarSoundType loop) {
    if (audioControl) audioControl->LoopSndStart(loop);
}

int clAudio::stopLoop(emCarSoundType loop) { return audioControl ? audioControl->LoopSndStop(loop) : 0; }

void clAudio::releaseLoop() {
    if (!audioControl) return;
    for (int loop = 0; loop < clAudioManage::LOOP_NUM; ++loop) audioControl->LoopSndEnd(loop);
}

bool clAudio::isPlayingLoop(emCarSoundType loop) const { return audioControl && audioControl->LoopSndStatus(loop); }

bool clAudio::setLoopFreq(emCarSoundType loop, int offset) {
    return audioControl && audioControl->setLoopFrequency(static_cast<unsigned char>(loop), offset);
}

int clAudio::getLoopFreq(emCarSoundType loop) const {
    return audioControl ? audioControl->getLoopFrequency(static_cast<unsigned char>(loop)) : 0;
}

bool clAudio::setLoopVolPer(emCarSoundType loop, float factor) {
    return audioControl && audioControl->setLoopVolPer(static_cast<unsigned char>(loop), factor);
}

void clAudio::setLoopVolPer(float factor) {
    if (!audioControl) return;
    // CAR_SOUND_WALL is the last loop changed; those above it keep their factor and have to be set
    // one by one.
    for (unsigned char loop = CAR_SOUND_AIR; loop <= CAR_SOUND_WALL; ++loop) audioControl->setLoopVolPer(loop, factor);
}

float clAudio::getLoopVolPer(emCarSoundType loop) const {
    return audioControl ? audioControl->getLoopVolPer(static_cast<unsigned char>(loop)) : 0.0f;
}

bool clAudio::setLoopPos(emCarSoundType loop, float x, float y, float z) {
    return audioControl && audioControl->setLoopPosition(static_cast<unsigned char>(loop), x, y, z);
}

bool clAudio::setLoopVelocity(emCarSoundType loop, float x, float y, float z) {
    return audioControl && audioControl->setLoopVelocity(static_cast<unsigned char>(loop), x, y, z);
}

void clAudio::setLoopDefaultVolPer() { setLoopVolPer(1.0f); }

void clAudio::setLoopDefaultFreq() {
    if (!audioControl) return;
    for (unsigned char loop = CAR_SOUND_AIR; loop <= CAR_SOUND_WALL; ++loop) {
        audioControl->setLoopFrequency(loop, clAudioManage::BASE_FREQUENCY);
    }
}

// One-shots.

uint32_t clAudio::playOneshot(int n) { return audioControl ? audioControl->OneshotSndReq(n) : 0; }

uint32_t clAudio::playOneshot(int n, float volume, int offset) {
    return audioControl ? audioControl->OneshotSndReq(n, volume, offset) : 0;
}

int clAudio::stopOneshot(int n) { return audioControl ? audioControl->OneshotSndStop(n) : 0; }
bool clAudio::isPlayingOneshot(int n) const { return audioControl && audioControl->OneshotSndStatus(n); }

bool clAudio::setOneshotFrequency(int n, int offset) {
    // The sign is tested before the cast, because a negative number would wrap into the byte's
    // range: -256 would turn into one-shot 0. The other one-shot setters and getters below do the
    // same.
    return audioControl && n >= 0 && audioControl->setOneshotFrequency(static_cast<unsigned char>(n), offset);
}

int clAudio::getOneshotFreq(int n) const {
    return audioControl && n >= 0 ? audioControl->getOneshotFrequency(static_cast<unsigned char>(n)) : 0;
}

bool clAudio::setOneshotVolPer(int n, float factor) {
    return audioControl && n >= 0 && audioControl->setOneshotVolPer(static_cast<unsigned char>(n), factor);
}

float clAudio::getOneshotVolPer(int n) const {
    return audioControl && n >= 0 ? audioControl->getOneshotVolPer(static_cast<unsigned char>(n)) : 0.0f;
}

bool clAudio::setOneshotPosition(int n, float x, float y, float z) {
    return audioControl && n >= 0 && audioControl->setOneshotPosition(static_cast<unsigned char>(n), x, y, z);
}

// "Other" sounds.

void clAudio::initializeOther() {
    if (!audioControl) return;
    for (int slot = 0; slot < clAudioManage::OTHER_NUM; ++slot) audioControl->OtherSndLoad(slot, slot);
}

void clAudio::playOther(emOtherType slot) {
    if (audioControl) audioControl->OtherSndStart(slot);
}

void clAudio::stopOther(emOtherType slot) {
    if (audioControl) audioControl->OtherSndStop(slot);
}

void clAudio::releaseOther() {
    if (!audioControl) return;
    for (int slot = 0; slot < clAudioManage::OTHER_NUM; ++slot) audioControl->OtherSndEnd(slot);
}

bool clAudio::isPlayingOther(emOtherType slot) const { return audioControl && audioControl->OtherSndStatus(slot); }

bool clAudio::setOtherFreq(emOtherType slot, int offset) {
    return audioControl && audioControl->setOtherFrequency(static_cast<unsigned char>(slot), offset);
}

bool clAudio::setOtherVolPer(emOtherType slot, float factor) {
    return audioControl && audioControl->setOtherVolPer(static_cast<unsigned char>(slot), factor);
}

bool clAudio::setOtherPos(emOtherType slot, float x, float y, float z) {
    return audioControl && audioControl->setOtherPosition(static_cast<unsigned char>(slot), x, y, z);
}

// Listener, reverb and all voices.

void clAudio::setListenerPos(float x, float y, float z) {
    if (audioControl) audioControl->setListenerPosition(x, y, z);
}

void clAudio::setListenerVelocity(float x, float y, float z) {
    if (audioControl) audioControl->setListenerVelocity(x, y, z);
}

void clAudio::setListenerOrientation(float fx, float fy, float fz, float ux, float uy, float uz) {
    if (audioControl) audioControl->setListenerOrientation(fx, fy, fz, ux, uy, uz);
}

void clAudio::resetListenerParam() {
    if (audioControl) audioControl->resetListener();
}

void clAudio::switchReverb(bool on, int slot) {
    if (!audioControl) return;
    audioControl->EngineReverbOn(static_cast<unsigned char>(slot), on);
    // This switch takes no slot, so turning the reverb on for engine slot 3 turns it on for the
    // car loops as well.
    audioControl->LoopReverbOn(on);
}

int32_t clAudio::stopAll() {
    // Goes straight to the middleware and past the control, hence the test of m_started.
    return m_started ? zvSound2KeyAllOff() : ZVD_SOUND2_ERROR_NOT_INITIALIZED;
}

int clAudio::getTotalPlayNum() const { return audioControl ? audioControl->getTotalPlayNum() : 0; }

}  // namespace nsAudio
