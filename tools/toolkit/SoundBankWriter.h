#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nsToolkit {

// Word indices of a tone's 140-byte data sheet (35 words; floats are stored as their bits).
enum enZvbSheet : int {
    ZVB_LINK_NO, ZVB_VOL, ZVB_LFE_VOL, ZVB_PITCH, ZVB_PAN, ZVB_STEREO_WIDE, ZVB_SP_DIST, ZVB_DELAY_TIME,
    ZVB_CENTER_BALANCE, ZVB_TYPE_3D, ZVB_LOW_PASS, ZVB_HIGH_PASS, ZVB_OUT_BUS, ZVB_VOICE_GRP, ZVB_FX_SEND_BUS,
    ZVB_FX_SEND_VOL, ZVB_PRIOR, ZVB_PROB, ZVB_LINK_FLAG, ZVB_FLAG, ZVB_AR, ZVB_DR, ZVB_SR, ZVB_SL, ZVB_RR,
    ZVB_OFFSET_VOL, ZVB_RAND_PITCH, ZVB_RAND_VOL, ZVB_RAND_PAN, ZVB_RAND_SP_DIST, ZVB_ADJUST_PITCH, ZVB_USER1,
    ZVB_USER2, ZVB_USER3, ZVB_USER4, ZVB_SHEET_WORDS
};

struct stZvbTone {
    std::string ext = "wav";  // up to four characters
    int32_t fileFormat = 1;   // 1 PCM (big-endian 16-bit), 2 VAG, 7 Siren14 container
    int32_t randFlag = 0;
    uint32_t loopStart = 0;   // bytes
    uint32_t loopLength = 0;  // bytes
    int32_t attrFlag = 0;
    int32_t linkNum = 0;
    std::array<uint32_t, ZVB_SHEET_WORDS> sheet{};
    std::string fmt;   // format record
    std::string wave;  // wave data

    void SetFloat(enZvbSheet at, float value);
    void SetInt(enZvbSheet at, int32_t value) { sheet[at] = static_cast<uint32_t>(value); }
};

struct stZvbBank {
    int32_t bankId = 0;
    uint8_t target = 0;
    uint32_t form = 0;
    std::vector<stZvbTone> tones;
};

// A whole bank file: header, voice table right after it, the voice records (each 4-byte
// aligned), then the body with every wave 16-byte aligned. nHdSize is where the body begins.
std::string WriteZvb(stZvbBank const& bank);

// The format record of a 16-bit PCM wave (18 bytes: tag, channels, rate, bytes per second,
// block align, bits, extra size).
std::string PcmFormatRecord(uint16_t channels, uint32_t rate);
// 16-bit samples as the banks' PCM stores them (big-endian).
std::string BigEndianPcm(std::vector<int16_t> const& samples);

}  // namespace nsToolkit
