/*
 * Ties a voice group to one mixer-core voice at a time and keeps the settings that outlive that
 * voice. SetVoice finds the wave descriptor, builds the codec header its type needs, submits the
 * data and applies the stored settings; Play then starts it. A streamed block takes no core voice
 * and only marks the group as busy. A core voice ends through Tick or ReleaseVoice, and either
 * forgets it only once the core confirms the release.
 */
#include "zvSound2/common/zvSnd2VG.h"

#include "xarnCore/codec/xarnCoreCodecPCM.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/CzvSound2Cond.h"
#include "zvSound2/common/zvSnd2.h"
#include "zvSound2/common/zvSound2Bytes.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kPcmFmtBytes = 8;   // format tag, channels, sample rate
constexpr uint32_t kIs14HeaderBytes = 64;

float Unit(float v) {
    // NaN fails both range comparisons, so without its own test it would pass through and reach
    // the mixer.
    if (std::isnan(v) || v < 0.0f) {
        return 0.0f;
    }
    return v > 1.0f ? 1.0f : v;
}

}  // namespace

// Resets the tie to a voice and the state flags; volume, pitch, FX and filter values stay as they
// are.
void zvSnd2VG::Init(zvSnd2Global* global) {
    m_pGlobal = global;
    m_nVoiceNumber = -1;
    m_nUniqueID = 0;
    m_nFileType = -1;
    m_nMemBlkNo = 0;
    m_bLoop = m_bStream = m_bPaused = m_bHandlingVoice = m_bRelease = 0;
}

// Makes no core call, so a caller that holds a core voice must hand it back first. Volume, pitch
// and FX settings survive for the next SetVoice.
void zvSnd2VG::_forget() {
    m_nVoiceNumber = -1;
    m_nUniqueID = 0;
    m_bRelease = 0;
    m_bHandlingVoice = 0;
    m_nFileType = -1;
}

// The old voice is dropped before any check, so a failed call leaves the group empty instead of
// still holding the previous sound.
int32_t zvSnd2VG::SetVoice(int32_t type, uint32_t blockNo, bool, uint32_t loopStart, uint32_t loopLength) {
    if (_hasCoreVoice()) {
        // When a release is pending the core has already been asked for this voice, so it is
        // neither stopped nor released again.
        if (!m_bRelease) {
            Stop();
            xarnCoreReleaseVoice(m_nVoiceNumber);
        }
        _forget();
    } else if (m_bHandlingVoice) {
        _forget();
    }
    // The range matches what GetMem accepts, so its result below cannot be null.
    if (blockNo > 4095 || m_pGlobal == nullptr) {
        return -1;
    }
    zvSnd2Mem const* const mem = m_pGlobal->MemMgr.GetMem(static_cast<int32_t>(blockNo));
    ZVS_SND2_MEM_ALLOC_INFO const& info = mem->GetInfo();
    if (!info.bStream) {
        int32_t voice = -1;
        int32_t submitted = XARNC_ERROR_UNDEFINED;
        if (type == 1) {
            // The wave's format record must hold its channel count and rate.
            if (info.pFmt == nullptr || info.nFmtSize < kPcmFmtBytes) {
                return -1;
            }
            uint32_t const channels = zvSound2ReadU16(info.pFmt + 2);
            uint32_t const rate = zvSound2ReadU32(info.pFmt + 4);
            // Also keeps frameBytes from being 0 in the divisions below.
            if (channels == 0) {
                return -1;
            }
            uint32_t const frameBytes = channels * 2;
            // The codec counts frames while the sizes arrive in bytes. Stereo has 4 bytes per
            // frame, so 88200 bytes become 22050 frames; an incomplete last frame is dropped.
            XARNC_CODEC_PCM_HEADER const header{channels, rate, info.nSize / frameBytes, loopStart / frameBytes,
                                                loopLength / frameBytes};
            // Acquired only after the format record has passed, so the earlier returns have no
            // voice to give back.
            voice = xarnCoreAcquireVoice();
            if (voice < 0) {
                return -1;
            }
            submitted = xarnCoreVoiceSubmitBuffer(voice, XARN_CODEC_PCM, &header, sizeof header, info.pData, info.nSize);
        } else if (type == 2) {
            if (info.pFmt == nullptr || info.nFmtSize < 4) {
                return -1;
            }
            uint8_t header[64];
            _buildVagHeader(zvSound2ReadU32(info.pFmt), loopStart, loopLength, header);
            voice = xarnCoreAcquireVoice();
            if (voice < 0) {
                return -1;
            }
            submitted = xarnCoreVoiceSubmitBuffer(voice, XARN_CODEC_VAG, header, sizeof header, info.pData, info.nSize);
        } else if (type == 7) {
            // For this type the record is itself the codec header and goes to the core unchanged,
            // so all 64 bytes must be there.
            if (info.pFmt == nullptr || info.nFmtSize < kIs14HeaderBytes) {
                return -1;
            }
            voice = xarnCoreAcquireVoice();
            if (voice < 0) {
                return -1;
            }
            submitted =
                xarnCoreVoiceSubmitBuffer(voice, XARN_CODEC_IS14, info.pFmt, kIs14HeaderBytes, info.pData, info.nSize);
        } else {
            return -3;
        }
        // The voice was acquired but holds no data; unless it is handed back here, nothing would
        // remember its number and it would be lost.
        if (submitted != XARNC_OK) {
            xarnCoreReleaseVoice(voice);
            m_nVoiceNumber = -1;
            return -1;
        }
        m_nVoiceNumber = voice;
        // A new core voice knows nothing of the settings made earlier, so the stored ones are
        // applied before Play can be called. This is also the one place where the FX bus reaches
        // the core.
        xarnCoreVoiceSetVolume(voice, m_fVol);
        xarnCoreVoiceSetFxBus(voice, m_nFxBus);
        xarnCoreVoiceSetFxVolume(voice, m_fFxWetVol);
        xarnCoreVoiceSetPitch(voice, m_fPitch);
        m_nUniqueID = xarnCoreVoiceGetUniqueID(voice);
    }
    // A streamed block gets here with voice number -1: the group counts as busy, and its parameter
    // calls succeed without reaching the core.
    m_bHandlingVoice = 1;
    m_nMemBlkNo = blockNo;
    m_bStream = info.bStream;
    m_nFileType = type;
    m_bPaused = 0;
    return 0;
}

void zvSnd2VG::_buildVagHeader(uint32_t rate, uint32_t loopStart, uint32_t loopLength, uint8_t* header) {
    std::memset(header, 0, 64);
    std::memcpy(header, "VAGp", 4);
    // A loop start of 1600 bytes is 100 blocks, hence 2800 samples. The product is formed in 64
    // bits since 28 times a byte count above about 153 million no longer fits in 32.
    uint32_t const fields[3] = {rate, static_cast<uint32_t>(uint64_t{loopStart} * 28 / 16),
                                static_cast<uint32_t>(uint64_t{loopLength} * 28 / 16)};
    std::memcpy(header + 16, fields, sizeof fields);  // host byte order
}

int32_t zvSnd2VG::Play() {
    if (!m_bHandlingVoice) {
        return -2;
    }
    if (_hasCoreVoice()) {
        xarnCoreVoicePlay(m_nVoiceNumber);
    }
    return 0;
}

int32_t zvSnd2VG::Stop() {
    if (!m_bHandlingVoice) {
        return -2;
    }
    if (_hasCoreVoice()) {
        xarnCoreVoiceStop(m_nVoiceNumber);
    }
    m_bPaused = 0;
    return 0;
}

int32_t zvSnd2VG::Pause() {
    if (!m_bHandlingVoice) {
        return -2;
    }
    // Pause and Resume must alternate: a repeated call returns -1 and makes no core call. Stop and
    // SetVoice clear the flag as well.
    if (m_bPaused) {
        return -1;
    }
    if (_hasCoreVoice()) {
        xarnCoreVoicePause(m_nVoiceNumber, true);
    }
    m_bPaused = 1;
    return 0;
}

int32_t zvSnd2VG::Resume() {
    if (!m_bHandlingVoice) {
        return -2;
    }
    if (!m_bPaused) {
        return -1;
    }
    if (_hasCoreVoice()) {
        xarnCoreVoicePause(m_nVoiceNumber, false);
    }
    m_bPaused = 0;
    return 0;
}

int32_t zvSnd2VG::PausePlay() { return m_bHandlingVoice ? 0 : -2; }

int32_t zvSnd2VG::SetVolume(float v) {
    if (!m_bHandlingVoice) {
        return -2;
    }
    float const volume = Unit(v);
    // The clamped value is compared, so setting 1.5 while 1.0 is stored makes no core call, and
    // repeating a volume each tick costs little.
    if (volume != m_fVol) {
        m_fVol = volume;
        if (_hasCoreVoice()) {
            xarnCoreVoiceSetVolume(m_nVoiceNumber, volume);
        }
    }
    return 0;
}

int32_t zvSnd2VG::SetPitch(float cents) {
    if (!m_bHandlingVoice) {
        return -2;
    }
    // Cents become a playback ratio: 1200 gives 2, -1200 gives 0.5 and 0 gives 1.
    float const ratio = std::pow(2.0f, cents / 1200.0f);
    if (ratio != m_fPitch) {
        m_fPitch = ratio;
        if (_hasCoreVoice()) {
            xarnCoreVoiceSetPitch(m_nVoiceNumber, ratio);
        }
    }
    return 0;
}

int32_t zvSnd2VG::SetSpeakerVolChNum(float const* vols, int32_t speakers, int32_t waveChannels) {
    if (!m_bHandlingVoice) {
        return -2;
    }
    if (waveChannels <= 0 || vols == nullptr || !_hasCoreVoice()) {
        return 0;
    }
    int32_t const count = speakers < 0 ? 0 : (speakers > 6 ? 6 : speakers);
    // The matrix has at most 6 rows (one per wave channel).
    int32_t const rows = waveChannels > 6 ? 6 : waveChannels;
    // Rows are 6 floats apart even when fewer speakers are sent: with 2 speakers, channel 1 still
    // starts at vols[6].
    for (int32_t ch = 0; ch < rows; ++ch) {
        float values[6];
        for (int32_t s = 0; s < count; ++s) {
            values[s] = Unit(vols[ch * 6 + s]);
        }
        xarnCoreVoiceSetSpeakerVolumeChannel(m_nVoiceNumber, values, count, ch);
    }
    return 0;
}

// Unlike SetVolume this works without a held voice, so a key-on can set the wet level first and
// have SetVoice apply it.
int32_t zvSnd2VG::SetFxVol(float wet, float mix) {
    if (wet != m_fFxWetVol) {
        m_fFxWetVol = Unit(wet);
        if (_hasCoreVoice()) {
            xarnCoreVoiceSetFxVolume(m_nVoiceNumber, m_fFxWetVol);
        }
    }
    m_fFxMixVol = mix;
    return 0;
}

int32_t zvSnd2VG::SetFxBus(int32_t n) {
    if (n < 0) {
        return -1;
    }
    // Stored only; a voice already playing stays on its bus, and the next SetVoice uses the new
    // one.
    m_nFxBus = n;
    return 0;
}

int32_t zvSnd2VG::SetLowPassFilter(float f) {
    m_fLowPass = f;
    return 0;
}

int32_t zvSnd2VG::SetHighPassFilter(float f) {
    m_fHighPass = f;
    return 0;
}

int32_t zvSnd2VG::SetLoop(bool loop) {
    m_bLoop = loop ? 1 : 0;
    return 0;
}

bool zvSnd2VG::IsPlay() const { return _hasCoreVoice() && xarnCoreVoiceIsPlaying(m_nVoiceNumber); }

void zvSnd2VG::ReleaseVoice() {
    if (!m_bHandlingVoice) {
        return;
    }
    if (_hasCoreVoice()) {
        if (!m_bRelease) {
            xarnCoreReleaseVoice(m_nVoiceNumber);
        }
        // Offline, the caller renders the periods itself, so the waiting loop below would never
        // end.
        if (m_pGlobal != nullptr && m_pGlobal->bOffline) {
            m_bRelease = 1;  // the next rendered period releases it; the tick forgets it then
            return;
        }
        // The mixer thread may still be reading the wave, so the caller must not go on to free its
        // memory before the core confirms. The unique id tells this use of the voice number from a
        // later one.
        while (!xarnCoreVoiceIsReleased(m_nVoiceNumber, m_nUniqueID)) {
            zvSound2SleepMicroseconds(5333);
        }
    }
    _forget();
}

void zvSnd2VG::Tick(float) {
    if (!m_bHandlingVoice) {
        return;
    }
    if (!_hasCoreVoice()) {
        return;  // a stream's group: the stream layer owns its voices
    }
    if (m_bRelease) {
        if (xarnCoreVoiceIsReleased(m_nVoiceNumber, m_nUniqueID)) {
            _forget();
        }
        return;
    }
    // Release takes two steps: a finished voice is handed back here, and a later tick forgets it
    // once the core confirms. Until then the group still counts as holding a voice, so it is not
    // given out again.
    if (!xarnCoreVoiceIsPlaying(m_nVoiceNumber)) {
        xarnCoreReleaseVoice(m_nVoiceNumber);
        m_bRelease = 1;
    }
}
