#pragma once

#include "zvSound2/common/CzvSound2VoiceCh.h"
#include "zvSound2/common/zvSound2Math.h"

#include <cstdint>

// One queued key-on of a linked tone, with everything it needs to start later.
struct ZVS_SOUND2_DELAY_LINK_PARAM {
    uint32_t nReqId;  // 0 = free entry
    int32_t nBankHandle;
    int32_t nBankID;
    int32_t nToneNo;
    void* pHeaderAddr;                // the registered bank's header part
    uint8_t const* nDataSheetAddr;    // inside the bank
    uint8_t const* nVoiceAttrAddr;    // inside the bank; the tone's record begins here
    int32_t nVoiceGrp;
    int32_t bFlag3d;
    int32_t bPause;
    ZVS_SOUND2_3D_LISTENER sListener;
    ZVS_SOUND2_3D_EMITTER sEmitter;
    ZVS_SOUND2_VOICE_CH_PROG_PARAM sProgParam;
};

struct ZVS_SOUND2_DELAY_LINK_QUE {
    int32_t nToneOrg;   // the tone whose key-off releases this entry; -1 for a plain delay
    int32_t nDelayCnt;  // ms still to wait
    int32_t bKeyOnReq;  // the key-off has happened
};

struct ZVS_SOUND2_KEYOFF_LINK_PARAM {
    uint32_t nReqId;
    int32_t nBankHandle;
    int32_t nToneOrg;
};

// The queue of delayed and key-off-linked tones. Game thread only.
class CzvSound2DelayLink {
public:
    static constexpr int32_t QUE_NUM = 64;

    CzvSound2DelayLink() { _clearAll(); }
    int32_t Init() { return _clearAll(); }
    int32_t End() { return 0; }
    int32_t KeyAllOff() { return _clearAll(); }

    // -1 when every entry is in use.
    int32_t RequestDelayLink(ZVS_SOUND2_DELAY_LINK_PARAM const& param, int32_t delayMs, int32_t toneOrg);
    void DoMain(uint32_t ms, bool paused, bool ignorePauseFlag, int32_t const keyOffFlags[QUE_NUM]);
    int32_t DequeReadyQue(ZVS_SOUND2_DELAY_LINK_PARAM* out);
    int32_t GetKeyOffLinkParam(int32_t index, ZVS_SOUND2_KEYOFF_LINK_PARAM* out) const;

    int32_t KeyOff(uint32_t id);
    int32_t KeyGroupOff(int32_t group);
    int32_t BankFree(int32_t handle);
    int32_t DeleteLinkQue(uint32_t id, int32_t del);

    int32_t SetProgVolume(uint32_t id, float value);
    int32_t SetProgPan(uint32_t id, float value);
    int32_t SetProgPitch(uint32_t id, int32_t value);
    int32_t SetProgFxVolDecibel(uint32_t id, float value);
    int32_t SetProgLowPassFilter(uint32_t id, float value);
    int32_t SetProgHighPassFilter(uint32_t id, float value);
    int32_t SetProgParam(uint32_t id, ZVS_SOUND2_VOICE_CH_PROG_PARAM const& param);
    int32_t SetPauseOn(uint32_t id);
    int32_t SetPauseOff(uint32_t id);
    int32_t SetProg3DParam(uint32_t id, ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter);

    int32_t GetQueNumForReqId(uint32_t id) const;
    int32_t GetQueNumForToneNo(int32_t handle, int32_t tone) const;
    int32_t GetQueNumForWave(int32_t handle, uint32_t bankOffset) const;
    int32_t GetQueNumForBankId(int32_t bankId) const;

    ZVS_SOUND2_DELAY_LINK_PARAM const& GetParam(int32_t index) const { return m_sDLParam[index]; }

private:
    int32_t _clearAll();
    void _deleteQueIndex(int32_t i);
    bool _isDue(int32_t i) const;
    template <typename F>
    int32_t _forRequest(uint32_t id, F f);

    ZVS_SOUND2_DELAY_LINK_PARAM m_sDLParam[QUE_NUM];
    ZVS_SOUND2_DELAY_LINK_QUE m_sDLQue[QUE_NUM];
};
