#pragma once

#include "zvSound2/common/CzvSound2Calc.h"
#include "zvSound2/common/CzvSound2Comp.h"
#include "zvSound2/common/CzvSound2Config.h"
#include "zvSound2/common/CzvSound2DelayLink.h"
#include "zvSound2/common/CzvSound2Mic.h"
#include "zvSound2/common/CzvSound2VoiceCh.h"
#include "zvSound2/common/zvSound2Common.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CzvSound2BankMgr;
class CzvSound2BankStringInfo;
class CzvSound2ToneStringInfo;
class zvSnd2MemMgr;

// The output of one voice computation, handed to its voice group.
struct ZVS_SOUND2_UPDATE_PARAM {
    float fVol;      // linear gain, 1 = 0 dB
    float fDecibel;  // the same in dB
    float fPitch;    // cents
    float fFxWetVol;
    float fFxMixVol;
    float fLowPassFilter;
    float fHighPassFilter;
    float fSpeakerVol[36];  // 6 x 6: row = wave channel, column = L, R, C, LFE, Ls, Rs
    int32_t bKeyOff;        // the release envelope reached 0: stop the voice
};

ZVS_SOUND2_UPDATE_PARAM zvSound2NeutralUpdateParam();

// A voice prepared by a key-on (or a due delayed link) for the interface to start.
struct ZVS_SOUND2_KEYON_PARAM {
    ZVS_SOUND2_UPDATE_PARAM sUpdate;
    int32_t nFileFormat;
    int32_t bHudMute;
    int32_t nLoopStart, nLoopLength;  // bytes
    int32_t nFxBus;
    int32_t nBankHandle, nToneNo;
    int32_t nVoiceCh;
};

// The middleware's core: turns key-ons into prepared voices and computes every voice's parameters
// each tick. Game thread only.
class CzvSound2System {
public:
    static constexpr int32_t BUS_NORMAL_NUM = 64;
    static constexpr int32_t TONE_LINK_MAX = 32;

    CzvSound2System();
    ~CzvSound2System();
    CzvSound2System(CzvSound2System const&) = delete;
    CzvSound2System& operator=(CzvSound2System const&) = delete;

    int32_t Init(void const* image, size_t imageSize, zvSnd2MemMgr* memMgr);
    int32_t SetConfig(void const* image, size_t imageSize);
    int32_t DebugSetConfigText(char const* text);
    int32_t Quit();
    int32_t Main(uint32_t ms);

    int32_t KeyOnPrepareParam(int32_t handle, int32_t tone, int32_t group, float volume, float pan, int32_t pitch,
                              float fxDecibel, float lowPass, float highPass, ZVS_SOUND2_3D_LISTENER const* listener,
                              ZVS_SOUND2_3D_EMITTER const* emitter, uint32_t* reqId, int32_t* count);
    ZVS_SOUND2_KEYON_PARAM const* KeyOnGetParam(uint32_t index) const;
    // Why the last key-on prepared no voice; OK when it prepared or queued one. A key-on whose
    // tones only lost their draw of probability or found no channel succeeds: its reason is here.
    int32_t KeyOnGetLastFailure() const { return m_nKeyOnFailure; }
    int32_t CheckDelayLinkQue();
    int32_t GetUpdateParam(int32_t ch, ZVS_SOUND2_UPDATE_PARAM* out);
    int32_t SetUpdate3DBase(uint32_t id, float volume, float pan, int32_t pitch, float fxDecibel,
                            ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter);
    int32_t GetFxPreset(int32_t fxBus) const;
    int32_t _getFxType(int32_t fxBus) const;

    float DecibelsToVolume(float dB) const { return zvSound2DecibelsToVolume(dB); }
    float VolumeToDecibels(float volume) const { return zvSound2VolumeToDecibels(volume); }

    bool IsValidRequestId(uint32_t id) const { return id != 0 && id <= m_nRequestCnt; }
    uint32_t GetRequestCnt() const { return m_nRequestCnt; }
    // Lets a test move the counter to its wrap.
    void _setRequestCnt(uint32_t n) { m_nRequestCnt = n; }

    uint32_t m_nMsecPerFrame;
    int32_t m_nOutputMode;
    int32_t m_bComp;
    int32_t m_bRecMic;
    int32_t m_bPause;
    int32_t m_bPauseFlagIgnore;

    float GetInputBusDecibel(int32_t bus) const;
    ZVS_SOUND2_CONFIG_COMMON_PARAM& CommonSetting() { return m_sCommonSetting; }

    CzvSound2BankMgr* m_pBankMgr;
    CzvSound2VoiceCh* m_pVoiceCh;
    CzvSound2Calc* m_pCalc;
    CzvSound2Comp* m_pComp;
    CzvSound2Mic* m_pMic;
    CzvSound2Config* m_pConfig;
    CzvSound2DelayLink* m_pDelayLink;

private:
    struct SLevel {
        float fDecibel;         // output level after the head room
        float fDecibelForComp;  // level seen by the compressors
        float fVol;             // linear gain of fDecibel; 0 when silent
    };
    struct SProg {
        float fVol, fPan;
        int32_t nPitch;
        float fFxDecibel, fLowPass, fHighPass;
    };

    uint32_t _newRequestId();
    SLevel _voiceLevel(ZVS_SOUND2_BANK_VOICE_DATA_SHEET const& sheet, float baseDecibel, float programVolume,
                       float busVolume, ZVS_SOUND2_3D_RETPARAM const* result3D, int32_t micType) const;
    void _fxSend(ZVS_SOUND2_BANK_VOICE_DATA_SHEET const& sheet, float programFx, float dB,
                 ZVS_SOUND2_3D_RETPARAM const* result3D, float* wet, float* mix) const;
    int32_t _setDelayLinkParam(uint32_t id, int32_t handle, void* header, int32_t tone, int32_t group,
                               SProg const& prog, ZVS_SOUND2_3D_LISTENER const* listener,
                               ZVS_SOUND2_3D_EMITTER const* emitter, int32_t toneOrg);
    int32_t _keyOnPrepareOnce(ZVS_SOUND2_KEYON_PARAM* record, uint32_t id, int32_t handle, void* header, int32_t tone,
                              int32_t group, SProg const& prog, ZVS_SOUND2_3D_LISTENER const* listener,
                              ZVS_SOUND2_3D_EMITTER const* emitter);
    void _checkKeyOffLinks(int32_t flags[CzvSound2DelayLink::QUE_NUM]) const;
    void _compMain(uint32_t ms);
    void _compAddLevel(int32_t bus, float level);

    uint32_t m_nRequestCnt;  // the last request id handed out
    float m_fInputBusDecibel[BUS_NORMAL_NUM];
    int32_t m_nBusInCnt[BUS_NORMAL_NUM];
    ZVS_SOUND2_KEYON_PARAM m_sKeyParam[TONE_LINK_MAX];
    int32_t m_nKeyOnFailure = ZVD_SOUND2_OK;
    ZVS_SOUND2_CONFIG_COMMON_PARAM m_sCommonSetting;

public:
    CzvSound2BankStringInfo* m_pBankString;
    CzvSound2ToneStringInfo* m_pToneString;
};
