#pragma once

#include <cstdint>
#include <string>

// The pieces of music: tone numbers in the music bank "data/sound/sample/BGM.zvb".
enum emBgmType {
    BGM_TYPE_00 = 0,
    BGM_TYPE_01,
    BGM_TYPE_02,
    BGM_TYPE_03,
    BGM_TYPE_04,
    BGM_TYPE_05,
    BGM_TYPE_06,
    BGM_TYPE_07,
    BGM_TYPE_08,
    BGM_TYPE_09,
    BGM_TYPE_10,
    BGM_TYPE_11,
    BGM_TYPE_NUM
};

namespace nsAudio {

// How a play request treats the piece already current.
enum emSndCtrlType {
    SND_CTRL_RESTART = 0,  // always (re)start
    SND_CTRL_KEEP = 1,     // nothing when the requested piece is the current one
};

// When a readied piece starts.
enum emSndReadyType {
    SND_READY_WAIT_GO = 0,  // on go
    SND_READY_AUTO = 1,     // by itself, as soon as it has buffered enough
};

}  // namespace nsAudio

// The game's music on middleware stream 0: one piece of the music bank at a time, started at once
// or faded in, or readied during a load and started later on go (or by itself once buffered).
// The sound front owns the one instance and calls update once per frame. Main thread only; the
// middleware reads the file on its own reader thread, this class only polls its state.
class clAudioStreamManage {
public:
    static constexpr uint32_t BUFFER_SIZE = 1764000;  // ten seconds of 16-bit stereo at 44.1 kHz
    static constexpr uint32_t PACKETS = 2;

    // root: the folder holding "data/"; empty for the working directory.
    explicit clAudioStreamManage(std::string const& root = std::string());
    ~clAudioStreamManage();
    clAudioStreamManage(clAudioStreamManage const&) = delete;
    clAudioStreamManage& operator=(clAudioStreamManage const&) = delete;

    // Sets up the one stream with its buffers (after the middleware has started).
    static void initialize();

    void play(int tone, nsAudio::emSndCtrlType control);
    void play(int tone, int fadeMs, nsAudio::emSndCtrlType control);
    // The stream's last error.
    int32_t ready(int tone, nsAudio::emSndReadyType mode);
    int32_t go(int fadeMs);
    // Once per frame: starts a readied piece that has become ready when it may start by itself;
    // the stream error fetched on the way (0 when no piece is pending).
    int32_t update();
    bool isReady() const;
    bool isReadyWait() const;
    bool isIdle() const;
    bool isPlaying(int stream) const;
    int32_t pause();
    int32_t resume();
    int32_t fadeOut(int ms);
    // Fades the level to a program volume (0..1) over ms.
    int32_t fadeIn(int ms, float volume);
    int32_t stop();
    int32_t release();
    int32_t checkStreamError(char const* text);

    int currentTone() const { return m_tone; }
    bool readyPending() const { return m_readyPending; }
    bool readyReached() const { return m_readyReached; }
    nsAudio::emSndReadyType startMode() const { return m_startMode; }

private:
    void stopPlaying();

    std::string m_path;  // the music bank
    int32_t m_stream = 0;
    int m_tone = -1;  // piece last started or readied; -1 none
    bool m_readyPending = false;
    bool m_readyReached = false;
    nsAudio::emSndReadyType m_startMode = nsAudio::SND_READY_AUTO;
};
