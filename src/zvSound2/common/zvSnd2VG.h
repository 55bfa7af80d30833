#pragma once

#include <cstdint>

class zvSnd2Global;

// One voice group: turns "play wave block n of type t" into a mixer-core voice and forwards the
// voice's parameters. Results: 0 success, -1 failure, -2 no submitted voice, -3 unknown type.
// Game thread; the core's mixer thread plays the voice.
class zvSnd2VG {
public:
    void Init(zvSnd2Global* global);
    // type 1 wave (16-bit big-endian PCM), 2 VAG, 7 IS14; loop values are byte counts.
    int32_t SetVoice(int32_t type, uint32_t blockNo, bool hudMute, uint32_t loopStart, uint32_t loopLength);
    int32_t Play();
    int32_t Stop();
    int32_t Pause();
    int32_t Resume();
    int32_t PausePlay();
    int32_t SetVolume(float v);
    int32_t SetPitch(float cents);
    // vols: one row of 6 floats per wave channel.
    int32_t SetSpeakerVolChNum(float const* vols, int32_t speakers, int32_t waveChannels);
    int32_t SetSpeakerVol(float const* vols, int32_t speakers) { return SetSpeakerVolChNum(vols, speakers, 1); }
    int32_t SetFxVol(float wet, float mix);
    int32_t SetFxBus(int32_t n);
    int32_t SetLowPassFilter(float f);
    int32_t SetHighPassFilter(float f);
    int32_t SetLoop(bool loop);
    int32_t SetLoopCount(int32_t) { return -1; }
    int32_t SetLoopCancel() { return -1; }
    int32_t GetLoopLeftCount() const { return 0; }
    bool IsPlay() const;
    bool IsHandlingVoice() const { return m_bHandlingVoice != 0; }
    // Blocks until the core has taken the voice back (at least one mixer period).
    void ReleaseVoice();
    void Tick(float elapsed);

    // The 64-byte header handed to the "VAG " codec: form "VAGp", the rate at 16 and the loop
    // (bytes of 16-byte ADPCM blocks turned into samples, 28 per block) at 20 and 24.
    static void _buildVagHeader(uint32_t rate, uint32_t loopStart, uint32_t loopLength, uint8_t* header);

    int32_t GetVoiceNumber() const { return m_nVoiceNumber; }
    bool IsReleasePending() const { return m_bRelease != 0; }
    float GetVolume() const { return m_fVol; }
    float GetPitchRate() const { return m_fPitch; }

private:
    void _forget();
    bool _hasCoreVoice() const { return m_nVoiceNumber >= 0; }

    zvSnd2Global* m_pGlobal = nullptr;
    int32_t m_nVoiceNumber = -1;
    uint32_t m_nUniqueID = 0;
    int32_t m_nFileType = -1;
    uint32_t m_nMemBlkNo = 0;
    uint32_t m_bLoop = 0, m_bStream = 0, m_bPaused = 0, m_bHandlingVoice = 0, m_bRelease = 0;
    float m_fVol = 1.0f;
    float m_fFxWetVol = 0.0f;
    float m_fFxMixVol = 0.0f;
    int32_t m_nFxBus = -1;
    float m_fLowPass = 1.0f, m_fHighPass = 1.0f, m_fPitch = 1.0f;
};
