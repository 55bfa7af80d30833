#pragma once

#include "zvSound2/common/zvSound2BankFormat.h"
#include "zvSound2/common/zvSound2Math.h"
#include "zvSound2/common/zvSound2_3DResult.h"

#include <cstdint>

// The program values of a request, as the game set them through the voice interface.
struct ZVS_SOUND2_VOICE_CH_PROG_PARAM {
    float fVolume;     // program volume, 0 silent, 1 = 0 dB
    float fPan;        // degrees
    int32_t nPitch;    // cents
    float fFxDecibel;  // dB
    float fHighPass;   // 0..1, 1 open
    float fLowPass;    // 0..1, 1 open
};

ZVS_SOUND2_VOICE_CH_PROG_PARAM zvSound2DefaultProgParam();

struct ZVS_SOUND2_VOICE_CH_PARAM {
    uint32_t nReqId;  // 0 = none
    int32_t nBankHandle;
    int32_t nState;
    int32_t nPauseState;  // the state a pause returns to
    int32_t bLoopCancel;
    int32_t bPause;  // paused by its own request
    uint8_t const* nDataSheetAddr;  // the tone's data sheet inside the registered bank; null = none
    uint8_t const* nAttrAddr;       // the tone's attributes inside the registered bank
    ZVS_SOUND2_BANK_VOICE_INFO sVoice;  // the tone decoded at key-on
    float fBaseDecibel, fBasePan, fBasePitch;  // dB, degrees, cents drawn at key-on
    float fBaseSpDist;
    float fCenterSp;
    int32_t nVoiceGrp;
    int32_t bFlag3d;
    int32_t nWaveChNum;
    float fCurVol;             // linear gain of the last computation
    float fCurDecibelForComp;  // dB seen by the compressors
    float fCurPan, fCurPitch, fLastPan;
    int32_t bReversePhase;
    int32_t nAttackCnt, nReleaseCnt;  // ms playing, ms in release
    ZVS_SOUND2_3D_RETPARAM s3dParam;
    ZVS_SOUND2_3D_LISTENER sListener;
    ZVS_SOUND2_3D_EMITTER sEmitter;
    ZVS_SOUND2_VOICE_CH_PROG_PARAM sProgParam;
};

// The middleware's 192 voice channels; channel n drives voice group n. Game thread only.
class CzvSound2VoiceCh {
public:
    static constexpr int32_t VOICE_CH_NUM = 192;
    static constexpr int32_t PLAY_CH_TOP = 0;
    static constexpr int32_t PLAY_CH_TAIL = 191;
    static constexpr int32_t GROUP_MAX = 64;
    static constexpr int32_t GROUP_DEFAULT = -1;

    enum : int32_t {
        STATE_FREE = 0,
        STATE_PLAY = 1,
        STATE_KEYON = 2,
        STATE_RESERVED = 3,
        STATE_RELEASE = 4,
        STATE_PAUSE = 5,
        STATE_MASK = 6,
    };

    CzvSound2VoiceCh();

    // Take a channel for a new voice of the tone whose record (attributes, then data sheet) is given.
    int32_t SetParamGroup(uint32_t id, uint8_t const* voiceRecord, int32_t group);
    int32_t SetParam3D(uint32_t id, uint8_t const* voiceRecord, int32_t group, float factor);
    int32_t SetParamNormal(uint32_t id, uint8_t const* voiceRecord);

    int32_t OffParam(int32_t ch);
    int32_t OffParamForce(int32_t ch);
    void OffParamOnMemory();
    void OffParamForceOnMemory();
    void OffParamAll() { OffParamOnMemory(); }
    int32_t ConvertState(int32_t ch, bool playing, bool holdsVoice);
    void CheckAdsr(uint32_t ms);

    int32_t GetChParam(int32_t ch, ZVS_SOUND2_VOICE_CH_PARAM* out) const;
    int32_t SetChParam(int32_t ch, ZVS_SOUND2_VOICE_CH_PARAM const* in);
    // Direct access for the system core; null for a bad channel.
    ZVS_SOUND2_VOICE_CH_PARAM* Ch(int32_t ch);
    ZVS_SOUND2_VOICE_CH_PARAM const* Ch(int32_t ch) const;

    int32_t GetState(int32_t ch, int32_t* state) const;
    int32_t GetChGrp(int32_t ch, int32_t* group) const;
    int32_t GetBankHandle(int32_t ch) const;
    uint8_t const* GetDataSheetAddr(int32_t ch) const;
    uint8_t const* GetAttrAddr(int32_t ch) const;
    int32_t GetWaveChNum(int32_t ch) const;
    uint32_t GetRequestId(int32_t ch) const;

    int32_t GetProgParam(int32_t ch, ZVS_SOUND2_VOICE_CH_PROG_PARAM* out) const;
    int32_t SetProgVol(int32_t ch, float volume);
    int32_t SetProgPan(int32_t ch, float pan);
    int32_t SetProgPitch(int32_t ch, int32_t cents);
    int32_t SetProgFxDecibel(int32_t ch, float dB);
    int32_t SetProgLowPassFilter(int32_t ch, float value);
    int32_t SetProgHighPassFilter(int32_t ch, float value);
    int32_t SetProgParam(int32_t ch, ZVS_SOUND2_VOICE_CH_PROG_PARAM const& param);

    int32_t SetLoopCancel(int32_t ch);
    bool IsLoopCancel(int32_t ch) const;

    int32_t SetSystemPauseOnAll();
    int32_t SetSystemPauseOffAll();
    int32_t SetSystemPauseOn(int32_t ch);
    int32_t SetPauseOn(int32_t ch);
    int32_t SetPauseOff(int32_t ch);
    bool IsPausedCh(int32_t ch) const;
    bool IsSystemPaused() const { return m_bSystemPause != 0; }
    void SetPauseFlagIgnore(bool flag) { m_bPauseFlagIgnore = flag ? 1 : 0; }

    int32_t SetGroupParam(int32_t const* limits, int32_t const* aheadFlags, uint32_t count);
    bool IsAllChFreeExceptMask() const;
    int32_t SetMask(int32_t ch);
    int32_t SetMaskOne(int32_t* ch);
    int32_t ResetMask(int32_t ch);
    void ResetMaskAll();
    int32_t SearchVoice(uint32_t id) const;
    int32_t SearchVoiceTone(uint32_t id, uint8_t const* dataSheet) const;

    static bool IsUsedState(int32_t state);
    static bool IsFreeState(int32_t state) { return state == STATE_FREE || state == STATE_RESERVED; }

private:
    int32_t _setParam(uint32_t id, uint8_t const* voiceRecord, int32_t group, float factor);
    int32_t _searchChannel(int32_t group, int32_t priority) const;
    int32_t _priorityOf(ZVS_SOUND2_VOICE_CH_PARAM const& p) const;
    void _resetCh(int32_t ch);
    void _park(ZVS_SOUND2_VOICE_CH_PARAM& p);
    static bool _valid(int32_t ch) { return static_cast<uint32_t>(ch) < static_cast<uint32_t>(VOICE_CH_NUM); }

    ZVS_SOUND2_VOICE_CH_PARAM m_sParam[VOICE_CH_NUM];
    int32_t m_bSystemPause;
    int32_t m_bPauseFlagIgnore;
    int32_t m_nGroupChMax[GROUP_MAX];
    int32_t m_nGroupAheadFlag[GROUP_MAX];
    int32_t m_nGroupNum;
};
