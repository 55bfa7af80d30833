/*
 * Turns tones stored in sound banks into parameters for playing voices, and recomputes those
 * parameters while the voices sound. A key-on walks a chain of linked tones: tones due now claim a
 * voice channel and fill a record in m_sKeyParam, the rest wait in the delay-link queue. Main
 * advances fades, buses, compressor, envelopes and that queue; CheckDelayLinkQue then prepares the
 * tones that became ready, and GetUpdateParam gives the current values of one channel. Immediate
 * and delayed tones share m_sKeyParam, so its records have to be read before the next batch is
 * prepared. Init must succeed before playback, because it loads the configuration all of this
 * relies on.
 */
#include "zvSound2/common/CzvSound2System.h"

#include "zvSound2/common/CzvSound2BankInfo.h"
#include "zvSound2/common/CzvSound2BankMgr.h"
#include "zvSound2/common/CzvSound2BankStringInfo.h"
#include "zvSound2/common/CzvSound2ToneStringInfo.h"
#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2Bus.h"
#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2Fade.h"
#include "zvSound2/common/zvSound2Level.h"
#include "zvSound2/common/zvSound2New.h"
#include "zvSound2/common/zvSound2Stream.h"
#include "zvSound2/common/zvSound2_3D.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>

namespace {

// Converts a linear gain to decibels, so 0.5 gives about -6.02. A gain of zero or less has no
// logarithm and returns the caller's silence level instead.
float Db(float gain, float zero) { return gain > 0.0f ? 20.0f * std::log10(gain) : zero; }

// Inverse of Db: -6 dB gives about 0.501. At or below the silence level the result is exactly 0,
// not a tiny remainder.
float Gain(float dB, float zero) { return dB <= zero ? 0.0f : std::pow(10.0f, dB / 20.0f); }

// The LFE column of a 3-D matrix holds the distance table's LFE gain; the voice adds its own level.
ZVS_SOUND2_SURROUND_MATRIX_PARAM _lfeApplied(ZVS_SOUND2_SURROUND_MATRIX_PARAM matrix, float offsetDecibel) {
    for (auto& row : matrix.ch) {
        float const v = row.fVolume[3];
        // The offset is added in the decibel domain: a gain of 0.5 with +6 dB becomes about 0.998.
        // A zero entry stays zero because log10 of it is not finite. The matrix came in by value,
        // so the caller's own copy keeps its gains.
        row.fVolume[3] = v > 0.0f ? std::pow(10.0f, (20.0f * std::log10(v) + offsetDecibel) / 20.0f) : 0.0f;
    }
    return matrix;
}

}  // namespace

// Gives the values that change nothing: 1 where a factor is multiplied or a filter is capped by a
// minimum, 0 where decibels or cents are added. Key-on starts each record from it so nothing
// remains from the slot's previous tone.
ZVS_SOUND2_UPDATE_PARAM zvSound2NeutralUpdateParam() {
    ZVS_SOUND2_UPDATE_PARAM u{};
    u.fVol = 1.0f;
    u.fDecibel = 0.0f;
    u.fPitch = 0.0f;
    u.fFxWetVol = 0.0f;
    u.fFxMixVol = 1.0f;
    u.fLowPassFilter = u.fHighPassFilter = 1.0f;
    std::fill(std::begin(u.fSpeakerVol), std::end(u.fSpeakerVol), 1.0f);
    u.bKeyOff = 0;
    return u;
}

// The allocations are not checked here, since a constructor has no status to return; Init tests
// each pointer before using any of them.
CzvSound2System::CzvSound2System()
    : m_nMsecPerFrame(16), m_nOutputMode(1), m_bComp(1), m_bRecMic(0), m_bPause(0), m_bPauseFlagIgnore(0),
      m_pBankMgr(zvSound2New<CzvSound2BankMgr>()), m_pVoiceCh(zvSound2New<CzvSound2VoiceCh>()),
      m_pCalc(zvSound2New<CzvSound2Calc>()), m_pComp(zvSound2New<CzvSound2Comp>()),
      m_pMic(zvSound2New<CzvSound2Mic>()), m_pConfig(zvSound2New<CzvSound2Config>()),
      m_pDelayLink(zvSound2New<CzvSound2DelayLink>()), m_nRequestCnt(0),
      m_sCommonSetting(zvSound2DefaultCommonParam()), m_pBankString(zvSound2New<CzvSound2BankStringInfo>()),
      m_pToneString(zvSound2New<CzvSound2ToneStringInfo>()) {
    std::fill(std::begin(m_fInputBusDecibel), std::end(m_fInputBusDecibel), -90.0f);
    std::fill(std::begin(m_nBusInCnt), std::end(m_nBusInCnt), 0);
    for (auto& k : m_sKeyParam) {
        k = ZVS_SOUND2_KEYON_PARAM{};
        k.sUpdate = zvSound2NeutralUpdateParam();
        // -1 marks a slot that describes no tone yet, as 0 could be a real index.
        k.nFileFormat = k.nBankHandle = k.nToneNo = k.nVoiceCh = -1;
    }
    _zvSound2AttachCommonParam(&m_sCommonSetting);
}

CzvSound2System::~CzvSound2System() {
    // The attached address is that of a member, so it has to be withdrawn before the object goes
    // away.
    _zvSound2AttachCommonParam(nullptr);
    zvSound2Delete(m_pDelayLink);
    zvSound2Delete(m_pToneString);
    zvSound2Delete(m_pBankString);
    zvSound2Delete(m_pConfig);
    zvSound2Delete(m_pMic);
    zvSound2Delete(m_pComp);
    zvSound2Delete(m_pCalc);
    zvSound2Delete(m_pVoiceCh);
    zvSound2Delete(m_pBankMgr);
}

// Loads the configuration first and starts the bank manager and the delay queue only if that
// worked. On failure the configuration's error code is returned and those two remain unstarted.
int32_t CzvSound2System::Init(void const* image, size_t imageSize, zvSnd2MemMgr* memMgr) {
    if (!m_pBankMgr || !m_pVoiceCh || !m_pCalc || !m_pComp || !m_pMic || !m_pConfig || !m_pDelayLink ||
        !m_pBankString || !m_pToneString) {
        return ZVD_SOUND2_NG;  // an owned object could not be allocated
    }
    m_nOutputMode = 1;
    // _newRequestId increments before it returns, so the first id after this is 1.
    m_nRequestCnt = 0;
    int32_t const result = SetConfig(image, imageSize);
    if (result == ZVD_SOUND2_OK) {
        m_pBankMgr->Init(memMgr);
        m_pDelayLink->Init();
    }
    return result;
}

// Applies a configuration image in stages: parse, buses, common settings, speaker angles, voice
// groups, compressor. The first stage to fail ends the call with its code, and whatever earlier
// stages applied stays in effect.
int32_t CzvSound2System::SetConfig(void const* image, size_t imageSize) {
    int32_t const parsed = m_pConfig->SetBinData(image, imageSize);
    if (parsed != ZVD_SOUND2_OK) {
        return parsed;
    }
    int32_t const bus = _zvSoundBusInit(m_pConfig);
    if (bus != ZVD_SOUND2_OK) {
        return bus;
    }
    // Copied into the member whose address the constructor attached, so the attachment need not be
    // renewed for a new configuration.
    m_sCommonSetting = *m_pConfig->GetCommonParam();
    ZVS_SOUND2_CONFIG_OUTPUTMODE_PARAM const* const modes = m_pConfig->GetOutputModeParam();
    for (int32_t m = 0; m < m_pConfig->GetOutputModeNum(); ++m) {
        // Entry 3 is passed to neither call below; in the surround matrix that index is the LFE
        // column.
        int32_t const* a = modes[m].nSpAngle;
        int32_t const set = zvSound2_3DSetSpeakerAngleMode(m, static_cast<float>(a[0]), static_cast<float>(a[1]),
                                                           static_cast<float>(a[2]), static_cast<float>(a[4]),
                                                           static_cast<float>(a[5]));
        if (set != ZVD_SOUND2_OK) {
            return set;
        }
        zvSound2_3DSetDefaultSpeakerAngleMode(m, a[0], a[1], a[2], a[4], a[5]);
    }
    // Mode 1 is the second entry, so it can be selected only when at least two modes are
    // configured.
    if (m_pConfig->GetOutputModeNum() > 1) {
        m_nOutputMode = 1;
        zvSound2_3DUpdateSpeakerAngle(1);
    }
    int32_t limits[CzvSound2VoiceCh::GROUP_MAX] = {};
    int32_t ahead[CzvSound2VoiceCh::GROUP_MAX] = {};
    int32_t const groups = m_pConfig->GetGroupNum();
    // Must come before the loop: the two arrays above hold GROUP_MAX entries, and a negative count
    // would turn into a huge one in the unsigned cast further down.
    if (groups > CzvSound2VoiceCh::GROUP_MAX || groups < 0) {
        return ZVD_SOUND2_ERROR_VOICE_LIMIT_GROUP;
    }
    for (int32_t g = 0; g < groups; ++g) {
        limits[g] = m_pConfig->GetGroupPram()[g].nVoiceNum;
        ahead[g] = m_pConfig->GetGroupPram()[g].nAheadFlag;
    }
    int32_t const grouped = m_pVoiceCh->SetGroupParam(limits, ahead, static_cast<uint32_t>(groups));
    if (grouped != ZVD_SOUND2_OK) {
        return grouped;
    }
    m_pComp->Init(m_pConfig->GetCompParam(), m_pConfig->GetCompNum());
    return ZVD_SOUND2_OK;
}

// Only hands the text to the configuration object; the stages that SetConfig runs for buses,
// groups and compressor are not repeated here.
int32_t CzvSound2System::DebugSetConfigText(char const* text) { return m_pConfig->DebugSetTextData(text); }

// Ends the delay queue before the bank manager, because queued entries hold addresses inside bank
// data. The owned objects themselves live on until the destructor.
int32_t CzvSound2System::Quit() {
    m_pDelayLink->End();
    m_pBankMgr->End();
    return ZVD_SOUND2_OK;
}

uint32_t CzvSound2System::_newRequestId() {
    // After the counter wraps, an id still carried by a voice or a queued link is passed over, so a
    // living request never shares its id. At most 192 + 64 ids can be alive at once.
    do {
        ++m_nRequestCnt;
        // Id 0 is reserved: GetUpdateParam reads it on a channel as no voice, and SetUpdate3DBase
        // rejects it.
        if (m_nRequestCnt == 0) {
            m_nRequestCnt = 1;
        }
    } while (m_pVoiceCh->SearchVoice(m_nRequestCnt) >= 0 || m_pDelayLink->GetQueNumForReqId(m_nRequestCnt) > 0);
    return m_nRequestCnt;
}

// Reads the levels gathered by the latest _compMain pass. An index outside the normal buses
// returns 0.0 instead of reading past the array.
float CzvSound2System::GetInputBusDecibel(int32_t bus) const {
    return bus >= 0 && bus < BUS_NORMAL_NUM ? m_fInputBusDecibel[bus] : 0.0f;
}

// Combines base, program, bus, sheet and 3-D contributions into one level in decibels. It returns
// that level in two forms, one for playback and one for the compressor's input, and both equal the
// silence level when the voice cannot be heard.
CzvSound2System::SLevel CzvSound2System::_voiceLevel(ZVS_SOUND2_BANK_VOICE_DATA_SHEET const& sheet,
                                                     float baseDecibel, float programVolume, float busVolume,
                                                     ZVS_SOUND2_3D_RETPARAM const* result3D, int32_t micType) const {
    float const zero = m_sCommonSetting.fZeroLevel;
    SLevel level{zero, zero, 0.0f};
    float const master = zvSound2DecibelsToVolume(zvSound2BusGetVol(0));
    // Any one of these silences the voice: master gain, bus level, program volume or a muted
    // output bus. Leaving here also keeps a program volume of zero away from the decibel
    // conversion below.
    if (master <= 0.0f || busVolume <= zero || programVolume <= 0.0f ||
        zvSound2BusIsMute(static_cast<uint32_t>(sheet.nOutBus))) {
        return level;
    }
    float d = m_pCalc->GetVol(baseDecibel, zvSound2VolumeToDecibels(programVolume), busVolume, sheet.fOffsetVol,
                              m_sCommonSetting.fProgVolTargetGain);
    if (result3D != nullptr) {
        d += result3D->fDistDecibel;
        // The microphone gain applies only to 3-D voices while m_bRecMic is set. A mic type of -1,
        // which 2-D voices carry, fails the range test, and a failed table lookup simply adds
        // nothing.
        if (m_bRecMic && micType >= 0 && micType < m_pConfig->GetMicNum()) {
            ZVS_SOUND2_CONFIG_MIC_PARAM const& mic = m_pConfig->GetMicParam()[micType];
            float micDecibel = 0.0f;
            if (m_pMic->GetDecibelFromTable(result3D->fPan, mic.fAngleVol, mic.fMicGain, &micDecibel) ==
                ZVD_SOUND2_OK) {
                d += micDecibel;
            }
        }
    }
    // The compressor form leaves out the bus level, because _compAddLevel adds bus gains itself
    // while walking the chain. Headroom is taken from the playback form only. With d = -6, a bus
    // at -3 and a headroom of 2, the compressor sees -3 dB while playback gets -8 dB, a gain of
    // about 0.398.
    level.fDecibelForComp = d - busVolume;
    level.fDecibel = d - m_sCommonSetting.fHeadRoom;
    level.fVol = std::pow(10.0f, level.fDecibel / 20.0f);
    return level;
}

// Works out the effect-bus gains for a voice whose own level is dB. If the send is silent or
// muted, wet is 0 and mix is just the voice's plain gain.
void CzvSound2System::_fxSend(ZVS_SOUND2_BANK_VOICE_DATA_SHEET const& sheet, float programFx, float dB,
                              ZVS_SOUND2_3D_RETPARAM const* result3D, float* wet, float* mix) const {
    float const zero = m_sCommonSetting.fZeroLevel;
    uint32_t const fxBus = static_cast<uint32_t>(sheet.nFxSendBus);
    float const r = zvSound2FxBusGetResultVol(fxBus);
    if (r <= zero || programFx <= zero || dB <= zero || zvSound2FxBusIsMute(fxBus)) {
        *wet = 0.0f;
        *mix = Gain(dB, zero);
        return;
    }
    // Send levels add up in decibels. With r = -3, a sheet send of 0 and a program send of -3, x
    // is -6 and wet is about 0.501. A voice at -4 dB then gets a mix of -10 dB, about 0.316; a
    // voice at 0 dB or above gets the same value as wet, so a positive level never raises the mix.
    float x = r + sheet.fFxSendVol + programFx;
    if (result3D != nullptr) {
        x += result3D->fReverb;
    }
    *wet = std::pow(10.0f, x / 20.0f);
    *mix = dB < 0.0f ? std::pow(10.0f, (x + dB) / 20.0f) : std::pow(10.0f, x / 20.0f);
}

// Starts one request that may cover several linked tones. Each tone is either prepared at once
// into the next free m_sKeyParam slot or placed in the delay queue, and all of them share one
// request id. count reports only the slots filled now, which the caller then reads with
// KeyOnGetParam.
int32_t CzvSound2System::KeyOnPrepareParam(int32_t handle, int32_t tone, int32_t group, float volume, float pan,
                                           int32_t pitch, float fxDecibel, float lowPass, float highPass,
                                           ZVS_SOUND2_3D_LISTENER const* listener,
                                           ZVS_SOUND2_3D_EMITTER const* emitter, uint32_t* reqId, int32_t* count) {
    if (count) {
        *count = 0;
    }
    // Errors that leave the function early are reported through the return value alone; this field
    // gets its final value after the whole chain has been walked.
    m_nKeyOnFailure = ZVD_SOUND2_OK;
    if (volume < 0.0f) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_VOL;
    }
    uint32_t const id = _newRequestId();
    // The id is handed out before bank and tone are looked up, so receiving an id does not by
    // itself mean that the call succeeded.
    if (reqId == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_REQUESTID_NULL;
    }
    *reqId = id;
    void* header = nullptr;
    int32_t const found = m_pBankMgr->GetHeaderAddr(handle, &header);
    if (found != ZVD_SOUND2_OK) {
        return found;
    }
    // A voice is 3-D only if both pointers are given; with just one of them it is handled as 2-D.
    bool const is3D = listener != nullptr && emitter != nullptr;
    uint8_t const* const first = CzvSound2BankInfo::GetVoiceInfo(header, tone);
    if (first == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO;
    }
    // The first tone's attribute holds the number of further tones, so 2 makes the loop below run
    // three times. A negative value means there is nothing to play and counts as success.
    int32_t const linkNum = zvSound2DecodeVoiceInfo(first).attr.nLinkNum;
    if (linkNum < 0) {
        return ZVD_SOUND2_OK;
    }
    SProg const prog{volume, pan, pitch, fxDecibel, lowPass, highPass};
    int32_t t = tone;
    int32_t origin = -1;
    int32_t required = 0;
    int32_t k = 0;
    int32_t queued = 0;
    int32_t failure = ZVD_SOUND2_OK;  // the last tone that could not be prepared
    // An error return from inside this loop leaves the voices prepared and the links queued by
    // earlier passes in place; count is kept current in each pass, so it still tells how many
    // records are filled.
    for (int32_t j = 0; j <= linkNum; ++j) {
        uint8_t const* const record = CzvSound2BankInfo::GetVoiceInfo(header, t);
        if (record == nullptr) {
            return ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO;
        }
        ZVS_SOUND2_BANK_VOICE_DATA_SHEET const sheet = zvSound2DecodeVoiceInfo(record).sheet;
        // After a queued tone with link flag 1 or 2 the next tone may not be due earlier, because
        // its fate depends on how the queued one turns out. If that one waits 500, a successor
        // with 300 is rejected and one with 500 is accepted.
        if (required > 0 && sheet.nDelayTime < required) {
            return ZVD_SOUND2_ERROR_VOICE_INVALID_DELAY_LINK;
        }
        // A tone is queued when it has a delay of its own or when the tone before it had link flag
        // 3, in which case it waits for that tone's key-off.
        if (sheet.nDelayTime > 0 || origin >= 0) {
            int32_t const delayed = _setDelayLinkParam(id, handle, header, t, group, prog, is3D ? listener : nullptr,
                                                       is3D ? emitter : nullptr, origin);
            if (delayed != ZVD_SOUND2_OK) {
                return delayed;
            }
            ++queued;
            required = sheet.nLinkFlag == 1 || sheet.nLinkFlag == 2 ? sheet.nDelayTime : 0;
        } else {
            // Bounds only the tones prepared at once, since they occupy record slots; queued tones
            // do not count towards it.
            if (k == TONE_LINK_MAX) {
                return ZVD_SOUND2_NG;
            }
            int32_t const prepared = _keyOnPrepareOnce(&m_sKeyParam[k], id, handle, header, t, group, prog,
                                                       is3D ? listener : nullptr, is3D ? emitter : nullptr);
            if (prepared == ZVD_SOUND2_OK) {
                ++k;
                if (count) {
                    *count = k;
                }
                // Link flag 1 makes the following tones alternatives: the first one that gets a
                // voice ends the walk.
                if (sheet.nLinkFlag == 1) {
                    break;
                }
            } else {
                failure = prepared;
                // Link flag 2 is the opposite case: the chain goes on only while its tones
                // succeed. Since k did not advance, the next tone otherwise reuses this slot.
                if (sheet.nLinkFlag == 2) {
                    break;
                }
            }
            required = 0;
        }
        // The origin holds for the next tone only and is recomputed in each pass.
        origin = sheet.nLinkFlag == 3 ? t : -1;
        // Without an explicit link number the chain moves to the neighbouring tone, so tone 5 is
        // followed by tone 6.
        t = sheet.nLinkNo >= 0 ? sheet.nLinkNo : t + 1;
    }
    if (count) {
        *count = k;
    }
    // Tones that lost their draw or found no channel are a normal outcome of a key-on: it succeeds
    // with no voice, and the reason is kept for a caller that asks. Any other failure of a key-on
    // of which nothing sounds or waits is the caller's to see.
    m_nKeyOnFailure = k == 0 && queued == 0 ? failure : ZVD_SOUND2_OK;
    bool const crowdedOut = failure == ZVD_SOUND2_ERROR_VOICE_PROBABILITY ||
                            failure == ZVD_SOUND2_ERROR_VOICE_NOT_FOUND_SPACE ||
                            failure == ZVD_SOUND2_ERROR_VOICE_PRIOR_OLDVOICE;
    return m_nKeyOnFailure == ZVD_SOUND2_OK || crowdedOut ? ZVD_SOUND2_OK : m_nKeyOnFailure;
}

// Packs everything needed to start the tone later into one queue entry. Listener and emitter are
// copied by value, as the caller's objects need not exist any more when the delay runs out.
int32_t CzvSound2System::_setDelayLinkParam(uint32_t id, int32_t handle, void* header, int32_t tone, int32_t group,
                                            SProg const& prog, ZVS_SOUND2_3D_LISTENER const* listener,
                                            ZVS_SOUND2_3D_EMITTER const* emitter, int32_t toneOrg) {
    uint8_t const* const record = CzvSound2BankInfo::GetVoiceInfo(header, tone);
    if (record == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO;
    }
    ZVS_SOUND2_BANK_VOICE_DATA_SHEET const sheet = zvSound2DecodeVoiceInfo(record).sheet;
    // An entry needs something to wait for, either a delay or an origin tone whose key-off
    // releases it.
    if (sheet.nDelayTime <= 0 && toneOrg < 0) {
        return ZVD_SOUND2_NG;
    }
    ZVS_SOUND2_DELAY_LINK_PARAM p{};
    p.nReqId = id;
    p.nBankHandle = handle;
    p.nBankID = CzvSound2BankInfo::GetBankID(header);
    p.nToneNo = tone;
    p.pHeaderAddr = header;
    // Within a voice record the data sheet follows directly after the attribute block.
    p.nDataSheetAddr = record + ZVD_SOUND2_BANK_VOICE_ATTR_SIZE;
    p.nVoiceAttrAddr = record;
    p.nVoiceGrp = group;
    p.bFlag3d = listener != nullptr && emitter != nullptr;
    p.bPause = 0;
    p.sListener = ZVS_SOUND2_3D_LISTENER{};
    // _voiceLevel ignores a negative mic type, so a 2-D entry never picks up a microphone gain.
    p.sListener.nMicType = -1;
    p.sEmitter = ZVS_SOUND2_3D_EMITTER{};
    if (p.bFlag3d) {
        p.sListener = *listener;
        p.sEmitter = *emitter;
    }
    // The order matters: this structure takes high-pass before low-pass, while SProg takes
    // low-pass first. All are floats, so a swap would compile without complaint.
    p.sProgParam = ZVS_SOUND2_VOICE_CH_PROG_PARAM{prog.fVol, prog.fPan, prog.nPitch, prog.fFxDecibel, prog.fHighPass,
                                                  prog.fLowPass};
    // A full queue is reported: the tone could not be scheduled.
    return m_pDelayLink->RequestDelayLink(p, sheet.nDelayTime, toneOrg) == 0 ? ZVD_SOUND2_OK
                                                                            : ZVD_SOUND2_ERROR_VOICE_NOT_FOUND_SPACE;
}

// Claims a voice channel for one tone and computes its starting values. The results go both to the
// channel, where GetUpdateParam and _compMain pick them up later, and to the caller's record.
// KeyOnPrepareParam and CheckDelayLinkQue both come through here, so immediate and delayed tones
// start alike.
int32_t CzvSound2System::_keyOnPrepareOnce(ZVS_SOUND2_KEYON_PARAM* record, uint32_t id, int32_t handle, void* header,
                                           int32_t tone, int32_t group, SProg const& prog,
                                           ZVS_SOUND2_3D_LISTENER const* listener,
                                           ZVS_SOUND2_3D_EMITTER const* emitter) {
    uint8_t const* const info = CzvSound2BankInfo::GetVoiceInfo(header, tone);
    uint8_t const* const fmt = CzvSound2BankInfo::GetFmtAddr(header, tone);
    if (info == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO;
    }
    ZVS_SOUND2_BANK_VOICE_INFO const voice = zvSound2DecodeVoiceInfo(info);
    ZVS_SOUND2_BANK_VOICE_DATA_SHEET const& sheet = voice.sheet;
    // A tone without a format block is treated as having one channel.
    int32_t const channels = fmt != nullptr ? zvSound2WaveGetChNum(voice.attr.nFileFormat, fmt) : 1;
    float const spDist = m_pCalc->GetBaseSpeakerDistance(voice);
    bool const is3D = listener != nullptr && emitter != nullptr;
    ZVS_SOUND2_3D_RETPARAM result3D = zvSound2Neutral3DResult();
    int32_t ch = -1;
    if (is3D) {
        // Evaluated before a channel is claimed, because the resulting priority takes part in the
        // claim and a failure here then leaves the channels alone.
        if (zvSound2_3DGetParameterChNum(channels, listener, emitter, sheet.nType3D, sheet.fStereoWide, spDist,
                                         sheet.fCenterBalance, &result3D) != ZVD_SOUND2_OK) {
            return ZVD_SOUND2_ERROR_3D_NOT_GET_PARAM;
        }
        ch = m_pVoiceCh->SetParam3D(id, info, group, result3D.fPriority);
    } else {
        ch = m_pVoiceCh->SetParamGroup(id, info, group);
    }
    // A negative channel number is itself the error code; KeyOnPrepareParam compares it with the
    // codes it accepts as a normal outcome.
    if (ch < 0) {
        return ch;
    }
    ZVS_SOUND2_VOICE_CH_PARAM& c = *m_pVoiceCh->Ch(ch);
    c.nBankHandle = handle;
    c.nWaveChNum = channels;
    ZVS_SOUND_BUS_RETURN bus{};
    int32_t const chain = _zvSoundBusExec(static_cast<uint32_t>(sheet.nOutBus), &bus);
    if (chain != ZVD_SOUND2_OK) {
        return chain;
    }
    float const base = m_pCalc->GetBaseVol(voice);
    SLevel level = _voiceLevel(sheet, base, prog.fVol, bus.fVolume, is3D ? &result3D : nullptr,
                               is3D ? listener->nMicType : -1);
    // The voice starts at attack count 0, so the envelope's first value scales it. The decibel
    // value is derived again from the scaled gain, because the LFE and effect sends below use it:
    // a first value of 0 gives fZeroLevel and with it a mix of 0. The compressor level stays
    // unscaled.
    if (level.fVol > 0.0f) {
        float const attack = m_pCalc->GetEnvelopeAr(static_cast<float>(sheet.nAr), 0.0f);
        level.fVol *= attack;
        level.fDecibel = Db(level.fVol, m_sCommonSetting.fZeroLevel);
    }
    // Base values are stored so that GetUpdateParam can apply changed program, bus and 3-D values
    // to the same starting point instead of to its own last result.
    c.fBaseDecibel = base;
    c.fCurDecibelForComp = level.fDecibelForComp;
    c.fCurVol = level.fVol;
    int32_t const basePitch = m_pCalc->GetBasePitch(voice);
    c.fBasePitch = static_cast<float>(basePitch);
    // The record is first touched here, after the last error return, so a tone that fails leaves
    // its slot as it was.
    ZVS_SOUND2_UPDATE_PARAM& u = record->sUpdate;
    u = zvSound2NeutralUpdateParam();
    ZVS_SOUND2_SURROUND_MATRIX_PARAM matrix{};
    int32_t pitchCents = 0;
    if (is3D) {
        pitchCents = m_pCalc->GetPitch(basePitch, prog.nPitch, bus.nPitch,
                                       static_cast<int32_t>(_zvSound2PitchRateToCent(result3D.fPitch)),
                                       sheet.fAdjustPitch);
        // The stored result keeps the table's LFE level; the voice's level is applied to a copy.
        matrix = _lfeApplied(result3D.sMatrix, level.fDecibel + sheet.fLfeVol);
        c.s3dParam = result3D;
        c.bFlag3d = 1;
        c.fCurPan = result3D.fPan;
        c.sListener = *listener;
        c.sEmitter = *emitter;
    } else {
        // A 2-D voice has no pitch shift from movement, hence the 0 for the 3-D share.
        pitchCents = m_pCalc->GetPitch(basePitch, prog.nPitch, bus.nPitch, 0, sheet.fAdjustPitch);
        float const basePan = m_pCalc->GetBasePan(voice);
        float const panNow = m_pCalc->GetPan(basePan, prog.fPan, bus.fPan);
        zvSound2_3DGetSurroundVolumeChNum(channels, panNow, sheet.fStereoWide, spDist, sheet.fCenterBalance,
                                          Gain(level.fDecibel + sheet.fLfeVol, m_sCommonSetting.fZeroLevel),
                                          &matrix);
        c.fBasePan = basePan;
        c.fCurPan = panNow;
    }
    c.fBaseSpDist = spDist;
    c.fCenterSp = sheet.fCenterBalance;
    float wet = 0.0f;
    float mix = 0.0f;
    _fxSend(sheet, prog.fFxDecibel, level.fDecibel, is3D ? &result3D : nullptr, &wet, &mix);
    c.sProgParam = ZVS_SOUND2_VOICE_CH_PROG_PARAM{prog.fVol, prog.fPan, prog.nPitch, prog.fFxDecibel, prog.fHighPass,
                                                  prog.fLowPass};
    c.fCurPitch = static_cast<float>(pitchCents);
    // The smallest setting wins and 1.0 is the ceiling. With 0.8 from the program, 0.6 from the
    // sheet and 0.7 from the 3-D result, the filter ends at 0.6.
    float lowPass = std::min(std::min(prog.fLowPass, sheet.fLowPassFilter), 1.0f);
    float highPass = std::min(std::min(prog.fHighPass, sheet.fHighPassFilter), 1.0f);
    if (is3D) {
        lowPass = std::min(lowPass, result3D.fLowPassFilter);
        highPass = std::min(highPass, result3D.fHighPassFilter);
    }
    u.fVol = level.fVol;
    u.fDecibel = level.fDecibel;
    u.fPitch = static_cast<float>(pitchCents);
    u.fFxWetVol = wet;
    u.fFxMixVol = mix;
    u.fLowPassFilter = lowPass;
    u.fHighPassFilter = highPass;
    // Copies the matrix as raw floats with the destination's size, so both types have to keep the
    // same layout.
    std::memcpy(u.fSpeakerVol, &matrix, sizeof(u.fSpeakerVol));
    u.bKeyOff = 0;
    record->nFileFormat = voice.attr.nFileFormat;
    record->nLoopStart = static_cast<int32_t>(voice.attr.nLoopStart);
    record->nLoopLength = static_cast<int32_t>(voice.attr.nLoopLength);
    record->bHudMute = (sheet.nFlag & 2) != 0;
    record->nFxBus = sheet.nFxSendBus;
    record->nBankHandle = handle;
    record->nToneNo = tone;
    record->nVoiceCh = ch;
    return ZVD_SOUND2_OK;
}

// The pointer leads into the shared array and its content changes with the next KeyOnPrepareParam
// or CheckDelayLinkQue. Slots beyond the reported count may still hold older tones; an index past
// the array gives null.
ZVS_SOUND2_KEYON_PARAM const* CzvSound2System::KeyOnGetParam(uint32_t index) const {
    return index < static_cast<uint32_t>(TONE_LINK_MAX) ? &m_sKeyParam[index] : nullptr;
}

// Prepares the queued tones whose wait is over, filling m_sKeyParam from slot 0 again, and returns
// the number of slots filled. A tone that fails uses up its queue entry but no slot.
int32_t CzvSound2System::CheckDelayLinkQue() {
    int32_t filled = 0;
    ZVS_SOUND2_DELAY_LINK_PARAM entry{};
    // The slot count is tested first, so no entry is taken from the queue unless there is room for
    // it; the remaining ones wait for the next call.
    while (filled < TONE_LINK_MAX && m_pDelayLink->DequeReadyQue(&entry) == 0) {
        SProg const prog{entry.sProgParam.fVolume, entry.sProgParam.fPan, entry.sProgParam.nPitch,
                         entry.sProgParam.fFxDecibel, entry.sProgParam.fLowPass, entry.sProgParam.fHighPass};
        // The bank may have gone since the entry was queued.
        void* header = nullptr;
        int32_t result = m_pBankMgr->GetHeaderAddr(entry.nBankHandle, &header);
        // Comparing the address as well catches a handle that is valid but now leads to different
        // bank data.
        if (result == ZVD_SOUND2_OK && header == entry.pHeaderAddr) {
            result = _keyOnPrepareOnce(&m_sKeyParam[filled], entry.nReqId, entry.nBankHandle, header, entry.nToneNo,
                                       entry.nVoiceGrp, prog, entry.bFlag3d ? &entry.sListener : nullptr,
                                       entry.bFlag3d ? &entry.sEmitter : nullptr);
        } else {
            result = ZVD_SOUND2_ERROR_BANK_NOT_REGISTERED_HANDLE;
        }
        if (entry.nDataSheetAddr != nullptr) {
            int32_t const flag = zvSound2DecodeVoiceInfo(entry.nVoiceAttrAddr).sheet.nLinkFlag;
            // Same rule as in the immediate walk: flag 2 gives up the rest of the chain after a
            // failure, flag 1 after a success. Here the rest is already queued under the same
            // request id, so it has to be removed from the queue.
            if ((flag == 2 && result != ZVD_SOUND2_OK) || (flag == 1 && result == ZVD_SOUND2_OK)) {
                m_pDelayLink->DeleteLinkQue(entry.nReqId, 1);
            }
        }
        if (result == ZVD_SOUND2_OK) {
            // An entry paused while it waited has to start as a paused voice.
            if (entry.bPause) {
                m_pVoiceCh->SetPauseOn(m_sKeyParam[filled].nVoiceCh);
            }
            ++filled;
        }
    }
    return filled;
}

// Sets one flag per queue slot, telling DoMain whether the tone that slot waits for has been keyed
// off. Slots that are empty, have no origin tone or belong to a request no longer valid get 0.
void CzvSound2System::_checkKeyOffLinks(int32_t flags[CzvSound2DelayLink::QUE_NUM]) const {
    for (int32_t i = 0; i < CzvSound2DelayLink::QUE_NUM; ++i) {
        flags[i] = 0;
        ZVS_SOUND2_KEYOFF_LINK_PARAM link{};
        m_pDelayLink->GetKeyOffLinkParam(i, &link);
        if (link.nReqId == 0 || link.nToneOrg < 0 || !IsValidRequestId(link.nReqId)) {
            continue;
        }
        void* header = nullptr;
        if (m_pBankMgr->GetHeaderAddr(link.nBankHandle, &header) != ZVD_SOUND2_OK) {
            continue;
        }
        // One request id can cover several tones, so the origin's voice is identified by id and
        // data sheet address together.
        uint8_t const* const sheet = CzvSound2BankInfo::GetVoiceDataSheet(header, link.nToneOrg);
        if (sheet == nullptr) {
            continue;
        }
        bool carried = false;
        bool released = false;
        for (int32_t ch = 0; ch < CzvSound2VoiceCh::VOICE_CH_NUM; ++ch) {
            ZVS_SOUND2_VOICE_CH_PARAM const& c = *m_pVoiceCh->Ch(ch);
            if (c.nReqId == link.nReqId && c.nDataSheetAddr == sheet) {
                carried = true;
                released = released || c.nState == CzvSound2VoiceCh::STATE_RELEASE;
            }
        }
        // A voice that has already left its channels counts as keyed off too; otherwise a link
        // would keep waiting for a release state that can no longer be seen.
        flags[i] = released || !carried ? 1 : 0;
    }
}

// Advances everything by ms. Fades and buses go first so that the compressor pass reads this
// tick's bus gains, and the key-off scan follows CheckAdsr so that it sees the voice states as
// that call left them. Links that become ready in DoMain are collected by CheckDelayLinkQue.
int32_t CzvSound2System::Main(uint32_t ms) {
    _zvSound2FadeMain(ms);
    _zvSoundBusMain(ms);
    if (m_bComp) {
        _compMain(ms);
    }
    m_pVoiceCh->CheckAdsr(ms);
    int32_t flags[CzvSound2DelayLink::QUE_NUM];
    _checkKeyOffLinks(flags);
    m_pDelayLink->DoMain(ms, m_bPause != 0, m_bPauseFlagIgnore != 0, flags);
    m_nMsecPerFrame = ms;
    return 0;
}

// Recomputes a channel's output from its stored base values, its current program and 3-D
// parameters and the present bus state. Changes made by SetUpdate3DBase therefore take effect
// here.
int32_t CzvSound2System::GetUpdateParam(int32_t ch, ZVS_SOUND2_UPDATE_PARAM* out) {
    ZVS_SOUND2_VOICE_CH_PARAM* const cp = m_pVoiceCh->Ch(ch);
    if (cp == nullptr || out == nullptr) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_CH;
    }
    ZVS_SOUND2_VOICE_CH_PARAM& c = *cp;
    // The channel carries no voice; out is left unwritten.
    if (c.nReqId == 0 || c.nDataSheetAddr == nullptr) {
        return ZVD_SOUND2_NG;
    }
    ZVS_SOUND2_BANK_VOICE_DATA_SHEET const& sheet = c.sVoice.sheet;
    ZVS_SOUND_BUS_RETURN bus{};
    int32_t const chain = _zvSoundBusExec(static_cast<uint32_t>(sheet.nOutBus), &bus);
    if (chain != ZVD_SOUND2_OK) {
        return chain;
    }
    float const zero = m_sCommonSetting.fZeroLevel;
    ZVS_SOUND2_3D_RETPARAM const* const result3D = c.bFlag3d ? &c.s3dParam : nullptr;
    SLevel const level = _voiceLevel(sheet, c.fBaseDecibel, c.sProgParam.fVolume, bus.fVolume, result3D,
                                     c.sListener.nMicType);
    ZVS_SOUND2_UPDATE_PARAM& u = *out;
    u.fVol = level.fVol;
    _fxSend(sheet, c.sProgParam.fFxDecibel, level.fDecibel, result3D, &u.fFxWetVol, &u.fFxMixVol);
    // _fxSend above received the level without the envelope, so attack and release are multiplied
    // in afterwards. A gain of 0.5 with attack 0.5 and release 0.5 ends at 0.125. Volume and mix
    // are scaled; wet is not.
    float const a = m_pCalc->GetEnvelopeAr(static_cast<float>(sheet.nAr), static_cast<float>(c.nAttackCnt));
    float const r = m_pCalc->GetEnvelopeRr(static_cast<float>(sheet.nRr), static_cast<float>(c.nReleaseCnt));
    u.fVol *= a;
    u.fFxMixVol *= a;
    if (c.nReleaseCnt > 0) {
        u.fVol *= r;
        u.fFxMixVol *= r;
        // The end of the release is reported through bKeyOff. The flag is written in this case
        // only, so the caller has to pass a structure in which it is already clear.
        if (r <= 0.0f) {
            u.bKeyOff = 1;
            u.fVol = 0.0f;
        }
    }
    u.fDecibel = Db(u.fVol, zero);
    int32_t const pitch3D = c.bFlag3d ? static_cast<int32_t>(_zvSound2PitchRateToCent(c.s3dParam.fPitch)) : 0;
    int32_t const pitch = m_pCalc->GetPitch(static_cast<int32_t>(c.fBasePitch), c.sProgParam.nPitch, bus.nPitch,
                                            pitch3D, sheet.fAdjustPitch);
    u.fPitch = static_cast<float>(pitch);
    // Saved before either branch below overwrites fCurPan, so the channel keeps the previous pan
    // next to the new one.
    c.fLastPan = c.fCurPan;
    ZVS_SOUND2_SURROUND_MATRIX_PARAM matrix{};
    if (c.bFlag3d) {
        // Applied to a copy: written back, the voice's LFE gain would compound at every tick.
        matrix = _lfeApplied(c.s3dParam.sMatrix, level.fDecibel + sheet.fLfeVol);
        c.fCurPan = c.s3dParam.fPan;
    } else {
        float const panNow = m_pCalc->GetPan(c.fBasePan, c.sProgParam.fPan, bus.fPan);
        zvSound2_3DGetSurroundVolumeChNum(c.nWaveChNum, panNow, sheet.fStereoWide, c.fBaseSpDist, c.fCenterSp,
                                          Gain(level.fDecibel + sheet.fLfeVol, zero), &matrix);
        c.fCurPan = panNow;
    }
    std::memcpy(u.fSpeakerVol, &matrix, sizeof(u.fSpeakerVol));
    float lowPass = std::min(std::min(c.sProgParam.fLowPass, sheet.fLowPassFilter), 1.0f);
    float highPass = std::min(std::min(c.sProgParam.fHighPass, sheet.fHighPassFilter), 1.0f);
    if (c.bFlag3d) {
        lowPass = std::min(lowPass, c.s3dParam.fLowPassFilter);
        highPass = std::min(highPass, c.s3dParam.fHighPassFilter);
    }
    u.fLowPassFilter = lowPass;
    u.fHighPassFilter = highPass;
    c.fCurVol = u.fVol;
    c.fCurPitch = u.fPitch;
    // _compMain reads this value in the next Main, so the compressor works from the levels of the
    // latest update.
    c.fCurDecibelForComp = level.fDecibelForComp;
    return ZVD_SOUND2_OK;
}

// Replaces the program parameters of a whole request: every voice carrying the id and its links
// still in the queue. With both listener and emitter given, the 3-D result is renewed as well;
// otherwise the voices keep the one they have.
int32_t CzvSound2System::SetUpdate3DBase(uint32_t id, float volume, float pan, int32_t pitch, float fxDecibel,
                                         ZVS_SOUND2_3D_LISTENER const* listener,
                                         ZVS_SOUND2_3D_EMITTER const* emitter) {
    if (volume < 0.0f) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_VOL;
    }
    // Channels without a voice have request id 0, so the loop below would match them.
    if (id == 0) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
    }
    int32_t const first = m_pVoiceCh->SearchVoice(id);
    float lowPass = 1.0f;
    float highPass = 1.0f;
    // The caller passes no filter values, so those of the first voice found are kept; if no voice
    // carries the id, both are 1.0.
    if (first >= 0) {
        lowPass = m_pVoiceCh->Ch(first)->sProgParam.fLowPass;
        highPass = m_pVoiceCh->Ch(first)->sProgParam.fHighPass;
    }
    ZVS_SOUND2_VOICE_CH_PROG_PARAM const prog{volume, pan, pitch, fxDecibel, highPass, lowPass};
    bool queued = m_pDelayLink->SetProgParam(id, prog) == 0;
    m_pDelayLink->SetProg3DParam(id, listener, emitter);
    bool carried = false;
    // The loop does not stop at the first match, because linked tones put several voices under one
    // id.
    for (int32_t ch = 0; ch < CzvSound2VoiceCh::VOICE_CH_NUM; ++ch) {
        ZVS_SOUND2_VOICE_CH_PARAM& c = *m_pVoiceCh->Ch(ch);
        if (c.nReqId != id) {
            continue;
        }
        carried = true;
        if (listener != nullptr && emitter != nullptr) {
            if (c.nDataSheetAddr == nullptr) {
                return ZVD_SOUND2_NG;
            }
            ZVS_SOUND2_BANK_VOICE_DATA_SHEET const& sheet = c.sVoice.sheet;
            // Computed per voice, since each has its own sheet and channel count, and into a local
            // first, so a failed calculation leaves the voice's previous 3-D result intact.
            ZVS_SOUND2_3D_RETPARAM result{};
            if (zvSound2_3DGetParameterChNum(c.nWaveChNum, listener, emitter, sheet.nType3D, sheet.fStereoWide,
                                             c.fBaseSpDist, sheet.fCenterBalance, &result) != ZVD_SOUND2_OK) {
                return ZVD_SOUND2_ERROR_3D_NOT_GET_PARAM;
            }
            c.s3dParam = result;
            c.sListener = *listener;
            c.sEmitter = *emitter;
        }
        c.sProgParam = prog;
    }
    // A request whose tones are all still waiting is valid too, so reaching the queue alone is
    // enough for success.
    return carried || queued ? ZVD_SOUND2_OK : ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID;
}

// Effect buses are numbered after the normal ones, so effect bus 2 is looked up as BUS_NORMAL_NUM
// + 2. Only the first effect on the bus is reported; -1 means there is none or the lookup failed.
int32_t CzvSound2System::_getFxType(int32_t fxBus) const {
    ZVS_SOUND_BUS_RETURN ret{};
    if (_zvSoundBusExec(static_cast<uint32_t>(BUS_NORMAL_NUM + fxBus), &ret) != ZVD_SOUND2_OK || ret.nNumEffect <= 0) {
        return -1;
    }
    return ret.nEffectId[0];
}

int32_t CzvSound2System::GetFxPreset(int32_t fxBus) const {
    int32_t const type = _getFxType(fxBus);
    return type < 0 ? -1 : _zvSoundBusGetEffectPreset(type);
}

// Adds one source's level to each compressor input bus on its way down the bus chain. With a level
// of -6 and a first bus at -3 dB, the first bus receives -6 and the next one -9.
void CzvSound2System::_compAddLevel(int32_t bus, float level) {
    float const zero = m_sCommonSetting.fZeroLevel;
    float offset = 0.0f;
    // The bus layer refuses looping chains; the step count is a second guard.
    for (int32_t b = bus, steps = 0; b >= 0 && b < BUS_NORMAL_NUM && steps < BUS_NORMAL_NUM + 4; ++steps) {
        if (m_pComp->IsInputBus(m_pConfig->GetCompParam(), m_pConfig->GetCompNum(), b)) {
            float const add = std::max(zero, level + offset);
            // The first contribution replaces the silence level written by _compMain, so that
            // filler is never summed into the result.
            m_fInputBusDecibel[b] = m_nBusInCnt[b] == 0 ? add : _zvSound2AddDecibelsPlain(m_fInputBusDecibel[b], add);
        }
        ++m_nBusInCnt[b];
        // A bus's own gain is added after its input was recorded, so it affects only the buses
        // further along.
        offset += _zvSound2BusGetVolForComp(static_cast<uint32_t>(b));
        b = _zvSoundBusGetNextBusNo(static_cast<uint32_t>(b));
    }
}

// Rebuilds the input level of each bus from nothing on every tick, streams first and then voices,
// and passes the totals to the compressor.
void CzvSound2System::_compMain(uint32_t ms) {
    float const zero = m_sCommonSetting.fZeroLevel;
    std::fill(std::begin(m_fInputBusDecibel), std::end(m_fInputBusDecibel), zero);
    std::fill(std::begin(m_nBusInCnt), std::end(m_nBusInCnt), 0);
    bool streamed = false;
    for (int32_t n = 0; n < _zvSound2StreamGetStreamNum(); ++n) {
        float level = 0.0f;
        if (_zvSound2StreamGetDecibelForComp(n, &level) == ZVD_SOUND2_OK) {
            _compAddLevel(_zvSound2StreamGetBusNo(n), level);
            streamed = true;
        }
    }
    // With no stream and no voice sounding there is nothing to measure, so the compressor is reset
    // instead of being run on silence.
    if (!streamed && m_pVoiceCh->IsAllChFreeExceptMask()) {
        m_pComp->Reset(m_pConfig->GetCompParam(), m_pConfig->GetCompNum());
        return;
    }
    for (int32_t ch = 0; ch < CzvSound2VoiceCh::VOICE_CH_NUM; ++ch) {
        ZVS_SOUND2_VOICE_CH_PARAM const& c = *m_pVoiceCh->Ch(ch);
        void* header = nullptr;
        // A channel without a data sheet, or whose bank handle can no longer be resolved,
        // contributes nothing.
        if (c.nDataSheetAddr != nullptr && m_pBankMgr->GetHeaderAddr(c.nBankHandle, &header) == ZVD_SOUND2_OK) {
            _compAddLevel(c.sVoice.sheet.nOutBus, c.fCurDecibelForComp);
        }
    }
    m_pComp->Main(ms, m_fInputBusDecibel, m_pConfig->GetCompParam(), m_pConfig->GetCompNum());
}
