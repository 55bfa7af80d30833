#pragma once

#include "zvSound2/common/zvSound2Common.h"

#include <cstddef>
#include <cstdint>

// The records of "config.bin", in their file layout (every field 4 bytes, little-endian on disk).
struct ZVS_SOUND2_CONFIG_BUS_PARAM {
    int32_t nNextBusNo;  // the bus this bus feeds; negative ends the chain
    float fVolDecibel;
    float fPan;          // degrees
    int32_t nPitch;      // cents
};
struct ZVS_SOUND2_CONFIG_FX_BUS_PARAM {
    int32_t nNextBusNo;
    float fVolDecibel;
    int32_t nFxType;  // FX-type record; negative = none
    int32_t nIPad_0;
};
struct ZVS_SOUND2_CONFIG_FX_TYPE_PARAM {
    int32_t nFxPreset;
    int32_t nIPad_0, nIPad_1, nIPad_2;
};
struct ZVS_SOUND2_CONFIG_GROUP_PARAM {
    int32_t nVoiceNum;
    int32_t nAheadFlag;
    int32_t nIPad_0, nIPad_1;
};
struct ZVS_SOUND2_CONFIG_OUTPUTMODE_PARAM {
    int32_t nSpAngle[8];  // degrees: L, R, C, LFE, Ls, Rs, two spare
};
struct ZVS_SOUND2_CONFIG_COMP_PARAM {
    int32_t nInputBus;
    int32_t nCompBus;
    float fThresholdLevel;  // dB
    float fAttackTime;      // s
    float fReleaseTime;     // s
    float fGain;            // dB; 0 = off
    int32_t nIPad_0, nIPad_1;
};
struct ZVS_SOUND2_CONFIG_MIC_PARAM {
    float fAngleVol[7];  // dB at 0, 30, ..., 180 degrees
    float fMicGain;      // dB
};
static_assert(sizeof(ZVS_SOUND2_CONFIG_BUS_PARAM) == 16, "bus record");
static_assert(sizeof(ZVS_SOUND2_CONFIG_FX_BUS_PARAM) == 16, "FX-bus record");
static_assert(sizeof(ZVS_SOUND2_CONFIG_FX_TYPE_PARAM) == 16, "FX-type record");
static_assert(sizeof(ZVS_SOUND2_CONFIG_GROUP_PARAM) == 16, "group record");
static_assert(sizeof(ZVS_SOUND2_CONFIG_OUTPUTMODE_PARAM) == 32, "output-mode record");
static_assert(sizeof(ZVS_SOUND2_CONFIG_COMP_PARAM) == 32, "compressor record");
static_assert(sizeof(ZVS_SOUND2_CONFIG_MIC_PARAM) == 32, "microphone record");

constexpr uint32_t ZVD_SOUND2_CONFIG_HEADER_SIZE = 80;
constexpr int32_t ZVD_SOUND2_CONFIG_BUS_MAX = 64;
constexpr int32_t ZVD_SOUND2_CONFIG_FX_BUS_MAX = 4;
constexpr int32_t ZVD_SOUND2_CONFIG_FX_TYPE_MAX = 32;
constexpr int32_t ZVD_SOUND2_CONFIG_GROUP_MAX = 64;
constexpr int32_t ZVD_SOUND2_CONFIG_OUTPUTMODE_MAX = 10;
constexpr int32_t ZVD_SOUND2_CONFIG_COMP_MAX = 16;
constexpr int32_t ZVD_SOUND2_CONFIG_MIC_MAX = 8;

// The mixing layout from a "config.bin" image, copied into fixed tables.
class CzvSound2Config {
public:
    CzvSound2Config() { _initParam(); }

    // Applies an image of imageSize bytes. Besides the version and byte-order checks, an image too
    // short for its header and common section gives ZVD_SOUND2_ERROR_CONFIG_DATA_NULL; a count
    // that is negative or above its table, a section outside the image, or a bus chain that loops
    // back on itself gives ZVD_SOUND2_NG (the loop ZVD_SOUND2_ERROR_BUS_OUTPUT_NAME_ERROR). A refused
    // image changes nothing.
    int32_t SetBinData(void const* image, size_t imageSize);
    int32_t DebugSetTextData(char const* text);

    ZVS_SOUND2_CONFIG_COMMON_PARAM const* GetCommonParam() const { return &m_sCommonParam; }
    ZVS_SOUND2_CONFIG_BUS_PARAM const* GetBusParam() const { return m_sBusParam; }
    ZVS_SOUND2_CONFIG_FX_BUS_PARAM const* GetFxBusParam() const { return m_sFxBusParam; }
    ZVS_SOUND2_CONFIG_FX_TYPE_PARAM const* GetFxTypeParam() const { return m_sFxTypeParam; }
    ZVS_SOUND2_CONFIG_GROUP_PARAM const* GetGroupPram() const { return m_sGroupParam; }
    ZVS_SOUND2_CONFIG_OUTPUTMODE_PARAM const* GetOutputModeParam() const { return m_sOutputModeParam; }
    ZVS_SOUND2_CONFIG_COMP_PARAM const* GetCompParam() const { return m_sCompParam; }
    ZVS_SOUND2_CONFIG_MIC_PARAM const* GetMicParam() const { return m_sMicParam; }
    int32_t GetBusNum() const { return m_nBusNum; }
    int32_t GetFxBusNum() const { return m_nFxBusNum; }
    int32_t GetFxTypeNum() const { return m_nFxTypeNum; }
    int32_t GetGroupNum() const { return m_nGroupNum; }
    int32_t GetOutputModeNum() const { return m_nOutputModeNum; }
    int32_t GetCompNum() const { return m_nCompNum; }
    int32_t GetMicNum() const { return m_nMicNum; }

private:
    void _initParam();

    int32_t m_nBusNum, m_nFxBusNum, m_nFxTypeNum, m_nGroupNum, m_nOutputModeNum, m_nCompNum, m_nMicNum;
    ZVS_SOUND2_CONFIG_COMMON_PARAM m_sCommonParam;
    ZVS_SOUND2_CONFIG_BUS_PARAM m_sBusParam[ZVD_SOUND2_CONFIG_BUS_MAX];
    ZVS_SOUND2_CONFIG_FX_BUS_PARAM m_sFxBusParam[ZVD_SOUND2_CONFIG_FX_BUS_MAX];
    ZVS_SOUND2_CONFIG_FX_TYPE_PARAM m_sFxTypeParam[ZVD_SOUND2_CONFIG_FX_TYPE_MAX];
    ZVS_SOUND2_CONFIG_GROUP_PARAM m_sGroupParam[ZVD_SOUND2_CONFIG_GROUP_MAX];
    ZVS_SOUND2_CONFIG_OUTPUTMODE_PARAM m_sOutputModeParam[ZVD_SOUND2_CONFIG_OUTPUTMODE_MAX];
    ZVS_SOUND2_CONFIG_COMP_PARAM m_sCompParam[ZVD_SOUND2_CONFIG_COMP_MAX];
    ZVS_SOUND2_CONFIG_MIC_PARAM m_sMicParam[ZVD_SOUND2_CONFIG_MIC_MAX];
};
