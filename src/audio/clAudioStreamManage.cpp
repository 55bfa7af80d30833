/*
 * Drives the music stream along two paths. play stops what sounds and starts the requested tone at
 * once, with or without a fade. ready lets the stream buffer a tone first; update polls until it
 * is ready, and then go or update starts it, depending on m_startMode. m_readyPending and
 * m_readyReached carry that second path from call to call, and m_tone holds the last requested
 * tone. initialize has to set up the stream before either path is used.
 */
#include "audio/clAudioStreamManage.h"

#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2Stream.h"

namespace {

char const kBgmPath[] = "data/sound/sample/BGM.zvb";

}  // namespace

clAudioStreamManage::clAudioStreamManage(std::string const& root)
    : m_path(root.empty() ? std::string(kBgmPath) : root + "/" + kBgmPath) {}

clAudioStreamManage::~clAudioStreamManage() { release(); }

void clAudioStreamManage::initialize() {
    // Order matters: the stream count comes first, then the buffer settings, then the allocation
    // that uses them. If the first step fails, the others are skipped.
    if (zvSound2StreamInit(1) == ZVD_SOUND2_OK) {
        zvSound2StreamSetBuffer(0, BUFFER_SIZE, 0, 0, 0, PACKETS);
        zvSound2StreamAllocate();
    }
}

void clAudioStreamManage::stopPlaying() {
    // Leaves m_tone and the ready flags alone; callers set what they need afterwards.
    if (zvSound2StreamIsPlaying(0) == 1) {
        zvSound2StreamStop(m_stream);
    }
}

void clAudioStreamManage::play(int tone, nsAudio::emSndCtrlType control) {
    // Compares with the last requested tone without asking the stream. With m_tone at -1, as after
    // stop, a request for the same piece starts it again.
    if (control == nsAudio::SND_CTRL_KEEP && tone == m_tone) {
        return;
    }
    stopPlaying();
    m_tone = tone;
    zvSound2StreamStartEx(m_stream, m_path.c_str(), 0, tone);
    zvSound2StreamGetLastError(m_stream);
}

void clAudioStreamManage::play(int tone, int fadeMs, nsAudio::emSndCtrlType control) {
    if (control == nsAudio::SND_CTRL_KEEP && tone == m_tone) {
        return;
    }
    stopPlaying();
    m_tone = tone;
    zvSound2StreamFadeStartEx(m_stream, m_path.c_str(), 0, tone, fadeMs);
    zvSound2StreamGetLastError(m_stream);
}

int32_t clAudioStreamManage::ready(int tone, nsAudio::emSndReadyType mode) {
    stopPlaying();
    // Both flags are set anew, so a ready state reached by an earlier piece cannot start this one
    // too early.
    m_readyPending = true;
    m_readyReached = false;
    m_startMode = mode;
    m_tone = tone;
    zvSound2StreamReadyEx(m_stream, m_path.c_str(), 0, tone);
    return zvSound2StreamGetLastError(m_stream);
}

int32_t clAudioStreamManage::go(int fadeMs) {
    // Starts here when update has already seen the stream ready; a fade of 0 or less means a plain
    // start. Clearing the flags keeps update from starting the piece again.
    if (m_readyPending && m_readyReached) {
        if (fadeMs <= 0) {
            zvSound2StreamGo(m_stream);
        } else {
            zvSound2StreamFadeGo(m_stream, fadeMs);
        }
        zvSound2StreamGetLastError(m_stream);
        m_readyPending = false;
        m_readyReached = false;
    } else {
        // Not ready yet: update starts it, without fade, the moment it is.
        m_startMode = nsAudio::SND_READY_AUTO;
    }
    return 0;
}

int32_t clAudioStreamManage::update() {
    if (!m_readyPending) {
        return ZVD_SOUND2_OK;
    }
    int32_t error = ZVD_SOUND2_OK;
    // A ready state once seen is remembered, so a piece waiting for go is not polled again and
    // update returns OK meanwhile.
    if (!m_readyReached) {
        m_readyReached = zvSound2StreamIsReady(m_stream) == 1;
        error = zvSound2StreamGetLastError(m_stream);
    }
    // Runs in the same call that finds the stream ready, so an automatic start loses no frame.
    if (m_readyReached && m_startMode == nsAudio::SND_READY_AUTO) {
        zvSound2StreamGo(m_stream);
        int32_t const goError = zvSound2StreamGetLastError(m_stream);
        // The earlier error wins; the start's error is reported when polling gave none.
        if (error == ZVD_SOUND2_OK) error = goError;
        m_readyPending = false;
        m_readyReached = false;
    }
    return error;
}

bool clAudioStreamManage::isReady() const { return zvSound2StreamIsReady(m_stream) == 1; }
bool clAudioStreamManage::isReadyWait() const {
    return zvSound2StreamGetStatus(m_stream) == CzvSound2Stream::STATUS_STARTING;
}
bool clAudioStreamManage::isIdle() const { return zvSound2StreamGetStatus(m_stream) == CzvSound2Stream::STATUS_IDLE; }
bool clAudioStreamManage::isPlaying(int stream) const { return zvSound2StreamIsPlaying(stream) == 1; }

int32_t clAudioStreamManage::pause() { return zvSound2StreamSetPause(m_stream, 1); }
int32_t clAudioStreamManage::resume() { return zvSound2StreamSetPause(m_stream, 0); }
int32_t clAudioStreamManage::fadeOut(int ms) { return zvSound2StreamFadeOut(m_stream, ms); }
// The middleware call takes the volume before the time, the reverse of this method's order.
int32_t clAudioStreamManage::fadeIn(int ms, float volume) { return zvSound2StreamFade(m_stream, volume, ms); }

int32_t clAudioStreamManage::stop() {
    int32_t const result = zvSound2StreamStop(m_stream);
    // Forgetting the tone lets a later KEEP request for the same piece start it.
    m_tone = -1;
    return result;
}

int32_t clAudioStreamManage::release() {
    if (zvSound2StreamIsPlaying(0) == 1) {
        zvSound2StreamStop(m_stream);
        m_tone = -1;
    }
    // The result is that of shutting down the streams; the result of the stop above is not passed
    // on.
    return zvSound2StreamQuit();
}

// The text argument is unused.
int32_t clAudioStreamManage::checkStreamError(char const*) { return zvSound2StreamGetLastError(m_stream); }
