#pragma once

#include "zvSound2/common/CzvSound2Config.h"

#include <cstdint>

struct ZVS_SOUND2_COMP_INFO {
    int32_t nInputBus;
    int32_t nCompBus;
    float fThresholdLevel;
    float fAttackTime;
    float fReleaseTime;
    float fGain;
    int32_t bComp;
    int32_t bRelease;
    float fInputDecibel;
    float fCurGain;
};

// The bus compressors: each watches an input bus's level and, at or above its threshold, ramps a
// gain (dB) onto its target bus, releasing it toward 0 dB below. Works on levels only; writes
// the bus table's compressor gains. Game thread, inside the middleware tick.
class CzvSound2Comp {
public:
    static constexpr int32_t kCompNum = ZVD_SOUND2_CONFIG_COMP_MAX;

    CzvSound2Comp();
    int32_t Init(ZVS_SOUND2_CONFIG_COMP_PARAM const* records, int32_t count);
    int32_t Reset(ZVS_SOUND2_CONFIG_COMP_PARAM const* records, int32_t count);
    // levels: 64 per-bus input levels in dB.
    int32_t Main(uint32_t ms, float const* levels, ZVS_SOUND2_CONFIG_COMP_PARAM const* records, int32_t count);
    int32_t GetInfo(int32_t number, ZVS_SOUND2_COMP_INFO* info) const;
    bool IsInputBus(ZVS_SOUND2_CONFIG_COMP_PARAM const* records, int32_t count, int32_t bus) const;

private:
    struct SCompParam {
        float fCurGain;       // dB applied to the target bus
        float fInputDecibel;  // dB seen in the last run
        int32_t bComp;
        int32_t bLastComp;
        int32_t bRelease;
        int32_t bUpdate;
        int32_t nOtherNo;
    };
    void _resetParam(SCompParam& s);
    void _gain(int32_t k, uint32_t ms, ZVS_SOUND2_CONFIG_COMP_PARAM const* records, int32_t count);

    SCompParam m_sCompParam[kCompNum];
};
