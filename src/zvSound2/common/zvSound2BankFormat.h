#pragma once

#include <cstdint>

// The layout of a bank file (".zvb"), little-endian; offsets from the bank's first byte.
constexpr uint32_t ZVD_SOUND2_BANK_HEADER_SIZE = 32;
constexpr uint32_t ZVD_SOUND2_BANK_VOICE_ATTR_SIZE = 48;
constexpr uint32_t ZVD_SOUND2_BANK_DATA_SHEET_SIZE = 140;
constexpr uint32_t ZVD_SOUND2_BANK_FMT_OFFSET = 188;  // within a voice record
constexpr int32_t ZVD_SOUND2_BANK_TONE_MAX = 2048;
constexpr int32_t ZVD_SOUND2_BANK_HANDLE_NUM = 64;

struct ZVS_SOUND2_BANK_HEADER {
    uint8_t nEndian;  // 1 = little-endian
    uint8_t nMajVer;  // 2
    uint8_t nMinVer;  // 1
    uint8_t nTarget;
    uint32_t nForm;
    int32_t nBankId;
    int32_t nToneNum;
    int32_t nHdSize;    // header part: header, table and voice records; the body follows in a whole bank
    uint32_t nBdSize;   // body bytes
    uint32_t nTablePos;
    uint32_t nVoicePos;
};

// A tone's attributes (the first 48 bytes of its voice record), decoded.
struct ZVS_SOUND2_BANK_VOICE_ATTR {
    uint32_t nExtString;  // "wav", "vag", "at3" or "is14", zero-filled
    int32_t nBankId;
    int32_t nToneNo;
    int32_t nFileFormat;  // 1 PCM wave, 2 VAG, 7 Siren14 container
    int32_t nRandFlag;    // bit 0 pitch, 1 volume, 2 pan, 3 speaker distance: random sign
    uint32_t nWaveSize;
    uint32_t nBankOffset;  // within the body
    int32_t nFmtChunkSize;
    uint32_t nLoopStart;   // bytes
    uint32_t nLoopLength;  // bytes; 0 = not looped
    int32_t nAttrFlag;
    int32_t nLinkNum;
};
static_assert(sizeof(ZVS_SOUND2_BANK_VOICE_ATTR) == ZVD_SOUND2_BANK_VOICE_ATTR_SIZE, "attributes are 48 bytes");

// A tone's data sheet (record bytes 48..187), decoded: levels dB, pitches cents, angles degrees,
// times ms.
struct ZVS_SOUND2_BANK_VOICE_DATA_SHEET {
    int32_t nLinkNo;
    float fVol, fLfeVol;
    int32_t nPitch;
    float fPan, fStereoWide, fSpDist;
    int32_t nDelayTime;
    float fCenterBalance;
    int32_t nType3D;
    float fLowPassFilter, fHighPassFilter;
    int32_t nOutBus, nVoiceGrp, nFxSendBus;
    float fFxSendVol;
    int32_t nPrior, nProb, nLinkFlag, nFlag, nAr, nDr, nSr;
    float fSl;
    int32_t nRr;
    float fOffsetVol;
    int32_t nRandPitch;
    float fRandVol, fRandPan, fRandSpDist, fAdjustPitch;
    int32_t nUser1, nUser2, nUser3, nUser4;
};
static_assert(sizeof(ZVS_SOUND2_BANK_VOICE_DATA_SHEET) == ZVD_SOUND2_BANK_DATA_SHEET_SIZE, "the sheet is 140 bytes");

struct ZVS_SOUND2_BANK_VOICE_INFO {
    ZVS_SOUND2_BANK_VOICE_ATTR attr;
    ZVS_SOUND2_BANK_VOICE_DATA_SHEET sheet;
};

// Decodes 188 bytes of a voice record (the caller has checked they lie in the bank).
ZVS_SOUND2_BANK_VOICE_INFO zvSound2DecodeVoiceInfo(void const* record);
ZVS_SOUND2_BANK_HEADER zvSound2DecodeBankHeader(void const* header);
// The channel count of a wave from its format record; -1 for an unknown format. The record must
// hold at least 24 bytes for format 7, 12 for format 6 and 4 for formats 1 and 3.
int32_t zvSound2WaveGetChNum(int32_t fileFormat, void const* fmt);
