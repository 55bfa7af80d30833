#pragma once

#include "zvSound2/common/CzvSound2Cond.h"
#include "zvSound2/common/CzvSound2Mutex.h"
#include "zvSound2/common/CzvSound2Thread.h"

#include <atomic>
#include <cstdint>

// One streamed sound: a mixer voice fed chunk by chunk from a file (a plain sound file or one tone
// of a bank file) by a reader thread of its own, while the game thread controls it and the mixer
// thread calls back once per period (fades, levels, waking the reader).
//
// Threads: the API runs on the game thread; Run on the stream's reader thread; the period, finish
// and loop callbacks on the mixer thread. The fields the three share are atomics; m_Mutex with
// m_Cond (room in the voice's buffer, the stop request) and m_IdleCond (back to idle) is the only
// lock, and every signal is given under it so that no wake-up is lost.
class CzvSound2Stream : public CzvSound2Thread {
public:
    using CALLBACK_FUNC = void (*)(int32_t stream, void* argument);

    static constexpr uint32_t STACK_SIZE = 64 * 1024;
    static constexpr uint32_t HEADER_AREA_SIZE = 1024;
    static constexpr uint32_t BANK_HEADER_BUFFER_MAX = 32768;
    static constexpr int32_t FILENAME_SIZE = 256;
    static constexpr int32_t DEFAULT_PRIORITY = 83;
    static constexpr int32_t CHANNEL_MAX = 6;
    static constexpr double PERIOD_MS = 5.333;  // one mixer period of 256 frames at 48 kHz

    enum : int32_t {
        STATUS_IDLE = 0,
        STATUS_STARTING = 1,
        STATUS_READY = 2,  // reported only: prepared, data queued, waiting for Go
        STATUS_PLAYING = 3,
        STATUS_PAUSED = 4,  // reported only: the voice is paused
        STATUS_STOPPING = 5,
    };
    enum : int32_t { FADE_NONE = 0, FADE_IN = 1, FADE_OUT = 2, FADE_LEVEL = 3 };
    enum : int32_t { READ_MORE = 0, READ_END = 1, READ_WRAPPED = 2 };

    CzvSound2Stream();
    ~CzvSound2Stream() override;

    // The reader thread's body.
    int32_t Run(void* argument) override;

    int32_t SetBuffer(uint32_t readSize, uint32_t headerCount, uint32_t packets);
    int32_t Allocate();
    // tone below 0: a plain sound file; offset: bytes to the file's (or bank's) start.
    int32_t Start(char const* file, int32_t offset, int32_t tone, int32_t samples);
    int32_t Ready(char const* file, int32_t offset, int32_t tone, int32_t samples);
    int32_t FadeStart(char const* file, int32_t offset, int32_t tone, int32_t ms, int32_t samples);
    int32_t Go();
    int32_t FadeGo(int32_t ms);
    int32_t Stop();
    int32_t FadeOut(int32_t ms);
    int32_t Fade(float volume, int32_t ms);
    int32_t FadeStop();
    int32_t StopAsync();
    int32_t StopSync();
    int32_t Quit();

    int32_t SetPause(bool on);
    int32_t SetPauseFlagIgnore(int32_t flag);
    int32_t SetVolume(float dB);
    int32_t SetFxVolume(float dB);
    int32_t SetBus(int32_t bus);
    int32_t SetFxBus(int32_t fxBus);
    float GetVolume() const { return m_fVol.load(); }
    float GetFxVolume() const { return m_fFxVol.load(); }
    int32_t GetBusNo() const { return m_nBusNo.load(); }
    int32_t SetPan(float degrees);
    int32_t SetPitch(float cents);
    int32_t SetSpeakerVolume(float const* volumes, int32_t count);
    int32_t SetSpeakerVolumeCh(float const* volumes, int32_t count, int32_t channel);
    int32_t SetLowPassFilter(float value);
    int32_t SetHighPassFilter(float value);
    int32_t SetCallback(CALLBACK_FUNC func, void* argument);
    int32_t SetLoopCallback(CALLBACK_FUNC func, void* argument);
    int32_t SetKey(void* key);
    void AssignNumber(int32_t number) { m_nNumber = number; }

    int32_t GetStatus() const;
    bool IsReady() const { return m_blReady.load(); }
    bool IsPlaying() const { return m_nStatus.load() != STATUS_IDLE; }
    bool IsFinished() const { return m_blFinished.load(); }
    bool IsPaused() const;
    uint32_t GetTotalSamples() const { return m_nTotalSamples.load(); }
    uint32_t GetTotalTime() const;
    uint32_t GetPlaySamples() const;
    uint32_t GetPlayTime() const;
    uint32_t GetBufferedSize() const;
    uint32_t GetBufferedSamples() const;
    uint32_t GetBufferedTime() const;
    int32_t GetToneNum(char const* file, int32_t offset);
    int32_t GetDecibelForComp(float* out) const;
    int32_t Get3DParamNo() const { return m_nType3D.load(); }
    int32_t GetLastError() { return m_nLastError.exchange(0); }
    int32_t SetPlayCursor();
    float GetFadeProgVol() const { return m_fFadeProgVol.load(); }
    int32_t GetFadeMode() const { return m_nFadeMode.load(); }
    float GetSetVol() const { return m_fSetVol.load(); }

    // Reads the 1,024-byte header area of the sound (a bank tone's voice record for a bank play),
    // fills the wave description and hands the codec header and the stream buffer to the voice.
    // Reader thread, with the voice acquired.
    int32_t ReadHeader(uint8_t const* area);

    // Copies the bus levels, mutes and common settings that the mixer-thread callbacks use; the
    // game thread calls it each tick and whenever the stream API changes a bus.
    static void RefreshLevels();

    static std::atomic<int32_t> ms_nPriority;

private:
    // The wave description the header readers fill (bytes unless said).
    struct stWave {
        uint32_t nChannels = 0;
        uint32_t nSamplesPerSec = 0;
        uint32_t nDataLength = 0;
        uint32_t nDataAddr = 0;  // from m_nOffset
        uint32_t nLoopStart = 0;
        uint32_t nLoopLength = 0;
        uint32_t nFormat = 0;
        uint32_t nBlockAlign = 0;
        uint32_t nSamplesPerBlock = 0;
        uint32_t nLoopOffset = 0;
        uint32_t nTotalSamples = 0;
    };

    int32_t ReadZvbHeader(uint8_t const* area);
    int32_t ReadRiffHeader(uint8_t const* area);
    int32_t ReadIs14Header(uint8_t const* area);
    int32_t ReadAiffHeader(uint8_t const* area);
    int32_t ReadVagHeader(uint8_t const* area);
    int32_t SubmitPcm(stWave const& w);
    int32_t Submit(stWave const& w, void const* header, uint32_t size);

    int32_t BeginPlay(char const* file, int32_t offset, int32_t tone, int32_t samples, bool toneCount);
    int32_t WaitIdle();
    void JoinReader();
    void WaitVoiceLetGo();
    void SetIdle();
    void StartVoice();
    void ApplyPauseRule();
    void ResetPlayState();
    void ReadLoop(int32_t fd);
    void SetDataSheetNeutral();

    void _setVolume(float extra);
    void _setFxVolume();
    void _setPan();
    void _setPitch();

    static void PeriodCallback(void* argument, uint32_t samples, uint32_t flag);
    static void FinishCallback(void* argument, uint32_t samples, uint32_t flag);
    static void LoopCallback(void* argument, uint32_t samples, uint32_t flag);

    char m_pszFilename[FILENAME_SIZE];
    std::atomic<int32_t> m_File{-1};
    int32_t m_nOffset = 0;
    int32_t m_nOffsetSamples = 0;
    int32_t m_nToneNo = 0;
    int32_t m_nToneNum = 0;
    bool m_blToneNumCheck = false;

    // Wave description: written by the reader before the voice plays, read by the game thread.
    std::atomic<uint32_t> m_nChannels{0}, m_nSamplesPerSec{0}, m_nDataLength{0}, m_nDataAddr{0}, m_nLoopStart{0},
        m_nLoopLength{0}, m_nFormat{0}, m_nBlockAlign{0}, m_nSamplesPerBlock{0}, m_nLoopOffset{0},
        m_nTotalSamples{0};

    // Levels: dB unless said.
    std::atomic<float> m_fVol{0.0f}, m_fDataSheetVol{0.0f}, m_fFxVol{-90.0f}, m_fDataSheetFxVol{-90.0f};
    std::atomic<float> m_fSetVol{1.0f};  // linear gain last given to the voice
    std::atomic<int32_t> m_nBusNo{0}, m_nFxBusNo{0};
    std::atomic<float> m_fDecibelForComp{-90.0f};
    std::atomic<float> m_fPan{0.0f}, m_fDataSheetPan{0.0f}, m_fDataSheetStereoWide{0.0f};  // degrees
    std::atomic<float> m_fPitch{0.0f}, m_fDataSheetPitch{0.0f};                             // cents
    std::atomic<float> m_fCenter{0.0f};
    std::atomic<float> m_fSpeakerVol[CHANNEL_MAX][CHANNEL_MAX];  // [input channel][L R C LFE Ls Rs]
    std::atomic<int32_t> m_nType3D{0};
    std::atomic<bool> m_bSpeakerVol{false}, m_blPanUpdate{false}, m_blPitchUpdate{false};

    // Buffers (allocated once, freed by Quit).
    uint8_t* m_pReadBuffer = nullptr;
    uint32_t m_nReadBufferSize = 0;
    std::atomic<uint32_t> m_nReadCursor{0};  // written by the reader: bytes of wave data read, from the data start
    uint32_t m_nAddCursor = 0;
    std::atomic<uint32_t> m_nAddSize{0};  // bytes of the chunk waiting for room; read by the period callback
    int32_t m_nReadFlag = READ_MORE;
    uint8_t* m_pBuffer = nullptr;
    uint32_t m_nBufferSize = 0;

    std::atomic<int32_t> m_nStatus{STATUS_IDLE};
    std::atomic<bool> m_blReadyWait{false}, m_blReady{false}, m_blFinished{false}, m_blPaused{false};
    std::atomic<bool> m_blVoiceStarted{false};  // this start's voice is keyed on (reader or main thread)

    std::atomic<int32_t> m_nFadeMode{FADE_NONE};
    std::atomic<int32_t> m_nFadeFrameCnt{0};   // mixer periods left
    std::atomic<float> m_fFadeFrameVol{0.0f};  // step per period
    std::atomic<float> m_fFadeProgVol{1.0f};   // fade gain 0..1

    std::atomic<int32_t> m_nReqID{-1};  // mixer voice number
    std::atomic<uint32_t> m_nUniqueID{0};

    CzvSound2Mutex m_Mutex;
    CzvSound2Cond m_Cond;
    CzvSound2Cond m_IdleCond;
    bool m_blThreadJoinable = false;  // game thread: a reader thread was started and not yet joined

    std::atomic<bool> m_blZvb{false}, m_blPauseEnable{true}, m_blPauseFlagIgnore{false};
    int32_t m_nBankHeaderSize = 0;
    uint32_t m_nBankHeaderBufferSize = BANK_HEADER_BUFFER_MAX;
    char m_szCachedFilename[FILENAME_SIZE];
    uint8_t* m_pCachedHeaderBuffer = nullptr;

    // Stored only: streams apply no filtering.
    std::atomic<float> m_fLowPass{1.0f}, m_fHighPass{1.0f}, m_fDataSheetLowPass{1.0f}, m_fDataSheetHighPass{1.0f};

    std::atomic<CALLBACK_FUNC> m_pCallbackFunc{nullptr}, m_pLoopCallbackFunc{nullptr};
    std::atomic<void*> m_pCallbackArg{nullptr}, m_pLoopCallbackArg{nullptr};

    int32_t m_nNumber = -1;
    std::atomic<void*> m_pKey{nullptr};  // given to the file layer for ".edat" files
    std::atomic<int32_t> m_nLastError{0};
};
