/*
 * Plays a sound from a file while it is still being read. BeginPlay resets the play state and
 * starts a reader thread, whose Run parses the headers, takes a mixer voice and lets ReadLoop feed
 * it chunk by chunk. The mixer's PeriodCallback applies fades, levels, pan and pitch and wakes the
 * reader when the next chunk fits. m_nStatus goes from idle through starting and playing to
 * stopping and back to idle; m_Mutex guards the waits and the return of the voice. SetBuffer and
 * Allocate have to come before a play.
 */
#include "zvSound2/common/CzvSound2Stream.h"

#include "xarnCore/xarnCore.h"
#include "zvSound2/common/CzvSound2_3DSurround.h"
#include "zvSound2/common/zvSnd2.h"
#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2BankFormat.h"
#include "zvSound2/common/zvSound2Bus.h"
#include "zvSound2/common/zvSound2Bytes.h"
#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2File.h"
#include "zvSound2/common/zvSound2_3D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The bus results that the mixer-thread callbacks read: the bus table itself changes on the game
// thread every tick, so the callbacks read this copy instead.
struct stLevels {
    // Each value is atomic by itself, but not the set: a callback that runs during RefreshLevels
    // may see some new values beside old ones.
    std::atomic<float> bus[ZVD_SOUND_BUS_NUM];
    std::atomic<bool> busMute[ZVD_SOUND_BUS_NUM];
    std::atomic<float> fx[ZVD_SOUND_FX_BUS_NUM];
    std::atomic<bool> fxMute[ZVD_SOUND_FX_BUS_NUM];
    std::atomic<float> zero{-90.0f};
    std::atomic<float> headRoom{0.0f};
    std::atomic<float> master{1.0f};

    // These hold until the first RefreshLevels: a bus at 0 dB changes nothing, and an effect bus
    // at -90 dB is not above the zero level, so _setFxVolume sends nothing.
    stLevels() {
        for (auto& b : bus) b.store(0.0f);
        for (auto& m : busMute) m.store(false);
        for (auto& f : fx) f.store(-90.0f);
        for (auto& m : fxMute) m.store(false);
    }
};

stLevels& Levels() {
    static stLevels levels;
    return levels;
}

// Speaker of each input channel for sounds of 1..6 channels, and each speaker's default angle.
enum { SP_L, SP_R, SP_C, SP_LFE, SP_LS, SP_RS };
// The row is the channel count minus one. Unlisted entries are zero, which reads as SP_L, so the
// column must stay below the channel count. With four channels, inputs 2 and 3 go to the surround
// speakers, not to centre and LFE.
int const kChannelMap[CzvSound2Stream::CHANNEL_MAX][CzvSound2Stream::CHANNEL_MAX] = {
    {SP_C},
    {SP_L, SP_R},
    {SP_L, SP_R, SP_C},
    {SP_L, SP_R, SP_LS, SP_RS},
    {SP_L, SP_R, SP_LS, SP_RS, SP_C},
    {SP_L, SP_R, SP_C, SP_LFE, SP_LS, SP_RS},
};
// In the order of the SP_ values. The LFE angle is not used, because _setPan feeds that speaker
// directly.
float const kSpeakerAngle[CzvSound2Stream::CHANNEL_MAX] = {-30.0f, 30.0f, 0.0f, 0.0f, -110.0f, 110.0f};

// A fade moves one step per mixer period. The result is rounded down, so a time shorter than one
// period gives 0, which the callers treat as no fade.
int32_t FadeFrames(int32_t ms) { return static_cast<int32_t>(ms / CzvSound2Stream::PERIOD_MS); }

// The mixer core runs without its thread when the middleware mixes offline: nothing can then be
// reading a voice while the game thread waits.
bool MixerThreadRuns() {
    zvSnd2* const snd = _zvSound2GetzvSnd2();
    return snd != nullptr && !snd->GetGlobal().bOffline;
}

}  // namespace

std::atomic<int32_t> CzvSound2Stream::ms_nPriority{CzvSound2Stream::DEFAULT_PRIORITY};

// Both conditions share m_Mutex: m_Cond wakes the reader for room or a stop, m_IdleCond wakes
// whoever waits in WaitIdle.
CzvSound2Stream::CzvSound2Stream() : CzvSound2Thread(STACK_SIZE), m_Cond(m_Mutex), m_IdleCond(m_Mutex) {
    std::memset(m_pszFilename, 0, sizeof m_pszFilename);
    std::memset(m_szCachedFilename, 0, sizeof m_szCachedFilename);
    for (auto& row : m_fSpeakerVol) {
        for (auto& v : row) v.store(0.0f);
    }
}

// Blocks until the reader has ended, since that thread works on this object's members.
CzvSound2Stream::~CzvSound2Stream() { Quit(); }

void CzvSound2Stream::RefreshLevels() {
    stLevels& l = Levels();
    l.zero.store(zvSound2GetVolZeroDecibel());
    l.headRoom.store(zvSound2GetHeadRoom());
    l.master.store(zvSound2GetMasterVolume());
    for (uint32_t b = 0; b < static_cast<uint32_t>(ZVD_SOUND_BUS_NUM); ++b) {
        l.bus[b].store(zvSound2BusGetResultVol(b));
        l.busMute[b].store(zvSound2BusIsMute(b));
    }
    for (uint32_t f = 0; f < static_cast<uint32_t>(ZVD_SOUND_FX_BUS_NUM); ++f) {
        l.fx[f].store(zvSound2BusGetFxVol(f));
        l.fxMute[f].store(zvSound2FxBusIsMute(f));
    }
}

// ---- Buffers and the start of a play --------------------------------------------------------

int32_t CzvSound2Stream::SetBuffer(uint32_t readSize, uint32_t headerCount, uint32_t packets) {
    m_nReadBufferSize = readSize;
    uint64_t const total = static_cast<uint64_t>(readSize) * packets;
    // The product is taken in 64 bits so that an overflow shows: 65536 * 65536 is one more than
    // UINT32_MAX and falls back to two read buffers, as a packet count of 0 does.
    m_nBufferSize = total == 0 || total > UINT32_MAX ? readSize * 2u : static_cast<uint32_t>(total);
    uint64_t const header = 4ull * headerCount + 32u;
    // The tone table takes 4 bytes per entry, so a count of 100 asks for 432 bytes. A count of 0
    // or one that is too large takes the maximum.
    m_nBankHeaderBufferSize =
        headerCount == 0 || header > BANK_HEADER_BUFFER_MAX ? BANK_HEADER_BUFFER_MAX : static_cast<uint32_t>(header);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::Allocate() {
    // Frees the old buffer first, so Allocate can run again after SetBuffer, but not during a
    // play, when reader and mixer use these buffers. A size of 0 leaves a null pointer and counts
    // as failure.
    auto const take = [](uint8_t*& buffer, uint32_t size) {
        zvSound2MemFree(buffer);
        buffer = size > 0 ? static_cast<uint8_t*>(zvSound2MemAlloc(size)) : nullptr;
        if (buffer != nullptr) std::memset(buffer, 0, size);
        return buffer != nullptr;
    };
    // The operator is & and not &&, so all three buffers are replaced even if one fails. BeginPlay
    // refuses to start while a pointer is null.
    bool const ok = take(m_pReadBuffer, m_nReadBufferSize) & take(m_pBuffer, m_nBufferSize) &
                    take(m_pCachedHeaderBuffer, m_nBankHeaderBufferSize);
    std::memset(m_szCachedFilename, 0, sizeof m_szCachedFilename);
    return ok ? ZVD_SOUND2_OK : ZVD_SOUND2_NG;
}

int32_t CzvSound2Stream::WaitIdle() {
    // SetIdle changes the status and signals under the same mutex, so the wake-up cannot fall
    // between the test and the wait. The caller must not hold m_Mutex, and the reader must not
    // call this, as it would wait for itself.
    m_Mutex.Lock();
    while (m_nStatus.load() != STATUS_IDLE) {
        m_IdleCond.Wait();
    }
    m_Mutex.Unlock();
    return ZVD_SOUND2_OK;
}

void CzvSound2Stream::JoinReader() {
    // The status turns idle shortly before the thread really ends, so the join is needed before
    // its members are used again. The flag makes a second call do nothing.
    if (m_blThreadJoinable) {
        JoinThread();
        m_blThreadJoinable = false;
    }
}

// The mixer mixes a voice from this stream's buffer until the end of the period in which it lets
// the voice go, which may come after the reader thread has given the voice back: the buffer is
// written again or freed only after that.
void CzvSound2Stream::WaitVoiceLetGo() {
    int32_t const voice = m_nReqID.load();
    if (voice >= 0 && MixerThreadRuns()) {
        // The wait is bounded: after 2000 sleeps of 1 ms the caller goes on even if the mixer has
        // not reported the voice as released.
        for (int i = 0; i < 2000 && !xarnCoreVoiceIsReleased(voice, m_nUniqueID.load()); ++i) {
            zvSound2SleepMicroseconds(1000);
        }
    }
}

void CzvSound2Stream::SetIdle() {
    // The reader's last step. The fade is reset before the status turns idle, so a FadeStart that
    // was waiting can set up its own fade without losing it here.
    m_Mutex.Lock();
    m_blReadyWait.store(false);
    m_nFadeFrameCnt.store(0);
    m_nFadeMode.store(FADE_NONE);
    m_fFadeFrameVol.store(0.0f);
    m_fFadeProgVol.store(1.0f);
    m_nStatus.store(STATUS_IDLE);
    m_IdleCond.Signal();
    m_Mutex.Unlock();
}

// The common start of a play. A negative tone means a lone sound whose header lies at the offset,
// a tone of 0 or more is looked up in a bank, and toneCount reads just the bank header. Refusals
// before WaitIdle leave a play that is still stopping untouched, apart from the last error.
int32_t CzvSound2Stream::BeginPlay(char const* file, int32_t offset, int32_t tone, int32_t samples, bool toneCount) {
    auto const refuse = [this](int32_t error) {
        m_nLastError.store(error);
        return error;
    };
    if (file == nullptr) {
        return refuse(ZVD_SOUND2_NG);
    }
    // Refused rather than cut short, because a shortened name would open another file or none.
    if (std::strlen(file) >= static_cast<size_t>(FILENAME_SIZE)) {
        return refuse(ZVD_SOUND2_ERROR_STREAM_FILENAME_LENGTH_OVER);
    }
    if (m_pReadBuffer == nullptr || m_pBuffer == nullptr || m_pCachedHeaderBuffer == nullptr ||
        m_nReadBufferSize == 0 || m_nBufferSize < m_nReadBufferSize) {
        return refuse(ZVD_SOUND2_ERROR_STREAM_BUFFER_SIZE_ERROR);
    }
    // The order matters. First the old reader turns idle, then the join makes sure it touches no
    // member any more, then the mixer lets go of the old voice. That last wait needs the old
    // m_nReqID and m_nUniqueID, which are cleared further down.
    WaitIdle();
    JoinReader();
    WaitVoiceLetGo();
    m_blVoiceStarted.store(false);
    // Set before the thread runs, because StartVoice acts only in this status and WaitIdle must
    // wait for the new reader.
    m_nStatus.store(STATUS_STARTING);
    m_nLastError.store(ZVD_SOUND2_OK);
    std::memset(m_pszFilename, 0, sizeof m_pszFilename);
    std::strncpy(m_pszFilename, file, sizeof m_pszFilename - 1);
    m_nOffset = offset;
    m_nOffsetSamples = samples;
    m_blZvb.store(toneCount || tone >= 0);
    m_nToneNo = toneCount || tone < 0 ? 0 : tone;
    m_blReady.store(false);
    m_blFinished.store(false);
    m_blPaused.store(false);
    m_nReadCursor.store(0);
    m_nAddCursor = 0;
    m_nAddSize.store(0);
    m_nReadFlag = READ_MORE;
    m_nReqID.store(-1);
    m_nUniqueID.store(0);
    // With these at zero, the total-time and buffered-time queries answer 0 until the header has
    // been read.
    for (auto* field : {&m_nChannels, &m_nSamplesPerSec, &m_nDataLength, &m_nDataAddr, &m_nLoopStart, &m_nLoopLength,
                        &m_nFormat, &m_nBlockAlign, &m_nSamplesPerBlock, &m_nLoopOffset, &m_nTotalSamples}) {
        field->store(0);
    }
    m_nToneNum = 0;
    m_nBankHeaderSize = 0;
    m_blToneNumCheck = toneCount;
    m_blPauseEnable.store(true);
    // A speaker matrix given before the start is dropped here, whereas volume, pan and pitch set
    // while idle are kept for this play.
    m_bSpeakerVol.store(false);
    // The priority is asked for once the new thread's id is known.
    SetStartPriority(ms_nPriority.load());
    // Without a thread nobody would call SetIdle, so the status is put back here. Otherwise later
    // starts would be refused and StopSync would wait forever.
    if (ResumeThread() != 0) {
        m_nStatus.store(STATUS_IDLE);
        return refuse(ZVD_SOUND2_ERROR_STREAM_THREAD_CREATE_FAILED);
    }
    m_blThreadJoinable = true;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::Start(char const* file, int32_t offset, int32_t tone, int32_t samples) {
    int32_t const status = m_nStatus.load();
    // A stopping stream is not refused: BeginPlay waits until it is idle.
    if (status == STATUS_STARTING || status == STATUS_PLAYING) {
        m_nLastError.store(ZVD_SOUND2_NG);
        return ZVD_SOUND2_NG;
    }
    return BeginPlay(file, offset, tone, samples, false);
}

int32_t CzvSound2Stream::Ready(char const* file, int32_t offset, int32_t tone, int32_t samples) {
    int32_t const status = m_nStatus.load();
    if (status == STATUS_STARTING || status == STATUS_PLAYING) {
        m_nLastError.store(ZVD_SOUND2_NG);
        return ZVD_SOUND2_NG;
    }
    // Needed here although BeginPlay waits too: the previous reader's SetIdle clears m_blReadyWait
    // and would undo the next line. The flag has to be set before the new thread runs, or ReadLoop
    // would start the voice after its first chunk.
    WaitIdle();
    m_blReadyWait.store(true);
    int32_t const result = BeginPlay(file, offset, tone, samples, false);
    if (result != ZVD_SOUND2_OK) {
        m_blReadyWait.store(false);
    }
    return result;
}

int32_t CzvSound2Stream::FadeStart(char const* file, int32_t offset, int32_t tone, int32_t ms, int32_t samples) {
    int32_t const status = m_nStatus.load();
    if (status == STATUS_STARTING || status == STATUS_PLAYING) {
        m_nLastError.store(ZVD_SOUND2_NG);
        return ZVD_SOUND2_NG;
    }
    // As in Ready, the old reader's SetIdle must come first, because it resets the fade values set
    // below.
    WaitIdle();
    int32_t const frames = FadeFrames(ms);
    if (frames > 0) {
        // The level is 0 before the thread starts, so the voice begins silent. With 50 frames the
        // step is 0.02, and 50 periods bring the level to 1.
        m_fFadeProgVol.store(0.0f);
        m_nFadeMode.store(FADE_IN);
        m_fFadeFrameVol.store(1.0f / static_cast<float>(frames));
        m_nFadeFrameCnt.store(frames);
    }
    int32_t const result = BeginPlay(file, offset, tone, samples, false);
    // Without this a refused start would leave the fade level at 0, and the next plain Start would
    // be silent.
    if (result != ZVD_SOUND2_OK) {
        FadeStop();
        m_fFadeProgVol.store(1.0f);
    }
    return result;
}

int32_t CzvSound2Stream::GetToneNum(char const* file, int32_t offset) {
    // Uses the reader thread for the bank header alone and waits for it, so the call blocks for
    // the file access. A failed open or header read returns the 0 set by BeginPlay, with the
    // reason in m_nLastError. Unlike Start, this refuses a stopping stream too.
    if (m_nStatus.load() != STATUS_IDLE) {
        m_nLastError.store(ZVD_SOUND2_NG);
        return ZVD_SOUND2_NG;
    }
    int32_t const result = BeginPlay(file, offset, 0, 0, true);
    if (result != ZVD_SOUND2_OK) {
        return result;
    }
    m_nFormat.store(XARN_CODEC_PCML);
    JoinReader();
    return m_nToneNum;
}

// ---- Control --------------------------------------------------------------------------------

void CzvSound2Stream::ApplyPauseRule() {
    // SetPause only records a request made before the voice plays; here it reaches the voice. If
    // the sound may not be paused and the rule is not overridden, the request is dropped instead.
    if (!m_blPauseEnable.load() && !m_blPauseFlagIgnore.load()) {
        m_blPaused.store(false);
    } else if (m_blPaused.load()) {
        xarnCoreVoicePause(m_nReqID.load(), true);
    }
}

// Takes the stream from starting to playing. ReadLoop calls this after each chunk it queues
// outside a ready wait, so calls after the first must do nothing.
void CzvSound2Stream::StartVoice() {
    int32_t const voice = m_nReqID.load();
    // The reader and Go may both get here: one of them starts the voice, and the stream reads as
    // playing only once its voice plays, so whoever sees it playing can mix it at once.
    if (voice < 0 || m_nStatus.load() != STATUS_STARTING || m_blVoiceStarted.exchange(true)) {
        return;
    }
    // The level as it stands now (a fade-in given to Go starts silent), before the first period.
    _setVolume(0.0f);
    xarnCoreVoicePlay(voice);
    ApplyPauseRule();
    int32_t expected = STATUS_STARTING;
    m_nStatus.compare_exchange_strong(expected, STATUS_PLAYING);  // a stop meanwhile keeps its state
}

int32_t CzvSound2Stream::Go() {
    // If data is already queued, the voice starts here. Otherwise clearing the flag leaves the
    // start to ReadLoop.
    if (m_nStatus.load() == STATUS_STARTING && m_blReadyWait.load() && m_blReady.load()) {
        StartVoice();
    }
    m_blReadyWait.store(false);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::FadeGo(int32_t ms) {
    int32_t const frames = FadeFrames(ms);
    // Only a waiting stream gets the fade; for others this is a plain Go. The count is zeroed
    // first and set last, because PeriodCallback steps the fade only while the count is above
    // zero.
    if (m_blReadyWait.load() && frames > 0) {
        m_nFadeFrameCnt.store(0);
        m_fFadeProgVol.store(0.0f);
        m_nFadeMode.store(FADE_IN);
        m_fFadeFrameVol.store(1.0f / static_cast<float>(frames));
        m_nFadeFrameCnt.store(frames);
    }
    return Go();
}

int32_t CzvSound2Stream::Stop() {
    // Stopping an idle stream is an error here, whereas StopAsync accepts it. The call does not
    // wait for the reader, so the stream may still read as stopping afterwards.
    if (m_nStatus.load() == STATUS_IDLE) {
        m_nLastError.store(ZVD_SOUND2_ERROR_STREAM_NOT_PLAY);
        return ZVD_SOUND2_ERROR_STREAM_NOT_PLAY;
    }
    FadeStop();
    m_fFadeProgVol.store(1.0f);
    return StopAsync();
}

int32_t CzvSound2Stream::FadeOut(int32_t ms) {
    int32_t const status = m_nStatus.load();
    if (status == STATUS_IDLE) {
        m_nLastError.store(ZVD_SOUND2_ERROR_STREAM_NOT_PLAY);
        return ZVD_SOUND2_ERROR_STREAM_NOT_PLAY;
    }
    int32_t const frames = FadeFrames(ms);
    // The fade is stepped by the callback of an unpaused voice. A stream that is starting or
    // paused, or a time below one period, goes straight to the stop.
    if (status == STATUS_PLAYING && frames > 0 && !m_blPaused.load()) {
        // A second fade-out is refused, so the first one keeps its length.
        if (m_nFadeMode.load() == FADE_OUT) {
            return ZVD_SOUND2_NG;
        }
        m_nFadeFrameCnt.store(0);
        // Starts from the level reached so far, so that a fade-out during a fade-in does not jump:
        // at 0.5 with 25 frames the step is -0.02.
        m_fFadeFrameVol.store(-m_fFadeProgVol.load() / static_cast<float>(frames));
        m_nFadeMode.store(FADE_OUT);
        m_nFadeFrameCnt.store(frames);
        return ZVD_SOUND2_OK;
    }
    return StopAsync();
}

int32_t CzvSound2Stream::Fade(float volume, int32_t ms) {
    if (m_nStatus.load() == STATUS_IDLE) {
        m_nLastError.store(ZVD_SOUND2_NG);
        return ZVD_SOUND2_NG;
    }
    int32_t const frames = FadeFrames(ms);
    // Too short for a step, so the level is set at once. The argument is a linear volume, while
    // m_fVol holds dB.
    if (frames < 1) {
        m_fVol.store(zvSound2VolumeToDecibels(volume));
        _setVolume(0.0f);
        return ZVD_SOUND2_OK;
    }
    int32_t const mode = m_nFadeMode.load();
    if (mode == FADE_OUT) {
        return ZVD_SOUND2_NG;
    }
    m_nFadeFrameCnt.store(0);  // holds the callback's fade while the level is rewritten
    // Moves the linear fade level into the dB volume, so the new fade starts from the present
    // loudness and an unfinished fade-in no longer acts on top of it.
    if (mode == FADE_IN || mode == FADE_LEVEL) {
        m_fVol.store(m_fVol.load() + zvSound2VolumeToDecibels(m_fFadeProgVol.load()));
        m_fFadeProgVol.store(1.0f);
    }
    // The steps are equal in dB: from 0 dB to -20 dB over 40 frames each period adds -0.5.
    m_fFadeFrameVol.store((zvSound2VolumeToDecibels(volume) - m_fVol.load()) / static_cast<float>(frames));
    m_nFadeMode.store(FADE_LEVEL);
    m_nFadeFrameCnt.store(frames);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::FadeStop() {
    // The count goes first, so the callback stops stepping before mode and step change. The level
    // stays where the fade left it; callers that want full level store 1 themselves.
    m_nFadeFrameCnt.store(0);
    m_nFadeMode.store(FADE_NONE);
    m_fFadeFrameVol.store(0.0f);
    return ZVD_SOUND2_OK;
}

// Requests the end without waiting for it, and is called from the game thread, the reader and the
// mixer callbacks. The caller must not hold m_Mutex, which is taken below.
int32_t CzvSound2Stream::StopAsync() {
    int32_t status = m_nStatus.load();
    while (status == STATUS_STARTING || status == STATUS_PLAYING) {
        // On success status keeps the old value, which marks this caller as the one that does the
        // stopping below. A caller that finds the stream already stopping just signals again.
        if (m_nStatus.compare_exchange_weak(status, STATUS_STOPPING)) {
            break;
        }
    }
    if (status != STATUS_STARTING && status != STATUS_PLAYING && status != STATUS_STOPPING) {
        return ZVD_SOUND2_OK;
    }
    // Under the lock: the reader gives its voice back under it too, and must not miss the wake-up.
    m_Mutex.Lock();
    if (status != STATUS_STOPPING) {
        int32_t const voice = m_nReqID.load();
        if (voice >= 0) {
            xarnCoreVoiceStop(voice);
        }
        // The stop request comes before the signal, so the woken reader finds it when it tests its
        // wait condition.
        StopThread();
        int32_t const fd = m_File.load();
        ZVS_SOUND2_FILE_CANCEL_FUNC const cancel = zvSound2GetFileCancelFunc();
        // Cancelling breaks off a read in progress. The function is optional; without it the
        // reader notices the stop after its current read returns.
        if (fd >= 0 && cancel != nullptr) {
            cancel(fd);
        }
    }
    m_Cond.Signal();
    m_Mutex.Unlock();
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::StopSync() {
    // Once all four steps are done, neither the reader nor the mixer should need the buffers. This
    // must not run on the reader thread or in a mixer callback, which would then wait for itself.
    StopAsync();
    WaitIdle();
    WaitVoiceLetGo();
    JoinReader();
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::Quit() {
    // The buffers may be freed only after the reader has ended. The sizes are kept, so a new
    // Allocate makes the stream usable again; until then BeginPlay refuses.
    StopSync();
    for (uint8_t** buffer : {&m_pCachedHeaderBuffer, &m_pBuffer, &m_pReadBuffer}) {
        zvSound2MemFree(*buffer);
        *buffer = nullptr;
    }
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetPause(bool on) {
    // A request that is not allowed or changes nothing is ignored and still returns ZVD_SOUND2_OK.
    // Before the voice plays, the wish is just stored and ApplyPauseRule hands it over later.
    if ((m_blPauseEnable.load() || m_blPauseFlagIgnore.load()) && on != m_blPaused.load()) {
        m_blPaused.store(on);
        int32_t const voice = m_nReqID.load();
        if (m_nStatus.load() == STATUS_PLAYING && voice >= 0) {
            xarnCoreVoicePause(voice, on);
        }
    }
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetPauseFlagIgnore(int32_t flag) {
    m_blPauseFlagIgnore.store(flag == 1);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetVolume(float dB) {
    // Without a voice the value is only stored, and StartVoice applies it. During a level fade the
    // remaining steps are added to this new value.
    m_fVol.store(dB);
    _setVolume(0.0f);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetFxVolume(float dB) {
    m_fFxVol.store(dB);
    _setFxVolume();
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetBus(int32_t bus) {
    m_nBusNo.store(bus);
    _setVolume(0.0f);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetFxBus(int32_t fxBus) {
    m_nFxBusNo.store(fxBus);
    _setFxVolume();
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetPan(float degrees) {
    // The value is stored before the flag, so the callback that takes the flag finds the new
    // angle. It reaches the voice in the next period.
    m_fPan.store(degrees);
    m_blPanUpdate.store(true);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetPitch(float cents) {
    m_fPitch.store(cents);
    m_blPitchUpdate.store(true);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetSpeakerVolume(float const* volumes, int32_t count) {
    return SetSpeakerVolumeCh(volumes, count, 0);
}

int32_t CzvSound2Stream::SetSpeakerVolumeCh(float const* volumes, int32_t count, int32_t channel) {
    if (volumes == nullptr || channel < 0 || channel >= CHANNEL_MAX) {
        m_nLastError.store(ZVD_SOUND2_NG);
        return ZVD_SOUND2_NG;
    }
    // Speakers beyond count get 0, and given values are held to 0..1.
    for (int32_t s = 0; s < CHANNEL_MAX; ++s) {
        m_fSpeakerVol[channel][s].store(s < count ? std::clamp(volumes[s], 0.0f, 1.0f) : 0.0f);
    }
    // From now on _setPan takes the matrix for all input channels, not just this one. A stereo
    // sound therefore needs channels 0 and 1 set, and SetSpeakerVolume alone fills only channel 0.
    m_bSpeakerVol.store(true);
    m_blPanUpdate.store(true);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetLowPassFilter(float value) {
    m_fLowPass.store(value);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetHighPassFilter(float value) {
    m_fHighPass.store(value);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetCallback(CALLBACK_FUNC func, void* argument) {
    // The argument is stored first, so FinishCallback cannot pair a new function with the earlier
    // argument. The function is called on the mixer thread.
    m_pCallbackArg.store(argument);
    m_pCallbackFunc.store(func);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetLoopCallback(CALLBACK_FUNC func, void* argument) {
    m_pLoopCallbackArg.store(argument);
    m_pLoopCallbackFunc.store(func);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetKey(void* key) {
    // The pointer itself is kept and read when Run opens the file, so what it points to must live
    // until then.
    m_pKey.store(key);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Stream::SetPlayCursor() {
    m_nLastError.store(ZVD_SOUND2_NG);
    return ZVD_SOUND2_NG;
}

// ---- Queries --------------------------------------------------------------------------------

int32_t CzvSound2Stream::GetStatus() const {
    // Paused and ready are worked out here and are not stored in m_nStatus. Paused is tested first
    // and so wins over ready.
    int32_t const status = m_nStatus.load();
    if (status == STATUS_IDLE) {
        return STATUS_IDLE;
    }
    int32_t const voice = m_nReqID.load();
    if (voice >= 0 && xarnCoreVoiceIsPaused(voice)) {
        return STATUS_PAUSED;
    }
    if (m_blReadyWait.load() && m_blReady.load()) {
        return STATUS_READY;
    }
    return status;
}

bool CzvSound2Stream::IsPaused() const {
    int32_t const voice = m_nReqID.load();
    return m_nStatus.load() != STATUS_IDLE && voice >= 0 && xarnCoreVoiceIsPaused(voice);
}

uint32_t CzvSound2Stream::GetTotalTime() const {
    // Works in whole samples per millisecond: at 48000 Hz that is 48, so 96000 samples give 2000
    // ms. A rate below 1000, or one not read yet, gives 0 instead of a division by zero.
    uint32_t const perMs = m_nSamplesPerSec.load() / 1000u;
    return perMs == 0 ? 0u : m_nTotalSamples.load() / perMs;
}

uint32_t CzvSound2Stream::GetPlaySamples() const {
    int32_t const voice = m_nReqID.load();
    return m_nStatus.load() != STATUS_IDLE && voice >= 0 ? xarnCoreVoiceGetPlaySamples(voice) : 0u;
}

uint32_t CzvSound2Stream::GetPlayTime() const {
    int32_t const voice = m_nReqID.load();
    return m_nStatus.load() != STATUS_IDLE && voice >= 0 ? xarnCoreVoiceGetPlayTime(voice) : 0u;
}

uint32_t CzvSound2Stream::GetBufferedSize() const {
    int32_t const status = m_nStatus.load();
    int32_t const voice = m_nReqID.load();
    if (status == STATUS_IDLE) return 0;
    if (status == STATUS_STARTING) return m_nReadCursor.load();
    if (voice < 0) return 0;
    uint32_t const writable = xarnCoreVoiceGetWritableStreamDataSize(voice);
    // The size in use is the ring less its free part. The test keeps the unsigned subtraction from
    // wrapping.
    return writable < m_nBufferSize ? m_nBufferSize - writable : 0u;
}

uint32_t CzvSound2Stream::GetBufferedSamples() const {
    // The alignment is 0 until the header is read. The product is formed in 64 bits because bytes
    // times samples per block can pass 32 bits; 4096 bytes in 4-byte blocks of one sample give
    // 1024.
    uint32_t const align = m_nBlockAlign.load();
    return align == 0 ? 0u
                      : static_cast<uint32_t>(static_cast<uint64_t>(GetBufferedSize()) * m_nSamplesPerBlock.load() / align);
}

uint32_t CzvSound2Stream::GetBufferedTime() const {
    uint32_t const perMs = m_nSamplesPerSec.load() / 1000u;
    return perMs == 0 ? 0u : GetBufferedSamples() / perMs;
}

int32_t CzvSound2Stream::GetDecibelForComp(float* out) const {
    // The value leaves out bus level and head room, because _setVolume stores it before adding
    // them.
    if (out == nullptr || m_nStatus.load() != STATUS_PLAYING) {
        return ZVD_SOUND2_NG;
    }
    *out = m_fDecibelForComp.load();
    return ZVD_SOUND2_OK;
}

// ---- Levels ---------------------------------------------------------------------------------

void CzvSound2Stream::_setVolume(float extra) {
    // Called on the game, reader and mixer threads. Without a voice nothing is sent, and the
    // stored settings take effect at a later call.
    int32_t const voice = m_nReqID.load();
    if (m_nStatus.load() == STATUS_IDLE || voice < 0) {
        return;
    }
    stLevels const& l = Levels();
    int32_t const bus = m_nBusNo.load();
    // An unknown bus number counts as an unmuted bus at 0 dB, so the sound stays audible.
    bool const known = bus >= 0 && bus < ZVD_SOUND_BUS_NUM;
    float const result = known ? l.bus[bus].load() : 0.0f;
    bool const muted = known && l.busMute[bus].load();
    float const zero = l.zero.load();
    // The summed fade steps can pass 0 or 1 by a rounding error, hence the clamp.
    float const fade = std::clamp(m_fFadeProgVol.load(), 0.0f, 1.0f);
    float const dB = zvSound2VolumeToDecibels(fade) + (m_fVol.load() + m_fDataSheetVol.load()) + extra;
    m_fDecibelForComp.store(dB);
    float gain = 0.0f;
    // A bus at or below the zero level silences the sound however loud its own volume is. The
    // master volume acts here only as a switch: its amount does not enter the gain.
    if (result > zero && l.master.load() > 0.0f && !muted) {
        float const total = result + dB - l.headRoom.load();
        // The factor is ln(10)/20, so this is 10^(total/20). A bus at -6 dB, a sound at -8 dB and
        // 6 dB of head room make -20 dB and a gain of 0.1.
        gain = total <= zero ? 0.0f : std::min(1.0f, std::exp(total * 0.115129255f));
    }
    m_fSetVol.store(gain);
    xarnCoreVoiceSetVolume(voice, gain);
}

void CzvSound2Stream::_setFxVolume() {
    int32_t const voice = m_nReqID.load();
    if (m_nStatus.load() == STATUS_IDLE || voice < 0) {
        return;
    }
    stLevels const& l = Levels();
    int32_t const fxBus = m_nFxBusNo.load();
    // Unlike in _setVolume, an unknown effect bus counts as silent.
    bool const known = fxBus >= 0 && fxBus < ZVD_SOUND_FX_BUS_NUM;
    float const zero = l.zero.load();
    float const own = known ? l.fx[fxBus].load() : zero;
    float const send = m_fFxVol.load();
    float wet = 0.0f;
    // Needs the gain _setVolume left in m_fSetVol, so that must run first. A sound whose own gain
    // is 0 sends nothing to the effect either. The result is not capped at 1 as the direct gain
    // is.
    if (own > zero && send > zero && m_fSetVol.load() > 0.0f && !(known && l.fxMute[fxBus].load())) {
        float const total = own + send + m_fDataSheetFxVol.load();
        wet = total <= zero ? 0.0f : std::exp(total * 0.115129255f);
    }
    xarnCoreVoiceSetFxVolume(voice, wet);
}

void CzvSound2Stream::_setPan() {
    int32_t const voice = m_nReqID.load();
    // The flag is taken last in this test, so without a voice it stays set and the request is not
    // lost.
    if (m_nStatus.load() == STATUS_IDLE || voice < 0 || !m_blPanUpdate.exchange(false)) {
        return;
    }
    uint32_t const channels = std::min<uint32_t>(m_nChannels.load(), CHANNEL_MAX);
    for (uint32_t c = 0; c < channels; ++c) {
        float row[CHANNEL_MAX] = {};
        if (m_bSpeakerVol.load()) {
            for (int32_t s = 0; s < CHANNEL_MAX; ++s) row[s] = m_fSpeakerVol[c][s].load();
        } else {
            int const speaker = kChannelMap[channels - 1][c];
            // The LFE channel goes straight to its speaker, whatever the pan.
            if (speaker == SP_LFE) {
                row[SP_LFE] = 1.0f;
            } else {
                // Pan turns the whole image while the stereo width moves left and right apart.
                // With a pan of 20 and a width of 10, left lands at 20 - 30 - 10 = -20 degrees and
                // right at 20 + 30 + 10 = 60.
                float angle = m_fPan.load() + m_fDataSheetPan.load() + kSpeakerAngle[speaker];
                if (speaker == SP_L) angle -= m_fDataSheetStereoWide.load();
                if (speaker == SP_R) angle += m_fDataSheetStereoWide.load();
                ZVS_SOUND2_SURROUND_PARAM out{};
                zvSound2_3DGetSurroundVolume(angle, 1.0f, m_fCenter.load(), &out);
                std::copy(std::begin(out.fVolume), std::end(out.fVolume), row);
            }
        }
        xarnCoreVoiceSetSpeakerVolumeChannel(voice, row, CHANNEL_MAX, static_cast<int32_t>(c));
    }
}

void CzvSound2Stream::_setPitch() {
    int32_t const voice = m_nReqID.load();
    if (m_nStatus.load() == STATUS_IDLE || voice < 0 || !m_blPitchUpdate.exchange(false)) {
        return;
    }
    // The argument is a frequency ratio: 1200 cents double it, -1200 halve it. The stream's own
    // pitch and the data sheet's add up in cents.
    xarnCoreVoiceSetPitch(voice, std::pow(2.0f, (m_fPitch.load() + m_fDataSheetPitch.load()) / 1200.0f));
}

// ---- Mixer callbacks ------------------------------------------------------------------------

void CzvSound2Stream::PeriodCallback(void* argument, uint32_t, uint32_t) {
    CzvSound2Stream& s = *static_cast<CzvSound2Stream*>(argument);
    int32_t const voice = s.m_nReqID.load();
    if (voice < 0) {
        return;
    }
    int32_t count = s.m_nFadeFrameCnt.load();
    // The fade stands still while the stream waits for Go or is paused, so none of its length is
    // used up unheard.
    if (count > 0 && !s.m_blReadyWait.load() && !s.m_blPaused.load()) {
        int32_t const mode = s.m_nFadeMode.load();
        float const step = s.m_fFadeFrameVol.load();
        --count;
        s.m_nFadeFrameCnt.store(count);
        // A level fade moves the dB volume itself; the other two move the linear factor that
        // _setVolume adds on top.
        if (mode == FADE_LEVEL) {
            s.m_fVol.store(s.m_fVol.load() + step);
        } else {
            s.m_fFadeProgVol.store(s.m_fFadeProgVol.load() + step);
        }
        if (count == 0) {
            s.m_nFadeMode.store(FADE_NONE);
            s.m_fFadeFrameVol.store(0.0f);
            // Sets the exact end value, since the summed steps may miss 1 by a rounding error.
            if (mode == FADE_IN) {
                s.m_fFadeProgVol.store(1.0f);
            } else if (mode == FADE_OUT) {
                s.StopAsync();
                return;
            }
        }
    }
    // Repeated each period, so bus changes copied by RefreshLevels reach a playing voice without a
    // call on the stream.
    s._setVolume(0.0f);
    s._setPan();
    s._setPitch();
    // Wakes the reader once the chunk it holds fits. Signalling under the mutex keeps the wake-up
    // from falling between the reader's test and its wait.
    if (xarnCoreVoiceGetWritableStreamDataSize(voice) >= s.m_nAddSize.load()) {
        s.m_Mutex.Lock();
        s.m_Cond.Signal();
        s.m_Mutex.Unlock();
    }
}

void CzvSound2Stream::FinishCallback(void* argument, uint32_t, uint32_t) {
    CzvSound2Stream& s = *static_cast<CzvSound2Stream*>(argument);
    // The stop is requested before the user's function is called. That function runs on the mixer
    // thread and must not wait for this stream, as StopSync would.
    s.StopAsync();
    s.m_blFinished.store(true);
    if (CALLBACK_FUNC const func = s.m_pCallbackFunc.load()) {
        func(s.m_nNumber, s.m_pCallbackArg.load());
    }
}

void CzvSound2Stream::LoopCallback(void* argument, uint32_t, uint32_t) {
    CzvSound2Stream& s = *static_cast<CzvSound2Stream*>(argument);
    if (CALLBACK_FUNC const func = s.m_pLoopCallbackFunc.load()) {
        func(s.m_nNumber, s.m_pLoopCallbackArg.load());
    }
}

// ---- Reader thread --------------------------------------------------------------------------

void CzvSound2Stream::SetDataSheetNeutral() {
    // For a sound outside a bank, which has no tone record to set these. Both bus numbers go to 0
    // as well, replacing those chosen before this point.
    m_fCenter.store(0.0f);
    m_fDataSheetVol.store(0.0f);
    m_fDataSheetPan.store(0.0f);
    m_fDataSheetPitch.store(0.0f);
    m_fDataSheetStereoWide.store(0.0f);
    m_fDataSheetFxVol.store(-90.0f);
    m_fDataSheetLowPass.store(1.0f);
    m_fDataSheetHighPass.store(1.0f);
    SetBus(0);
    m_nFxBusNo.store(0);
}

void CzvSound2Stream::ResetPlayState() {
    // Runs before SetIdle, so settings made once the stream is idle survive into the next play.
    // Bus numbers, callbacks and key are left alone, and exits of Run before the voice is set up
    // skip this.
    m_blReadyWait.store(false);
    m_blPaused.store(false);
    m_fVol.store(0.0f);
    m_fPan.store(0.0f);
    m_fPitch.store(0.0f);
    m_bSpeakerVol.store(false);
    m_fFxVol.store(-90.0f);
    m_fSetVol.store(1.0f);
    m_fDataSheetFxVol.store(-90.0f);
    m_fDataSheetVol.store(0.0f);
    m_fDataSheetPan.store(0.0f);
    m_fDataSheetPitch.store(0.0f);
    for (auto* filter : {&m_fLowPass, &m_fHighPass, &m_fDataSheetLowPass, &m_fDataSheetHighPass}) {
        filter->store(1.0f);
    }
}

int32_t CzvSound2Stream::Run(void*) {
    // The reader's whole life: find the sound, set up a voice, feed it, then wait for the stop.
    // Each exit has to close an opened file and reach SetIdle, or WaitIdle would block forever.
    ZVS_SOUND2_FILE_OPEN_FUNC const open = zvSound2GetFileOpenFunc();
    ZVS_SOUND2_FILE_CLOSE_FUNC const close = zvSound2GetFileCloseFunc();
    ZVS_SOUND2_FILE_READ_FUNC const read = zvSound2GetFileReadFunc();
    ZVS_SOUND2_FILE_SEEK_FUNC const seek = zvSound2GetFileSeekFunc();
    auto const fail = [this](int32_t error) {
        // After a stop request a failed read is the expected result of the cancel, so it is not
        // recorded as an error.
        if (!IsStopReserved() && error != ZVD_SOUND2_OK) {
            m_nLastError.store(error);
            std::printf("zvSound2: stream %d ended: %s (0x%08X)\n", m_nNumber, m_pszFilename,
                        static_cast<uint32_t>(error));
            std::fflush(stdout);
        }
        SetIdle();
        return 0;
    };
    // The key is passed only for names containing .edat in all lower or all upper case.
    bool const edat = std::strstr(m_pszFilename, ".edat") != nullptr || std::strstr(m_pszFilename, ".EDAT") != nullptr;
    int32_t const fd = open != nullptr && close != nullptr && read != nullptr && seek != nullptr
                           ? open(m_pszFilename, edat ? m_pKey.load() : nullptr)
                           : -1;
    if (fd < 0) {
        return fail(ZVD_SOUND2_ERROR_STREAM_FILE_NOT_OPEN);
    }
    // Makes the file reachable for the cancel in StopAsync.
    m_File.store(fd);
    // StopAsync cancels the open file under the lock: once the descriptor is withdrawn under it,
    // no cancel can reach a file being closed.
    auto const closeFile = [&] {
        m_Mutex.Lock();
        m_File.store(-1);
        m_Mutex.Unlock();
        close(fd);
    };
    auto const readAt = [&](int64_t position, void* destination, int64_t count) -> int64_t {
        return seek(fd, position) < 0 ? -1 : read(fd, destination, count);
    };
    // A stop that came before the descriptor was stored could not cancel the file, so it is tested
    // for here.
    if (IsStopReserved()) {
        closeFile();
        return fail(ZVD_SOUND2_OK);
    }
    uint32_t record = 0;
    if (m_blZvb.load()) {
        int64_t const got = readAt(m_nOffset, m_pCachedHeaderBuffer, m_nBankHeaderBufferSize);
        if (got < static_cast<int64_t>(ZVD_SOUND2_BANK_HEADER_SIZE) || IsStopReserved()) {
            closeFile();
            return fail(ZVD_SOUND2_ERROR_STREAM_READ_FAILED);
        }
        ZVS_SOUND2_BANK_HEADER const header = zvSound2DecodeBankHeader(m_pCachedHeaderBuffer);
        m_nToneNum = header.nToneNum;
        // Only table entries that were read count: the buffer may hold an earlier bank's bytes.
        int64_t const entries = (got - ZVD_SOUND2_BANK_HEADER_SIZE) / 4;
        // m_nToneNo is 0 or more at this point, so the upper bounds are enough. Both the bank's
        // own count and the part of the table that was read must cover it.
        if (m_nToneNo >= header.nToneNum || m_nToneNo >= entries) {
            closeFile();
            return fail(ZVD_SOUND2_ERROR_STREAM_INVALID_TONE_NO);
        }
        m_nBankHeaderSize = header.nHdSize;
        // The table has one 4-byte entry per tone, giving the position of its record from the
        // start of the bank.
        int32_t const position = zvSound2ReadI32(m_pCachedHeaderBuffer + ZVD_SOUND2_BANK_HEADER_SIZE + 4 * m_nToneNo);
        if (position < 0 || header.nHdSize < 0) {
            closeFile();
            return fail(ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT);
        }
        record = static_cast<uint32_t>(position);
    }
    if (m_blToneNumCheck) {
        closeFile();
        m_nLastError.store(ZVD_SOUND2_OK);
        // Passing ZVD_SOUND2_OK makes fail only set the stream idle. GetToneNum then returns the
        // count stored above.
        return fail(ZVD_SOUND2_OK);
    }
    // Zeroed because a sound near the end of the file may yield fewer bytes than the area holds;
    // the rest then reads as zeros.
    uint8_t area[HEADER_AREA_SIZE] = {};
    int64_t const got = readAt(static_cast<int64_t>(m_nOffset) + record, area, HEADER_AREA_SIZE);
    if (got <= 0 || IsStopReserved()) {
        closeFile();
        return fail(ZVD_SOUND2_ERROR_STREAM_READ_FAILED);
    }
    int32_t const voice = xarnCoreAcquireVoice();
    if (voice < 0) {
        closeFile();
        return fail(ZVD_SOUND2_ERROR_VOICE_NOT_FOUND_SPACE);
    }
    // The unique ID is stored before the voice number, so a thread that sees the new number also
    // finds its ID.
    m_nUniqueID.store(xarnCoreVoiceGetUniqueID(voice));
    m_nReqID.store(voice);
    int32_t const header = ReadHeader(area);
    if (header != ZVD_SOUND2_OK || IsStopReserved()) {
        closeFile();
        // StopAsync reads the voice number under this lock, so it cannot stop the voice after it
        // has been given back here.
        m_Mutex.Lock();
        m_nReqID.store(-1);
        xarnCoreReleaseVoice(voice);
        m_Mutex.Unlock();
        m_nUniqueID.store(0);
        if (header != ZVD_SOUND2_OK) {
            m_nLastError.store(header);
            std::printf("zvSound2: stream %d ended: %s (0x%08X)\n", m_nNumber, m_pszFilename,
                        static_cast<uint32_t>(header));
            std::fflush(stdout);
        }
        SetIdle();
        return 0;
    }
    uint32_t const align = m_nBlockAlign.load();
    uint32_t const perBlock = m_nSamplesPerBlock.load();
    // The start is rounded down to a whole block: sample 1000 with 64 samples and 36 bytes per
    // block is block 15, byte 540. The next line keeps it inside the data.
    uint64_t const cursor = m_nOffsetSamples > 0 ? static_cast<uint64_t>(m_nOffsetSamples) / perBlock * align : 0u;
    m_nReadCursor.store(static_cast<uint32_t>(std::min<uint64_t>(cursor, m_nDataLength.load())));
    if (!m_blZvb.load()) {
        SetDataSheetNeutral();
    }
    // The volume comes before the effect send, which depends on the gain it stores.
    _setVolume(0.0f);
    xarnCoreVoiceSetFxBus(voice, m_nFxBusNo.load());
    _setFxVolume();
    // Setting the flags forces pan and pitch out to the new voice even if neither was changed
    // since the last play.
    m_blPanUpdate.store(true);
    _setPan();
    m_blPitchUpdate.store(true);
    _setPitch();
    // Set before data is queued, because ReadLoop's wait for room relies on the signal from
    // PeriodCallback.
    xarnCoreVoiceSetCallback(voice, PeriodCallback, this);
    xarnCoreVoiceSetFinishCallback(voice, FinishCallback, this);
    xarnCoreVoiceSetLoopCallback(voice, LoopCallback, this);

    ReadLoop(fd);

    closeFile();
    m_Mutex.Lock();
    // Queued data may still be playing when ReadLoop returns. The voice is kept until a stop is
    // requested, at the natural end by FinishCallback.
    while (!IsStopReserved()) {
        m_Cond.Wait();
    }
    // The voice number stays for StopSync, which waits for the mixer to let the voice go.
    xarnCoreReleaseVoice(voice);
    m_Mutex.Unlock();
    ResetPlayState();
    SetIdle();
    return 0;
}

void CzvSound2Stream::ReadLoop(int32_t fd) {
    ZVS_SOUND2_FILE_READ_FUNC const read = zvSound2GetFileReadFunc();
    ZVS_SOUND2_FILE_SEEK_FUNC const seek = zvSound2GetFileSeekFunc();
    int32_t const voice = m_nReqID.load();
    uint32_t const length = m_nDataLength.load();
    uint32_t const align = m_nBlockAlign.load();
    // Whole blocks only, and at most half of the voice's ring (a looped sound's ring holds no
    // more than the sound): the next chunk is then queued while the voice still plays the last
    // one, also across the wrap of a loop shorter than the read buffer.
    uint32_t const ring = m_nLoopLength.load() != 0 ? std::min(m_nBufferSize, length) : m_nBufferSize;
    // With a 65536-byte ring and read buffer and 36-byte blocks, the limit is 32768 and the chunk
    // 32760 bytes. The ring's half is raised to one block if it is smaller.
    uint32_t const limit = std::min(m_nReadBufferSize, std::max(align, ring / 2));
    uint32_t const chunkMax = limit - limit % align;
    // The read buffer does not hold even one block. The stop is requested here because Run goes on
    // to wait for it.
    if (chunkMax == 0) {
        m_nLastError.store(ZVD_SOUND2_ERROR_STREAM_BUFFER_SIZE_ERROR);
        StopAsync();
        return;
    }
    while (!IsStopReserved()) {
        uint32_t const cursor = m_nReadCursor.load();
        uint32_t const chunk = std::min(chunkMax, length - cursor);
        // The cursor counts from the start of the sound data, whose address in turn counts from
        // m_nOffset.
        int64_t const position = static_cast<int64_t>(cursor) + m_nDataAddr.load() + m_nOffset;
        int64_t const got = seek(fd, position) < 0 ? -1 : read(fd, m_pReadBuffer, chunk);
        // The chunk ends within the data length, so fewer bytes than asked for count as a failed
        // read.
        if (got < static_cast<int64_t>(chunk)) {
            if (!IsStopReserved()) {
                m_nLastError.store(ZVD_SOUND2_ERROR_STREAM_READ_FAILED);
                std::printf("zvSound2: stream %d ended: %s (0x%08X)\n", m_nNumber, m_pszFilename,
                            static_cast<uint32_t>(ZVD_SOUND2_ERROR_STREAM_READ_FAILED));
                std::fflush(stdout);
                // What was queued plays out and the stream then stops as at its end; looping data
                // cannot be cut short, so such a stream stops at once.
                if (m_nStatus.load() == STATUS_PLAYING && m_nLoopLength.load() == 0) {
                    xarnCoreVoiceAddStreamData(voice, m_pReadBuffer, 0, XARN_STREAM_DATA_LAST);
                } else {
                    StopAsync();
                }
            }
            return;
        }
        if (IsStopReserved()) {
            return;
        }
        m_nReadCursor.store(cursor + chunk);
        // PeriodCallback compares the free space with this size, so it must be stored before the
        // wait below.
        m_nAddSize.store(chunk);
        m_nAddCursor = chunk;
        m_nReadFlag = READ_MORE;
        if (cursor + chunk >= length) {
            if (m_nLoopLength.load() != 0) {
                // The chunk that reaches the end is queued with the wrap mark, and the next read
                // goes on from the loop start.
                m_nReadFlag = READ_WRAPPED;
                m_nReadCursor.store(m_nLoopStart.load());
            } else {
                std::memset(m_pReadBuffer + chunk, 0, m_nReadBufferSize - chunk);
                m_nReadFlag = READ_END;
            }
        }
        m_Mutex.Lock();
        // The test and the wait share the lock with both signallers, room from PeriodCallback and
        // a stop from StopAsync. After a stop the chunk is discarded.
        while (xarnCoreVoiceGetWritableStreamDataSize(voice) < m_nAddSize.load() && !IsStopReserved()) {
            m_Cond.Wait();
        }
        m_Mutex.Unlock();
        if (IsStopReserved()) {
            return;
        }
        uint32_t const mark = m_nReadFlag == READ_END ? 2u : (m_nReadFlag == READ_WRAPPED ? 1u : 0u);
        // The data is queued before m_blReady is set, so Go cannot start a voice that has nothing
        // to play.
        xarnCoreVoiceAddStreamData(voice, m_pReadBuffer, chunk, mark);
        m_blReady.store(true);
        if (!m_blReadyWait.load()) {
            StartVoice();
        }
        m_nAddCursor = 0;
        if (m_nReadFlag == READ_END) {
            return;
        }
    }
}
