/*
 * Holds tone requests in a fixed set of slots until their delay has run out and, for those tied to
 * an originating tone, until a key-off has arrived. RequestDelayLink fills a free slot, DoMain
 * counts the delays down, and DequeReadyQue hands out what is due and frees the slot. Entry i of
 * m_sDLParam and of m_sDLQue describe the same request, and nReqId 0 marks the slot as free. The
 * other methods adjust, drop or count requests that are still waiting.
 */
#include "zvSound2/common/CzvSound2DelayLink.h"

#include "zvSound2/common/zvSound2BankFormat.h"
#include "zvSound2/common/zvSound2Bytes.h"
#include "zvSound2/common/zvSound2Error.h"

#include <cstddef>
#include <cstring>

namespace {
// Byte offsets inside a tone's record: the attributes' bank offset and the data sheet's flags.
constexpr uint32_t kBankOffsetAt = offsetof(ZVS_SOUND2_BANK_VOICE_ATTR, nBankOffset);
// The data sheet follows the attributes directly, so both offsets count from nVoiceAttrAddr.
constexpr uint32_t kSheetFlagAt = ZVD_SOUND2_BANK_VOICE_ATTR_SIZE + offsetof(ZVS_SOUND2_BANK_VOICE_DATA_SHEET, nFlag);
}  // namespace

int32_t CzvSound2DelayLink::_clearAll() {
    // Clears the members _deleteQueIndex does not touch, such as listener and emitter; the loop
    // then sets the free values that are not zero.
    std::memset(m_sDLParam, 0, sizeof(m_sDLParam));
    for (int32_t i = 0; i < QUE_NUM; ++i) {
        _deleteQueIndex(i);
    }
    return 0;
}

// Frees the slot through nReqId 0 and sets handles, numbers and group to -1. Listener and emitter
// stay until the next request overwrites the whole record.
void CzvSound2DelayLink::_deleteQueIndex(int32_t i) {
    ZVS_SOUND2_DELAY_LINK_PARAM& p = m_sDLParam[i];
    p.nReqId = 0;
    p.nBankHandle = p.nBankID = p.nToneNo = -1;
    p.pHeaderAddr = nullptr;
    p.nDataSheetAddr = nullptr;
    p.nVoiceAttrAddr = nullptr;
    p.nVoiceGrp = -1;
    p.bFlag3d = p.bPause = 0;
    p.sProgParam = zvSound2DefaultProgParam();
    m_sDLQue[i] = ZVS_SOUND2_DELAY_LINK_QUE{-1, 0, 0};
}

// Takes the lowest free slot, or returns -1 and stores nothing when all are taken. The request
// needs a nonzero nReqId, or its slot would still count as free. A negative toneOrg lets the delay
// start at once; any other value makes it wait for a key-off.
int32_t CzvSound2DelayLink::RequestDelayLink(ZVS_SOUND2_DELAY_LINK_PARAM const& param, int32_t delayMs,
                                             int32_t toneOrg) {
    for (int32_t i = 0; i < QUE_NUM; ++i) {
        if (m_sDLParam[i].nReqId == 0) {
            m_sDLParam[i] = param;
            m_sDLQue[i] = ZVS_SOUND2_DELAY_LINK_QUE{toneOrg, delayMs, 0};
            return 0;
        }
    }
    return -1;
}

void CzvSound2DelayLink::DoMain(uint32_t ms, bool paused, bool ignorePauseFlag, int32_t const keyOffFlags[QUE_NUM]) {
    for (int32_t i = 0; i < QUE_NUM; ++i) {
        ZVS_SOUND2_DELAY_LINK_PARAM const& p = m_sDLParam[i];
        // A request without a data sheet address does not count down. One that has it must also
        // carry nVoiceAttrAddr, which is read next.
        if (p.nReqId == 0 || p.nDataSheetAddr == nullptr) {
            continue;
        }
        // Bit 0 of the sheet's flags makes a tone obey the general pause; ignorePauseFlag extends
        // that pause to tones without the bit. A request's own bPause holds it in either case.
        bool const followsPause = (zvSound2ReadI32(p.nVoiceAttrAddr + kSheetFlagAt) & 1) != 0;
        if ((paused && (followsPause || ignorePauseFlag)) || p.bPause) {
            continue;
        }
        ZVS_SOUND2_DELAY_LINK_QUE& q = m_sDLQue[i];
        if (q.nToneOrg >= 0) {
            // The flags are indexed by slot, not by tone. bKeyOnReq latches, so one pass with the
            // flag is enough, and that pass already counts towards the delay.
            if (keyOffFlags != nullptr && keyOffFlags[i] == 1) {
                q.bKeyOnReq = 1;
            }
            if (!q.bKeyOnReq) {
                continue;
            }
        }
        // May end below zero: 100 ms at 33 ms a tick goes 67, 34, 1, -32 and is due after the
        // fourth. _isDue therefore tests for zero or less.
        if (q.nDelayCnt > 0) {
            q.nDelayCnt -= static_cast<int32_t>(ms);
        }
    }
}

bool CzvSound2DelayLink::_isDue(int32_t i) const {
    ZVS_SOUND2_DELAY_LINK_QUE const& q = m_sDLQue[i];
    return m_sDLParam[i].nReqId != 0 && q.nDelayCnt <= 0 && (q.nToneOrg < 0 || q.bKeyOnReq);
}

// Returns one due request per call, lowest slot first rather than oldest first, so a caller drains
// the queue by repeating until ZVD_SOUND2_NG. A null out drops the request.
int32_t CzvSound2DelayLink::DequeReadyQue(ZVS_SOUND2_DELAY_LINK_PARAM* out) {
    for (int32_t i = 0; i < QUE_NUM; ++i) {
        if (_isDue(i)) {
            if (out) {
                *out = m_sDLParam[i];
            }
            _deleteQueIndex(i);
            return 0;
        }
    }
    return ZVD_SOUND2_NG;
}

// Uses the same slot index as the keyOffFlags of DoMain. A freed slot also succeeds, giving id 0
// and -1 for bank handle and tone.
int32_t CzvSound2DelayLink::GetKeyOffLinkParam(int32_t index, ZVS_SOUND2_KEYOFF_LINK_PARAM* out) const {
    if (index < 0 || index >= QUE_NUM || out == nullptr) {
        return ZVD_SOUND2_NG;
    }
    *out = ZVS_SOUND2_KEYOFF_LINK_PARAM{m_sDLParam[index].nReqId, m_sDLParam[index].nBankHandle,
                                        m_sDLQue[index].nToneOrg};
    return 0;
}

// For a request tied to a tone the key-off is the awaited trigger and starts its delay; an untied
// one is dropped before it is handed out. Several slots may share an id, so the search goes on
// after a match.
int32_t CzvSound2DelayLink::KeyOff(uint32_t id) {
    for (int32_t i = 0; i < QUE_NUM; ++i) {
        if (m_sDLParam[i].nReqId == id && id != 0) {
            if (m_sDLQue[i].nToneOrg >= 0) {
                m_sDLQue[i].bKeyOnReq = 1;
            } else {
                _deleteQueIndex(i);
            }
        }
    }
    return 0;
}

// Unlike KeyOff, this also drops requests that are waiting for a key-off.
int32_t CzvSound2DelayLink::KeyGroupOff(int32_t group) {
    for (int32_t i = 0; i < QUE_NUM; ++i) {
        if (m_sDLParam[i].nReqId != 0 && m_sDLParam[i].nVoiceGrp == group) {
            _deleteQueIndex(i);
        }
    }
    return 0;
}

// Waiting requests hold raw addresses that DoMain and GetQueNumForWave read through, so they must
// be gone before the bank's memory is.
int32_t CzvSound2DelayLink::BankFree(int32_t handle) {
    for (int32_t i = 0; i < QUE_NUM; ++i) {
        if (m_sDLParam[i].nReqId != 0 && m_sDLParam[i].nBankHandle == handle) {
            _deleteQueIndex(i);
        }
    }
    return 0;
}

// Any del other than 1 leaves the queue as it is and still returns 0.
int32_t CzvSound2DelayLink::DeleteLinkQue(uint32_t id, int32_t del) {
    if (del == 1 && id != 0) {
        for (int32_t i = 0; i < QUE_NUM; ++i) {
            if (m_sDLParam[i].nReqId == id) {
                _deleteQueIndex(i);
            }
        }
    }
    return 0;
}

// Applies f to every slot with this id and returns 0 if there was one, otherwise -1. Id 0 is
// refused because it would match the free slots.
template <typename F>
int32_t CzvSound2DelayLink::_forRequest(uint32_t id, F f) {
    bool matched = false;
    for (int32_t i = 0; i < QUE_NUM; ++i) {
        if (id != 0 && m_sDLParam[i].nReqId == id) {
            f(m_sDLParam[i]);
            matched = true;
        }
    }
    return matched ? 0 : -1;
}

int32_t CzvSound2DelayLink::SetProgVolume(uint32_t id, float v) {
    return _forRequest(id, [v](ZVS_SOUND2_DELAY_LINK_PARAM& p) { p.sProgParam.fVolume = v; });
}
int32_t CzvSound2DelayLink::SetProgPan(uint32_t id, float v) {
    return _forRequest(id, [v](ZVS_SOUND2_DELAY_LINK_PARAM& p) { p.sProgParam.fPan = v; });
}
int32_t CzvSound2DelayLink::SetProgPitch(uint32_t id, int32_t v) {
    return _forRequest(id, [v](ZVS_SOUND2_DELAY_LINK_PARAM& p) { p.sProgParam.nPitch = v; });
}
int32_t CzvSound2DelayLink::SetProgFxVolDecibel(uint32_t id, float v) {
    return _forRequest(id, [v](ZVS_SOUND2_DELAY_LINK_PARAM& p) { p.sProgParam.fFxDecibel = v; });
}
int32_t CzvSound2DelayLink::SetProgLowPassFilter(uint32_t id, float v) {
    return _forRequest(id, [v](ZVS_SOUND2_DELAY_LINK_PARAM& p) { p.sProgParam.fLowPass = v; });
}
int32_t CzvSound2DelayLink::SetProgHighPassFilter(uint32_t id, float v) {
    return _forRequest(id, [v](ZVS_SOUND2_DELAY_LINK_PARAM& p) { p.sProgParam.fHighPass = v; });
}
// Replaces the whole block, including values set earlier through the single setters.
int32_t CzvSound2DelayLink::SetProgParam(uint32_t id, ZVS_SOUND2_VOICE_CH_PROG_PARAM const& v) {
    return _forRequest(id, [&v](ZVS_SOUND2_DELAY_LINK_PARAM& p) { p.sProgParam = v; });
}
int32_t CzvSound2DelayLink::SetPauseOn(uint32_t id) {
    return _forRequest(id, [](ZVS_SOUND2_DELAY_LINK_PARAM& p) { p.bPause = 1; });
}
int32_t CzvSound2DelayLink::SetPauseOff(uint32_t id) {
    return _forRequest(id, [](ZVS_SOUND2_DELAY_LINK_PARAM& p) { p.bPause = 0; });
}
// A null listener or emitter keeps the stored one; the result tells only whether the id was found.
int32_t CzvSound2DelayLink::SetProg3DParam(uint32_t id, ZVS_SOUND2_3D_LISTENER const* listener,
                                          ZVS_SOUND2_3D_EMITTER const* emitter) {
    return _forRequest(id, [listener, emitter](ZVS_SOUND2_DELAY_LINK_PARAM& p) {
        if (listener) {
            p.sListener = *listener;
        }
        if (emitter) {
            p.sEmitter = *emitter;
        }
    });
}

// Id 0 is not excluded here and counts the free slots.
int32_t CzvSound2DelayLink::GetQueNumForReqId(uint32_t id) const {
    int32_t n = 0;
    for (auto const& p : m_sDLParam) {
        n += p.nReqId == id ? 1 : 0;
    }
    return n;
}

int32_t CzvSound2DelayLink::GetQueNumForToneNo(int32_t handle, int32_t tone) const {
    int32_t n = 0;
    for (auto const& p : m_sDLParam) {
        // Free slots hold -1 as handle and tone, so the id test keeps them out of a query for -1.
        n += p.nReqId != 0 && p.nBankHandle == handle && p.nToneNo == tone ? 1 : 0;
    }
    return n;
}

// Matches on the bank offset stored in each tone's attributes, so different tones with the same
// offset are counted together.
int32_t CzvSound2DelayLink::GetQueNumForWave(int32_t handle, uint32_t bankOffset) const {
    int32_t n = 0;
    for (auto const& p : m_sDLParam) {
        n += p.nReqId != 0 && p.nBankHandle == handle && p.nVoiceAttrAddr != nullptr &&
                     zvSound2ReadU32(p.nVoiceAttrAddr + kBankOffsetAt) == bankOffset
                 ? 1
                 : 0;
    }
    return n;
}

int32_t CzvSound2DelayLink::GetQueNumForBankId(int32_t bankId) const {
    int32_t n = 0;
    for (auto const& p : m_sDLParam) {
        n += p.nReqId != 0 && p.nBankID == bankId ? 1 : 0;
    }
    return n;
}
