#pragma once

#include "audio/clAudioManage.h"
#include "audio/clAudioStreamManage.h"
#include "common/teSingleton.h"

#include <cstdint>
#include <memory>
#include <string>

namespace nsAudio {

class clAudioControl;

// Which operator level drives the game/attract switch bus (bus 10).
enum emVolumeType {
    VOLUME_TYPE_GAME = 0,
    VOLUME_TYPE_ATTRACT = 1,
};

// The game's one sound object: starts the middleware from "config.bin" and "config_3d.bin",
// ticks it once per frame and owns the cabinet's volume model (operator levels 0..15 turned into
// decibels on the middleware's buses), and forwards the game's sound requests to the sound control.
// When start-up fails the object stays, not started, and every operation does nothing. Main
// thread only.
class clAudio : public teSingleton<clAudio> {
public:
    enum InitType { INIT_SYSTEM = 0, INIT_3D = 1 };
    enum { LEVEL_NUM = 16 };

    // root: the folder holding "data/"; empty for the working directory.
    explicit clAudio(std::string const& root = std::string());
    ~clAudio();
    clAudio(clAudio const&) = delete;
    clAudio& operator=(clAudio const&) = delete;

    bool isStarted() const { return m_started; }

    // Advances the middleware by the application's frame time, then refreshes the playing voices.
    void update();
    int updates() const { return m_updates; }  // how often update ran

    // Each returns the result of its last bus call (0 when it sets none). A level outside 0..15
    // is refused with ZVD_SOUND2_NG and changes nothing; before a successful start the result is
    // ZVD_SOUND2_ERROR_NOT_INITIALIZED.
    int32_t setMasterVolume(int level, bool apply);
    int32_t setAttractVolume(int level, bool apply);
    int32_t switchVolumeType(emVolumeType type);
    int32_t setBgmVolume(int level);
    int32_t setSeVolume(int level);
    int32_t setEngineVolume(int level);
    int32_t setVoiceVolume(int level);

    // Reads the game/attract level decibels from "data/csv/sound/total_volume.csv"; false when
    // the table is not there (the decibels stay as they were).
    bool loadVolumeCSVData();
    bool isPlayCoinZeroVolume() const;

    int totalVolumeDecibel(int level) const;  // 0 outside 0..15
    int gameLevel() const { return m_gameLevel; }
    int attractLevel() const { return m_attractLevel; }
    int volumeType() const { return m_volumeType; }

    // The music (stream 0). Before a successful start they do nothing; the queries answer false
    // and the results are ZVD_SOUND2_ERROR_NOT_INITIALIZED.
    void playStream(int tone, emSndCtrlType control);
    void playStream(int tone, int fadeMs, emSndCtrlType control);
    int32_t readyStream(int tone, emSndReadyType mode);
    int32_t goStream(int fadeMs);
    int32_t pauseStream();
    int32_t resumeStream();
    int32_t fadeOutStream(int ms);
    int32_t fadeStream(int ms, float volume);
    int32_t stopStream();
    bool isPlayingStream() const;
    bool isReadyStream() const;
    bool isReadyWaitStream() const;
    bool isIdleStream() const;
    clAudioStreamManage* audioStream() const { return m_stream.get(); }

    // Reads the whole file and starts the middleware (INIT_SYSTEM) or its 3-D module (INIT_3D)
    // from it: 1 on success (a system already started counts), else 0.
    static int InitZVSound2(InitType type, std::string const& path);

    // Engine slots 0..7 (the forms without a slot act on all eight); car kinds 0..8.
    int initializeEngine(int slot, int carKind, int unused);
    int playEngine(int slot);
    int playEngine();
    void releaseEngine(int slot);
    void releaseEngine();
    void stopEngine(int slot);
    void stopEngine();
    void shiftUp(int slot);
    void shiftDown(int slot);
    void accelOn(int slot);
    void accelOff(int slot);
    int getAccelState(int slot) const;
    bool setEngineRpm(int slot, int rpm);
    int getEngineRpm(int slot) const;
    bool setEngineVolPer(int slot, float factor);
    bool setEngineVolPer(float factor);
    float getEngineVolPer(int slot) const;
    bool setEnginePos(int slot, float x, float y, float z);
    bool setEngineVelocity(int slot, float x, float y, float z);
    int getEngineFreq(int slot, int layer) const;
    int getEngineVol(int slot, int layer) const;
    int getMufflerFreq(int slot, int layer) const;
    int getMufflerVol(int slot, int layer) const;

    // Car loops 0..17.
    void initializeLoop(int, int, int);
    void playLoop(emCarSoundType loop);
    int stopLoop(emCarSoundType loop);
    void releaseLoop();
    bool isPlayingLoop(emCarSoundType loop) const;
    bool setLoopFreq(emCarSoundType loop, int offset);
    int getLoopFreq(emCarSoundType loop) const;
    bool setLoopVolPer(emCarSoundType loop, float factor);
    void setLoopVolPer(float factor);  // loops 0..8
    float getLoopVolPer(emCarSoundType loop) const;
    bool setLoopPos(emCarSoundType loop, float x, float y, float z);
    bool setLoopVelocity(emCarSoundType loop, float x, float y, float z);
    void setLoopDefaultVolPer();
    void setLoopDefaultFreq();

    // One-shots 0..216: the request id of the new voice, 0 when refused.
    uint32_t playOneshot(int n);
    uint32_t playOneshot(int n, float volume, int offset);
    int stopOneshot(int n);
    bool isPlayingOneshot(int n) const;
    bool setOneshotFrequency(int n, int offset);
    int getOneshotFreq(int n) const;
    bool setOneshotVolPer(int n, float factor);
    float getOneshotVolPer(int n) const;
    bool setOneshotPosition(int n, float x, float y, float z);

    // "Other" sound slots 0..7.
    void initializeOther();
    void playOther(emOtherType slot);
    void stopOther(emOtherType slot);
    void releaseOther();
    bool isPlayingOther(emOtherType slot) const;
    bool setOtherFreq(emOtherType slot, int offset);
    bool setOtherVolPer(emOtherType slot, float factor);
    bool setOtherPos(emOtherType slot, float x, float y, float z);

    void setListenerPos(float x, float y, float z);
    void setListenerVelocity(float x, float y, float z);
    void setListenerOrientation(float fx, float fy, float fz, float ux, float uy, float uz);
    void resetListenerParam();

    // The engine slot's reverb first, then the car loops'.
    void switchReverb(bool on, int slot);
    int32_t stopAll();
    int getTotalPlayNum() const;

    // The sound control; empty until a successful start.
    static std::unique_ptr<clAudioControl> audioControl;

private:
    int32_t setBus10(int level);
    std::string path(char const* relative) const;

    std::string m_root;
    bool m_started = false;
    bool m_seZero = false;     // the effects level was set to 0
    int m_gameLevel = 1;
    int m_attractLevel = 1;
    int m_volumeType = VOLUME_TYPE_ATTRACT;
    int m_totalVolume[LEVEL_NUM] = {};  // dB per operator level
    int m_updates = 0;
    std::unique_ptr<clAudioStreamManage> m_stream;  // the music; only after a successful start
};

}  // namespace nsAudio
