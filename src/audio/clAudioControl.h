#pragma once

#include "audio/clAudioBank.h"
#include "audio/clAudioDataManage.h"
#include "audio/clAudioManage.h"
#include "zvSound2/common/zvSound2Math.h"

#include <cstdint>
#include <string>

namespace nsAudio {

// Owns the sound banks and drives the middleware's voices for the game's requests: car loops,
// "other" sounds, one-shots and the eight engine slots. Once per frame it pushes the changeable
// parameters of clAudioManage (volume factor, frequency offset, position, listener) into every
// playing voice. Indices outside their family are refused. Main thread only.
class clAudioControl : public clAudioManage {
public:
    enum {
        FREQUENCY_MAX = 180000,  // Hz
        ONESHOT_BANK_ID = 1,     // the ids the bank files carry
        ENVIRONMENT_BANK_ID = 2,
        LOOP_BANK_ID = 15,
        ENVIRONMENT_TONE_NUM = 35,
    };

    // root: the folder holding "data/"; empty for the working directory. Loads the one-shot, loop,
    // loop reverb and "other" banks.
    explicit clAudioControl(std::string const& root = std::string());
    ~clAudioControl() override;

    void update();

    // Car loops 0..17.
    void LoopSndLoad(int loop, long tone);
    void LoopSndStart(int loop);
    int LoopSndEnd(int loop);
    int LoopSndStop(int loop);
    bool LoopSndStatus(int loop) const;
    void LoopSndCtrl(int loop, long offset);
    void LoopReverbOn(bool on);
    int LoopSndLoadForZUR();
    int LoopSndEndForZUR();

    // One-shots 0..216: the request id of the new voice, 0 when refused.
    uint32_t OneshotSndReq(long n);
    uint32_t OneshotSndReq(long n, float volume, int offset);
    int OneshotSndStop(long n);
    bool OneshotSndStatus(long n) const;
    void OneshotSndCtrl(long n, int unused);
    int OneshotSndLoad();
    int OneshotSndEnd();

    // "Other" sound slots 0..7.
    void OtherSndLoad(int slot, long row);
    void OtherSndStart(int slot);
    int OtherSndEnd(int slot);
    void OtherSndStop(int slot);
    bool OtherSndStatus(int slot) const;
    void OtherSndCtrl(int slot, long offset);
    int OtherSndLoadForZUR();
    int OtherSndEndForZUR();

    // Engine slots 0..7 and sets 0..5.
    int EngSndLoad(unsigned char slot, long set);
    int EngSndStart(unsigned char slot);
    void EngSndCtrl(unsigned char slot, long rpm);
    void EngSndStop(unsigned char slot);
    void EngSndEnd(unsigned char slot);
    void EngAccelOn(unsigned char slot);
    void EngAccelOff(unsigned char slot);
    void EngShiftUp(unsigned char slot);
    void EngShiftDown(unsigned char slot);
    void EngineReverbOn(unsigned char slot, bool on);

    void ListenerCtrl();
    void Update3DParam(unsigned int id, stVector const& position);
    int getTotalPlayNum() const;

    static float LimitVolume(float volume);
    static int LimitFrequency(long frequency);
    // Cents from the base frequency to base + offset (the total limited to 0..180000 Hz).
    static int PitchOf(int32_t base, long offset);

    // Layer 0..3: the last computed frequency (Hz) or volume (0..5000); 0 for another layer.
    int getEngineFreq(int layer) const;
    int getMufflerFreq(int layer) const;
    int getEngineVol(int layer) const;
    int getMufflerVol(int layer) const;

    bool isReverb() const { return m_reverb; }
    ZVS_SOUND2_3D_LISTENER const& middlewareListener() const { return m_listener; }
    clAudioBank const& engineBank() const { return m_engineBank; }
    clAudioBank const& oneshotBank() const { return m_oneshotBank; }

private:
    std::string path(char const* relative) const;
    uint32_t KeyOn3D(clAudioBank const& bank, int tone, stVector const& position);
    void RefreshSlot(stWorkSlot const& work, stParam const& param, long offset);
    void UpdateEngineLayers(unsigned char slot, long rpm);

    std::string m_root;
    ZVS_SOUND2_3D_LISTENER m_listener{};  // the game's listener as handed to the middleware
    int32_t m_layerFreq[8] = {};          // Hz, engine layers 0..3 and muffler layers 4..7
    int32_t m_layerVol[8] = {};           // 0..5000
    clAudioBank m_engineBank;
    clAudioBank m_engineReverbBank;
    clAudioBank m_oneshotBank;
    clAudioBank m_loopBank;
    clAudioBank m_loopReverbBank;
    clAudioBank m_otherBank;
    bool m_reverb = false;  // loops and engine layers come from the reverb banks
};

// One layer's level and frequency at an engine speed (see the curve's five speeds).
void engine_calc(engine_table const* curve, long rpm, long base, long& volume, long& frequency);
// Moves the muffler level one step towards its target.
void muffler_calc(engine_player* player);
// The loudness curve applied to a level 0..5000.
long volume_adjust(long level);

}  // namespace nsAudio
