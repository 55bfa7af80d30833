/*
 * Decides which channel a new voice gets and tracks that channel until the voice ends. A key-on
 * goes through _setParam, which decodes the tone, draws its probability and asks _searchChannel
 * for a free channel or one to take over; the channel then stands in STATE_KEYON. ConvertState
 * moves it on from what the caller reports about the voice, CheckAdsr advances the envelope times
 * and OffParam starts the release. Pauses park the state and restore it later. Group limits start
 * at zero, so SetGroupParam has to run before a key-on can succeed.
 */
#include "zvSound2/common/CzvSound2VoiceCh.h"

#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2Level.h"

#include <cstring>

ZVS_SOUND2_3D_RETPARAM zvSound2Neutral3DResult() {
    ZVS_SOUND2_3D_RETPARAM r{};
    for (auto& row : r.sMatrix.ch) {
        for (float& v : row.fVolume) {
            v = 1.0f;
        }
    }
    r.fReverb = 0.0f;
    // A priority factor of 1 leaves the tone's own priority unchanged in _priorityOf.
    r.fLowPassFilter = r.fHighPassFilter = r.fPriority = r.fPitch = r.fDistVol = 1.0f;
    r.fDistDecibel = 0.0f;
    r.fPan = 0.0f;
    return r;
}

ZVS_SOUND2_VOICE_CH_PROG_PARAM zvSound2DefaultProgParam() {
    return ZVS_SOUND2_VOICE_CH_PROG_PARAM{1.0f, 0.0f, 0, 0.0f, 1.0f, 1.0f};
}

CzvSound2VoiceCh::CzvSound2VoiceCh() : m_bSystemPause(0), m_bPauseFlagIgnore(0), m_nGroupNum(GROUP_MAX) {
    for (int32_t g = 0; g < GROUP_MAX; ++g) {
        // A limit of 0 makes _searchChannel refuse the group until SetGroupParam supplies real
        // limits.
        m_nGroupChMax[g] = 0;
        m_nGroupAheadFlag[g] = 0;
    }
    for (int32_t ch = 0; ch < VOICE_CH_NUM; ++ch) {
        // _resetCh reads the old state to preserve a mask, so the state needs a defined value
        // before the first reset.
        m_sParam[ch].nState = STATE_FREE;
        _resetCh(ch);
    }
}

bool CzvSound2VoiceCh::IsUsedState(int32_t state) {
    return state == STATE_PLAY || state == STATE_KEYON || state == STATE_RELEASE || state == STATE_PAUSE;
}

// Wipes a channel to its defaults but keeps a mask, so a reserved channel does not return to the
// pool through a reset. The state is read before the memset erases it. Fields whose neutral value
// is not zero are then filled in again, and the request id is left at 0.
void CzvSound2VoiceCh::_resetCh(int32_t ch) {
    ZVS_SOUND2_VOICE_CH_PARAM& p = m_sParam[ch];
    int32_t const state = p.nState == STATE_MASK ? STATE_MASK : STATE_FREE;
    std::memset(&p, 0, sizeof(p));
    p.nBankHandle = -1;
    p.nState = state;
    p.fBaseSpDist = 1.0f;
    p.s3dParam = zvSound2Neutral3DResult();
    p.s3dParam.fDistDecibel = 0.0f;
    p.sListener.nMicType = -1;
    p.sEmitter.fConeAngle = 0.0f;
    p.sProgParam = zvSound2DefaultProgParam();
}

ZVS_SOUND2_VOICE_CH_PARAM* CzvSound2VoiceCh::Ch(int32_t ch) { return _valid(ch) ? &m_sParam[ch] : nullptr; }

ZVS_SOUND2_VOICE_CH_PARAM const* CzvSound2VoiceCh::Ch(int32_t ch) const { return _valid(ch) ? &m_sParam[ch] : nullptr; }

int32_t CzvSound2VoiceCh::SetParamGroup(uint32_t id, uint8_t const* voiceRecord, int32_t group) {
    return _setParam(id, voiceRecord, group, 1.0f);
}

int32_t CzvSound2VoiceCh::SetParam3D(uint32_t id, uint8_t const* voiceRecord, int32_t group, float factor) {
    return _setParam(id, voiceRecord, group, factor);
}

int32_t CzvSound2VoiceCh::SetParamNormal(uint32_t id, uint8_t const* voiceRecord) {
    return _setParam(id, voiceRecord, GROUP_DEFAULT, 1.0f);
}

// Common path of the three key-on entries. It returns the chosen channel, or a negative code with
// no channel changed: the probability draw and the search both come before the first write. The
// channel keeps pointers into voiceRecord, so the bank memory must stay in place while they are in
// use.
int32_t CzvSound2VoiceCh::_setParam(uint32_t id, uint8_t const* voiceRecord, int32_t group, float factor) {
    if (voiceRecord == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO;
    }
    ZVS_SOUND2_BANK_VOICE_INFO const voice = zvSound2DecodeVoiceInfo(voiceRecord);
    if (group == GROUP_DEFAULT) {
        group = voice.sheet.nVoiceGrp;
    }
    int32_t priority = voice.sheet.nPrior;
    // The factor scales ordinary priorities only: 500 at factor 0.5 competes as 250, while 1000
    // and above keep their full value. _priorityOf applies the same threshold to voices that
    // already hold a channel.
    if (priority < 1000) {
        priority = static_cast<int32_t>(static_cast<float>(priority) * factor);
    }
    if (voice.sheet.nProb != 100) {
        // The draw gives 0 to 99, so a probability of 30 sounds for the values 0 to 29. A
        // probability of exactly 100 skips the draw and consumes no random number.
        uint32_t const r = static_cast<uint32_t>(_zvSound2Rand()) % 100u;
        // A probability above 100 always sounds, 0 (or below) never does.
        if (voice.sheet.nProb < 0 || r >= static_cast<uint32_t>(voice.sheet.nProb)) {
            return ZVD_SOUND2_ERROR_VOICE_PROBABILITY;
        }
    }
    int32_t const ch = _searchChannel(group, priority);
    if (ch < 0) {
        return ch;
    }
    // The masked flag of a reset only survives for masked channels; a chosen one never is.
    m_sParam[ch].nState = STATE_FREE;
    // Clears what the previous voice left, such as its pause flag, loop cancel and envelope times,
    // before the new voice is written.
    _resetCh(ch);
    ZVS_SOUND2_VOICE_CH_PARAM& p = m_sParam[ch];
    p.nReqId = id;
    p.nAttrAddr = voiceRecord;
    p.nDataSheetAddr = voiceRecord + ZVD_SOUND2_BANK_VOICE_ATTR_SIZE;
    p.sVoice = voice;
    p.nVoiceGrp = group;
    p.nState = STATE_KEYON;
    return ch;
}

// Worked out afresh on each call, because the 3D factor stored in the channel can change while the
// voice lives.
int32_t CzvSound2VoiceCh::_priorityOf(ZVS_SOUND2_VOICE_CH_PARAM const& p) const {
    int32_t const prior = p.sVoice.sheet.nPrior;
    if (p.bFlag3d && prior < 1000) {
        return static_cast<int32_t>(static_cast<float>(prior) * p.s3dParam.fPriority);
    }
    return prior;
}

// Picks a channel without changing it. Below the group's limit, the first free channel wins, and
// if none is free, voices of every group compete. At the limit, only the group's own voices can be
// replaced, and a group with its ahead flag set refuses the newcomer instead. Among the candidates
// the lowest priority loses, and a tie goes to the smallest request id.
int32_t CzvSound2VoiceCh::_searchChannel(int32_t group, int32_t priority) const {
    if (group < 0 || group >= m_nGroupNum) {
        return ZVD_SOUND2_ERROR_VOICE_LIMIT_GROUP;
    }
    int32_t const limit = m_nGroupChMax[group];
    if (limit < 1) {
        return ZVD_SOUND2_ERROR_VOICE_GROUP_ZERO;
    }
    int32_t used = 0;
    for (int32_t ch = PLAY_CH_TOP; ch <= PLAY_CH_TAIL; ++ch) {
        // Paused and releasing voices still count against the limit; masked channels do not.
        if (IsUsedState(m_sParam[ch].nState) && m_sParam[ch].nVoiceGrp == group) {
            ++used;
        }
    }
    bool candidate[VOICE_CH_NUM] = {};
    if (used == limit) {
        if (m_nGroupAheadFlag[group] != 0) {
            return ZVD_SOUND2_ERROR_VOICE_PRIOR_OLDVOICE;
        }
        for (int32_t ch = PLAY_CH_TOP; ch <= PLAY_CH_TAIL; ++ch) {
            // Replacing a voice of the same group keeps its count at the limit, even when other
            // channels are free.
            candidate[ch] = IsUsedState(m_sParam[ch].nState) && m_sParam[ch].nVoiceGrp == group;
        }
    } else if (used > limit) {
        return ZVD_SOUND2_NG;
    } else {
        for (int32_t ch = PLAY_CH_TOP; ch <= PLAY_CH_TAIL; ++ch) {
            if (IsFreeState(m_sParam[ch].nState)) {
                return ch;
            }
        }
        for (int32_t ch = PLAY_CH_TOP; ch <= PLAY_CH_TAIL; ++ch) {
            // Masked channels are not a used state, so they cannot be taken over.
            candidate[ch] = IsUsedState(m_sParam[ch].nState);
        }
    }
    // A voice already in release goes first.
    bool anyRelease = false;
    for (int32_t ch = PLAY_CH_TOP; ch <= PLAY_CH_TAIL; ++ch) {
        anyRelease = anyRelease || (candidate[ch] && m_sParam[ch].nState == STATE_RELEASE);
    }
    bool found = false;
    int32_t lowest = 0;
    for (int32_t ch = PLAY_CH_TOP; ch <= PLAY_CH_TAIL; ++ch) {
        // Once one candidate is in release, the others drop out, whatever their priority. A
        // releasing voice at 800 is therefore chosen over a playing one at 100.
        if (anyRelease && m_sParam[ch].nState != STATE_RELEASE) {
            candidate[ch] = false;
        }
        if (candidate[ch]) {
            int32_t const q = _priorityOf(m_sParam[ch]);
            if (!found || q < lowest) {
                lowest = q;
                found = true;
            }
        }
    }
    // Reached when no candidate exists, for example when all channels are masked.
    if (!found) {
        return ZVD_SOUND2_NG;
    }
    // Equal priority is enough to take over. If the lowest candidate stands at 300, a newcomer at
    // 300 gets the channel and one at 299 is refused.
    if (priority < lowest) {
        return ZVD_SOUND2_ERROR_VOICE_NOT_FOUND_SPACE;
    }
    int32_t best = -1;
    for (int32_t ch = PLAY_CH_TOP; ch <= PLAY_CH_TAIL; ++ch) {
        if (candidate[ch] && _priorityOf(m_sParam[ch]) == lowest &&
            (best < 0 || m_sParam[ch].nReqId < m_sParam[best].nReqId)) {
            best = ch;
        }
    }
    return best >= 0 ? best : ZVD_SOUND2_NG;
}

// Ends a voice through its release: a used channel, paused ones included, goes to STATE_RELEASE
// and keeps its data until ConvertState or a forced off resets it. A free or reserved channel is
// reset at once, and a masked one is left alone.
int32_t CzvSound2VoiceCh::OffParam(int32_t ch) {
    if (!_valid(ch)) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    int32_t const state = m_sParam[ch].nState;
    if (IsFreeState(state)) {
        _resetCh(ch);
    } else if (state != STATE_MASK) {
        m_sParam[ch].nState = STATE_RELEASE;
    }
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2VoiceCh::OffParamForce(int32_t ch) {
    if (!_valid(ch)) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    // Drops the voice with no release phase; a masked channel loses its data but stays masked.
    _resetCh(ch);
    return ZVD_SOUND2_OK;
}

void CzvSound2VoiceCh::OffParamOnMemory() {
    for (int32_t ch = 0; ch < VOICE_CH_NUM; ++ch) {
        OffParam(ch);
    }
}

void CzvSound2VoiceCh::OffParamForceOnMemory() {
    for (int32_t ch = 0; ch < VOICE_CH_NUM; ++ch) {
        OffParamForce(ch);
    }
}

// Brings the channel's state in line with the real voice. The caller passes whether a voice exists
// and whether it is playing, and masked channels ignore both.
int32_t CzvSound2VoiceCh::ConvertState(int32_t ch, bool playing, bool holdsVoice) {
    if (!_valid(ch)) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    int32_t const state = m_sParam[ch].nState;
    if (state == STATE_MASK) {
        return ZVD_SOUND2_OK;
    }
    if (holdsVoice && playing) {
        // Only a fresh key-on advances here; a releasing or paused channel keeps its state
        // although its voice still plays.
        if (state == STATE_KEYON) {
            m_sParam[ch].nState = STATE_PLAY;
        }
    } else if (holdsVoice) {
        // The voice exists but has stopped, so the channel is finished. STATE_KEYON is spared
        // because its voice may not have started yet, and STATE_PAUSE because a paused voice is
        // expected to be silent.
        if (state == STATE_PLAY || state == STATE_RELEASE || state == STATE_RESERVED) {
            _resetCh(ch);
        }
    } else if (state != STATE_FREE) {
        // With no voice behind it, the channel is freed from any other state, key-on and pause
        // included.
        _resetCh(ch);
    }
    return ZVD_SOUND2_OK;
}

// Only the time of the current phase advances. Three ticks of 16 ms in STATE_PLAY add 48 to the
// attack time; a paused channel gains nothing and resumes its envelope where it stood.
void CzvSound2VoiceCh::CheckAdsr(uint32_t ms) {
    for (auto& p : m_sParam) {
        if (p.nState == STATE_PLAY) {
            p.nAttackCnt += static_cast<int32_t>(ms);
        } else if (p.nState == STATE_RELEASE) {
            p.nReleaseCnt += static_cast<int32_t>(ms);
        }
    }
}

int32_t CzvSound2VoiceCh::GetChParam(int32_t ch, ZVS_SOUND2_VOICE_CH_PARAM* out) const {
    if (!_valid(ch) || out == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    *out = m_sParam[ch];
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2VoiceCh::SetChParam(int32_t ch, ZVS_SOUND2_VOICE_CH_PARAM const* in) {
    if (!_valid(ch) || in == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    // Replaces the whole record, state and request id included, so the caller should start from a
    // copy taken with GetChParam.
    m_sParam[ch] = *in;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2VoiceCh::GetState(int32_t ch, int32_t* state) const {
    if (!_valid(ch) || state == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    *state = m_sParam[ch].nState;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2VoiceCh::GetChGrp(int32_t ch, int32_t* group) const {
    if (!_valid(ch) || group == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    *group = m_sParam[ch].nVoiceGrp;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2VoiceCh::GetBankHandle(int32_t ch) const { return _valid(ch) ? m_sParam[ch].nBankHandle : -1; }

uint8_t const* CzvSound2VoiceCh::GetDataSheetAddr(int32_t ch) const {
    return _valid(ch) ? m_sParam[ch].nDataSheetAddr : nullptr;
}

uint8_t const* CzvSound2VoiceCh::GetAttrAddr(int32_t ch) const { return _valid(ch) ? m_sParam[ch].nAttrAddr : nullptr; }

int32_t CzvSound2VoiceCh::GetWaveChNum(int32_t ch) const { return _valid(ch) ? m_sParam[ch].nWaveChNum : 0; }

uint32_t CzvSound2VoiceCh::GetRequestId(int32_t ch) const { return _valid(ch) ? m_sParam[ch].nReqId : 0; }

int32_t CzvSound2VoiceCh::GetProgParam(int32_t ch, ZVS_SOUND2_VOICE_CH_PROG_PARAM* out) const {
    if (!_valid(ch) || out == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    *out = m_sParam[ch].sProgParam;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2VoiceCh::SetProgVol(int32_t ch, float volume) {
    if (!_valid(ch)) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    // Volume is a linear gain, so 0 is accepted as silence and a negative value leaves the old
    // volume in place.
    if (volume < 0.0f) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_VOL;
    }
    m_sParam[ch].sProgParam.fVolume = volume;
    return ZVD_SOUND2_OK;
}

// Generates the setters that check only the channel and store the value as given, with no range
// check.
#define ZV_PROG_SETTER(name, field, type)                    \
    int32_t CzvSound2VoiceCh::name(int32_t ch, type value) { \
        if (!_valid(ch)) {                                   \
            return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;        \
        }                                                    \
        m_sParam[ch].sProgParam.field = value;               \
        return ZVD_SOUND2_OK;                                \
    }
ZV_PROG_SETTER(SetProgPan, fPan, float)
ZV_PROG_SETTER(SetProgPitch, nPitch, int32_t)
ZV_PROG_SETTER(SetProgFxDecibel, fFxDecibel, float)
ZV_PROG_SETTER(SetProgLowPassFilter, fLowPass, float)
ZV_PROG_SETTER(SetProgHighPassFilter, fHighPass, float)
#undef ZV_PROG_SETTER

int32_t CzvSound2VoiceCh::SetProgParam(int32_t ch, ZVS_SOUND2_VOICE_CH_PROG_PARAM const& param) {
    if (!_valid(ch)) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    m_sParam[ch].sProgParam = param;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2VoiceCh::SetLoopCancel(int32_t ch) {
    if (!_valid(ch)) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    // Stays set until the channel is reset; no method here clears it alone.
    m_sParam[ch].bLoopCancel = 1;
    return ZVD_SOUND2_OK;
}

bool CzvSound2VoiceCh::IsLoopCancel(int32_t ch) const { return _valid(ch) && m_sParam[ch].bLoopCancel != 0; }

// Must not run on a channel that is already paused: nPauseState would become STATE_PAUSE and the
// state to return to would be lost. Callers test for that first.
void CzvSound2VoiceCh::_park(ZVS_SOUND2_VOICE_CH_PARAM& p) {
    p.nPauseState = p.nState;
    p.nState = STATE_PAUSE;
}

int32_t CzvSound2VoiceCh::SetSystemPauseOnAll() {
    if (m_bSystemPause) {
        return ZVD_SOUND2_NG;
    }
    m_bSystemPause = 1;
    for (auto& p : m_sParam) {
        // Bit 0 of the tone's flags marks a voice that follows the system pause; the ignore flag
        // makes every voice follow it.
        bool const follows = (p.sVoice.sheet.nFlag & 1) != 0 || m_bPauseFlagIgnore;
        if (p.nDataSheetAddr != nullptr && p.nState != STATE_MASK && p.nState != STATE_PAUSE && follows) {
            _park(p);
        }
    }
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2VoiceCh::SetSystemPauseOffAll() {
    if (!m_bSystemPause) {
        return ZVD_SOUND2_NG;
    }
    m_bSystemPause = 0;
    for (auto& p : m_sParam) {
        // A voice that also has its own pause request stays parked until SetPauseOff.
        if (p.nState == STATE_PAUSE && !p.bPause) {
            p.nState = p.nPauseState;
        }
    }
    return ZVD_SOUND2_OK;
}

// Parks one channel under the system pause rules without setting the system pause flag or the
// channel's own bPause.
int32_t CzvSound2VoiceCh::SetSystemPauseOn(int32_t ch) {
    if (!_valid(ch)) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    ZVS_SOUND2_VOICE_CH_PARAM& p = m_sParam[ch];
    bool const follows = (p.sVoice.sheet.nFlag & 1) != 0 || m_bPauseFlagIgnore;
    if (p.nDataSheetAddr == nullptr || p.nState == STATE_MASK || p.nState == STATE_PAUSE || !follows) {
        return ZVD_SOUND2_NG;
    }
    _park(p);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2VoiceCh::SetPauseOn(int32_t ch) {
    if (!_valid(ch)) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    ZVS_SOUND2_VOICE_CH_PARAM& p = m_sParam[ch];
    if (p.bPause) {
        return ZVD_SOUND2_NG;
    }
    // Recorded even when the channel is already parked by the system pause. The call then returns
    // ZVD_SOUND2_NG, yet the request counts: lifting the system pause leaves this voice paused.
    p.bPause = 1;
    if (p.nDataSheetAddr == nullptr || p.nState == STATE_MASK || p.nState == STATE_PAUSE) {
        return ZVD_SOUND2_NG;
    }
    _park(p);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2VoiceCh::SetPauseOff(int32_t ch) {
    if (!_valid(ch)) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    ZVS_SOUND2_VOICE_CH_PARAM& p = m_sParam[ch];
    if (!p.bPause) {
        return ZVD_SOUND2_NG;
    }
    p.bPause = 0;
    // While the system pause holds, only the voice's own request is dropped, and
    // SetSystemPauseOffAll restores the state later.
    if (!m_bSystemPause && p.nState == STATE_PAUSE) {
        p.nState = p.nPauseState;
        return ZVD_SOUND2_OK;
    }
    return ZVD_SOUND2_NG;
}

bool CzvSound2VoiceCh::IsPausedCh(int32_t ch) const { return _valid(ch) && m_sParam[ch].nState == STATE_PAUSE; }

int32_t CzvSound2VoiceCh::SetGroupParam(int32_t const* limits, int32_t const* aheadFlags, uint32_t count) {
    if (count > static_cast<uint32_t>(GROUP_MAX)) {
        return ZVD_SOUND2_ERROR_VOICE_LIMIT_GROUP;
    }
    if (limits == nullptr || aheadFlags == nullptr) {
        return ZVD_SOUND2_NG;
    }
    for (uint32_t g = 0; g < count; ++g) {
        m_nGroupChMax[g] = limits[g];
        m_nGroupAheadFlag[g] = aheadFlags[g];
    }
    // Groups from count upward are refused by _searchChannel, although their old limits stay in
    // the arrays. A count of 0 refuses all groups.
    m_nGroupNum = static_cast<int32_t>(count);
    return ZVD_SOUND2_OK;
}

bool CzvSound2VoiceCh::IsAllChFreeExceptMask() const {
    for (auto const& p : m_sParam) {
        if (!IsFreeState(p.nState) && p.nState != STATE_MASK) {
            return false;
        }
    }
    return true;
}

int32_t CzvSound2VoiceCh::SetMask(int32_t ch) {
    // Only a channel in STATE_FREE can be masked, so a mask never cuts off a voice.
    if (!_valid(ch) || m_sParam[ch].nState != STATE_FREE) {
        return ZVD_SOUND2_NG;
    }
    m_sParam[ch].nState = STATE_MASK;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2VoiceCh::SetMaskOne(int32_t* ch) {
    if (ch == nullptr) {
        return ZVD_SOUND2_NG;
    }
    // Takes the lowest free channel and reports its number, which the caller needs for ResetMask.
    for (int32_t n = 0; n < VOICE_CH_NUM; ++n) {
        if (m_sParam[n].nState == STATE_FREE) {
            m_sParam[n].nState = STATE_MASK;
            *ch = n;
            return ZVD_SOUND2_OK;
        }
    }
    return ZVD_SOUND2_NG;
}

int32_t CzvSound2VoiceCh::ResetMask(int32_t ch) {
    if (!_valid(ch) || m_sParam[ch].nState != STATE_MASK) {
        return ZVD_SOUND2_NG;
    }
    m_sParam[ch].nState = STATE_FREE;
    return ZVD_SOUND2_OK;
}

void CzvSound2VoiceCh::ResetMaskAll() {
    for (auto& p : m_sParam) {
        if (p.nState == STATE_MASK) {
            p.nState = STATE_FREE;
        }
    }
}

// Returns the first match only; one request can hold several channels when its tone links to
// others, and SearchVoiceTone tells them apart by data sheet. Reset channels carry id 0, so the id
// passed in should be a real one.
int32_t CzvSound2VoiceCh::SearchVoice(uint32_t id) const {
    for (int32_t ch = 0; ch < VOICE_CH_NUM; ++ch) {
        if (m_sParam[ch].nReqId == id) {
            return ch;
        }
    }
    return -1;
}

int32_t CzvSound2VoiceCh::SearchVoiceTone(uint32_t id, uint8_t const* dataSheet) const {
    for (int32_t ch = 0; ch < VOICE_CH_NUM; ++ch) {
        // Compares the address of the data sheet, not its content, so the pointer must come from
        // the same registered bank.
        if (m_sParam[ch].nReqId == id && m_sParam[ch].nDataSheetAddr == dataSheet) {
            return ch;
        }
    }
    return -1;
}
