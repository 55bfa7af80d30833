/*
 * Ramps the program volume of playing requests in a straight line, one tick at a time. Starting a
 * fade looks up the channel that carries the request and overwrites that channel's slot with a
 * step per millisecond. Each tick counts the slots down, adds the step to the volume read back
 * from the voice, and ends by writing the target or keying the request off. Fade-ins key the tone
 * on at volume 0, and those without a channel wait in a second list that the tick checks first.
 */
#include "zvSound2/common/zvSound2Fade.h"

#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2Error.h"

#include <cstring>

namespace {

// A slot is idle when nTime is 0, even if nReqID still holds the last request. The tick addresses
// the voice by nReqID, not by the slot's index.
struct ZVS_SOUND2_FADE {
    float fSize;        // volume change per ms
    int32_t nTime;      // ms left; 0 = no fade
    int32_t nStopFlag;  // key the request off at the end
    uint32_t nReqID;    // 0 = none
    float fTargetVol;
};

// A fade-in whose tone is still waiting in the delayed-link queue: it starts with the voice.
struct SPendingFadeIn {
    uint32_t nReqID;  // 0 = free
    float fTargetVol;
    int32_t nTime;    // ms
};

class CzvSound2Fade {
public:
    static constexpr int32_t CH_NUM = 192;
    static constexpr int32_t PENDING_NUM = 32;

    // All-zero bytes are the idle state of both tables: no time left and request 0.
    void Reset() {
        std::memset(m_sFade, 0, sizeof(m_sFade));
        std::memset(m_sPending, 0, sizeof(m_sPending));
    }

    // Callers tell a channel from the error by its sign alone. Request 0 stands for none, so it
    // matches no channel.
    static int32_t _searchCh(uint32_t id) {
        for (int32_t ch = 0; ch < CH_NUM; ++ch) {
            if (id != 0 && _zvSound2GetRequestId(ch) == id) {
                return ch;
            }
        }
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }

    // For a voice that starts at volume 0, so the step is just the target over the time: 0.8 in
    // 400 ms is 0.002 per ms. The time must be above 0 because it is the divisor.
    int32_t _setFadeParam(int32_t ch, uint32_t id, float volume, int32_t ms) {
        if (ch < 0 || ch >= CH_NUM) {
            return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
        }
        m_sFade[ch] = ZVS_SOUND2_FADE{volume / static_cast<float>(ms), ms, 0, id, volume};
        return ZVD_SOUND2_OK;
    }

    int32_t Fade(uint32_t id, float volume, int32_t ms) {
        // Without a duration the volume is set at once, which also keeps zero out of the division
        // below.
        if (ms <= 0) {
            zvSound2SetVolume(id, volume);
            return ZVD_SOUND2_OK;
        }
        int32_t const ch = _searchCh(id);
        if (ch < 0) {
            return ch;
        }
        float current = 0.0f;
        int32_t const got = zvSound2GetProgVolume(id, &current);
        if (got != ZVD_SOUND2_OK) {
            return got;
        }
        // Going from 1.0 to 0.4 in 300 ms gives -0.002 per ms. Overwriting the slot also drops an
        // earlier fade on this channel, including its key-off at the end.
        m_sFade[ch] = ZVS_SOUND2_FADE{(volume - current) / static_cast<float>(ms), ms, 0, id, volume};
        return ZVD_SOUND2_OK;
    }

    int32_t FadeKeyOff(uint32_t id, int32_t ms) {
        if (ms > 0) {
            int32_t const ch = _searchCh(id);
            if (ch < 0) {
                return ch;
            }
            float current = 0.0f;
            int32_t const got = zvSound2GetProgVolume(id, &current);
            if (got != ZVD_SOUND2_OK) {
                return got;
            }
            float const step = -current / static_cast<float>(ms);
            // The step is negative only if the voice is audible now. At volume 0 there is nothing
            // to fade, so the request is keyed off at once below.
            if (step < 0.0f) {
                m_sFade[ch] = ZVS_SOUND2_FADE{step, ms, 1, id, 0.0f};
                return ZVD_SOUND2_OK;
            }
        }
        zvSound2KeyOff(id);
        return ZVD_SOUND2_OK;
    }

    // The voice is keyed on silent, then faded in. A tone that waits in the delayed-link queue has
    // no channel yet: its fade-in is kept and starts in the tick that starts the voice.
    int32_t FadeIn(int32_t keyed, uint32_t const* id, float volume, int32_t ms) {
        if (keyed != ZVD_SOUND2_OK) {
            return keyed;
        }
        int32_t const ch = _searchCh(*id);
        // If a channel already carries the request, its fade starts now. Otherwise the playing
        // test tells a queued tone from one that is gone.
        if (ch >= 0) {
            return _setFadeParam(ch, *id, volume, ms);
        }
        if (!zvSound2VoiceIsPlaying(*id)) {
            return ch;  // nothing sounds and nothing is queued
        }
        for (auto& p : m_sPending) {
            if (p.nReqID == 0) {
                p = SPendingFadeIn{*id, volume, ms};
                return ZVD_SOUND2_OK;
            }
        }
        // No room to remember the fade: the queued tone must not start later on its own.
        zvSound2KeyOff(*id);
        return ZVD_SOUND2_ERROR_VOICE_NOT_FOUND_SPACE;
    }

    // Clearing a slot also clears its key-off flag, so the voice plays on at the volume last
    // written.
    int32_t Stop(uint32_t id) {
        for (auto& f : m_sFade) {
            if (f.nReqID == id) {
                f = ZVS_SOUND2_FADE{};
                return ZVD_SOUND2_OK;
            }
        }
        for (auto& p : m_sPending) {
            if (id != 0 && p.nReqID == id) {
                p = SPendingFadeIn{};
                return ZVD_SOUND2_OK;
            }
        }
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }

    // A fade-in still waiting for its channel counts as unfinished, so the pending list is
    // searched first. A request with neither a pending entry nor a channel counts as finished.
    bool IsFinished(uint32_t id) const {
        for (auto const& p : m_sPending) {
            if (id != 0 && p.nReqID == id) {
                return false;
            }
        }
        int32_t const ch = _searchCh(id);
        return ch < 0 || m_sFade[ch].nTime < 1;
    }

    void Main(uint32_t ms) {
        // Pending fade-ins move to their slots before the loop, so they already advance by this
        // tick's time.
        _startPending();
        for (auto& f : m_sFade) {
            if (f.nTime <= 0 || f.nReqID == 0) {
                continue;
            }
            // A tick may overshoot the end: 10 ms left minus a 16 ms tick gives -6, which ends the
            // fade and is set back to 0.
            f.nTime -= static_cast<int32_t>(ms);
            if (f.nTime <= 0) {
                f.nTime = 0;
                if (f.nStopFlag) {
                    zvSound2KeyOff(f.nReqID);
                    f.nReqID = 0;
                } else {
                    // Writing the target itself keeps rounding in the many small steps out of the
                    // final volume.
                    zvSound2SetVolume(f.nReqID, f.fTargetVol);
                }
                continue;
            }
            // The volume is read back every tick, so a change made elsewhere shifts the rest of
            // the ramp, but the end still lands on the target. If the read fails, the slot is
            // released.
            float current = 0.0f;
            if (zvSound2GetProgVolume(f.nReqID, &current) != ZVD_SOUND2_OK) {
                f.nReqID = 0;
                f.nTime = 0;
                continue;
            }
            float const next = current + static_cast<float>(ms) * f.fSize;
            // Rounding or an outside change can carry a downward step past 0, so the result is
            // held at 0.
            zvSound2SetVolume(f.nReqID, next > 0.0f ? next : 0.0f);
        }
    }

private:
    void _startPending() {
        for (auto& p : m_sPending) {
            if (p.nReqID == 0) {
                continue;
            }
            int32_t const ch = _searchCh(p.nReqID);
            if (ch >= 0) {
                _setFadeParam(ch, p.nReqID, p.fTargetVol, p.nTime);
                p = SPendingFadeIn{};
            } else if (!zvSound2VoiceIsPlaying(p.nReqID)) {
                p = SPendingFadeIn{};  // the queued tone was keyed off before it started
            }
        }
    }

    ZVS_SOUND2_FADE m_sFade[CH_NUM];
    SPendingFadeIn m_sPending[PENDING_NUM];
};

// Static storage starts zeroed, so every slot is idle even before the first reset.
CzvSound2Fade st_Fade;

}  // namespace

int32_t zvSound2Fade(uint32_t id, float volume, int32_t ms) { return st_Fade.Fade(id, volume, ms); }
int32_t zvSound2FadeKeyOff(uint32_t id, int32_t ms) { return st_Fade.FadeKeyOff(id, ms); }

// The tone is keyed on at volume 0 and the requested volume becomes the fade's target. A time
// below 1 ms is a plain key-on at full requested volume. The fade path needs a non-null id,
// because it finds the voice again through it.
int32_t zvSound2FadeKeySetOnHandle(int32_t handle, int32_t tone, float volume, float pan, int32_t pitch, int32_t ms,
                                   uint32_t* id) {
    if (ms < 1) {
        return zvSound2KeySetOnHandle(handle, tone, volume, pan, pitch, id);
    }
    if (id == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_REQUESTID_NULL;
    }
    return st_Fade.FadeIn(zvSound2KeySetOnHandle(handle, tone, 0.0f, pan, pitch, id), id, volume, ms);
}

int32_t zvSound2FadeKeyOnHandle(int32_t handle, int32_t tone, float volume, int32_t ms, uint32_t* id) {
    return zvSound2FadeKeySetOnHandle(handle, tone, volume, 0.0f, 0, ms, id);
}

// Follows the same steps as the handle variant, but picks the tone's bank by ID.
int32_t zvSound2FadeKeySetOnID(int32_t bankId, int32_t tone, float volume, float pan, int32_t pitch, int32_t ms,
                               uint32_t* id) {
    if (ms < 1) {
        return zvSound2KeySetOnID(bankId, tone, volume, pan, pitch, id);
    }
    if (id == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_REQUESTID_NULL;
    }
    return st_Fade.FadeIn(zvSound2KeySetOnID(bankId, tone, 0.0f, pan, pitch, id), id, volume, ms);
}

int32_t zvSound2FadeKeyOnID(int32_t bankId, int32_t tone, float volume, int32_t ms, uint32_t* id) {
    return zvSound2FadeKeySetOnID(bankId, tone, volume, 0.0f, 0, ms, id);
}

int32_t zvSound2FadeStop(uint32_t id) { return st_Fade.Stop(id); }
int32_t zvSound2FadeIsFinished(uint32_t id) { return st_Fade.IsFinished(id) ? 1 : 0; }
void _zvSound2FadeMain(uint32_t ms) { st_Fade.Main(ms); }
void _zvSound2FadeReset() { st_Fade.Reset(); }
