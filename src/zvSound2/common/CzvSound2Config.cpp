#include "zvSound2/common/CzvSound2Config.h"

#include "zvSound2/common/zvSound2Bytes.h"

#include <cstring>

namespace {

// Every record field is a 32-bit word: copy count records of `words` words each, decoding them
// from little-endian.
void CopyWords(void* table, uint8_t const* at, int32_t count, uint32_t words) {
    uint8_t* const out = static_cast<uint8_t*>(table);
    for (uint32_t i = 0; i < static_cast<uint32_t>(count) * words; ++i) {
        uint32_t const word = zvSound2ReadU32(at + 4 * i);
        std::memcpy(out + 4 * i, &word, 4);
    }
}

struct Section {
    uint32_t countAt;  // header offset of the count; the offset follows it
    int32_t capacity;
    uint32_t recordSize;
};

// Bus, FX bus, FX type, group, output mode, compressor, microphone.
constexpr Section kSections[7] = {
    {16, ZVD_SOUND2_CONFIG_BUS_MAX, 16},        {24, ZVD_SOUND2_CONFIG_FX_BUS_MAX, 16},
    {32, ZVD_SOUND2_CONFIG_FX_TYPE_MAX, 16},    {40, ZVD_SOUND2_CONFIG_GROUP_MAX, 16},
    {48, ZVD_SOUND2_CONFIG_OUTPUTMODE_MAX, 32}, {56, ZVD_SOUND2_CONFIG_COMP_MAX, 32},
    {64, ZVD_SOUND2_CONFIG_MIC_MAX, 32},
};

// The next entry (bus 0..63, FX bus f as 64 + f) of a bus, or -1 at the end or outside the graph.
int32_t NextOf(int32_t entry, ZVS_SOUND2_CONFIG_BUS_PARAM const* buses, int32_t busNum,
               ZVS_SOUND2_CONFIG_FX_BUS_PARAM const* fxBuses, int32_t fxBusNum) {
    if (entry < busNum) {
        return buses[entry].nNextBusNo;
    }
    if (entry >= 64 && entry - 64 < fxBusNum) {
        return fxBuses[entry - 64].nNextBusNo;
    }
    return -1;
}

// Whether some chain of the configured buses comes back to a bus it has passed.
bool HasLoop(ZVS_SOUND2_CONFIG_BUS_PARAM const* buses, int32_t busNum, ZVS_SOUND2_CONFIG_FX_BUS_PARAM const* fxBuses,
             int32_t fxBusNum) {
    for (int32_t start = 0; start < 68; ++start) {
        int32_t entry = start;
        // A chain without a loop visits each of the 68 entries at most once.
        for (int step = 0; step <= 68; ++step) {
            if (entry < 0 || entry >= 68) {
                break;
            }
            if (step == 68) {
                return true;
            }
            entry = NextOf(entry, buses, busNum, fxBuses, fxBusNum);
        }
    }
    return false;
}

}  // namespace

void CzvSound2Config::_initParam() {
    m_nBusNum = m_nFxBusNum = m_nFxTypeNum = m_nGroupNum = m_nOutputModeNum = m_nCompNum = m_nMicNum = 0;
    m_sCommonParam = ZVS_SOUND2_CONFIG_COMMON_PARAM{};
    std::memset(m_sBusParam, 0, sizeof m_sBusParam);
    std::memset(m_sFxBusParam, 0, sizeof m_sFxBusParam);
    std::memset(m_sFxTypeParam, 0, sizeof m_sFxTypeParam);
    std::memset(m_sGroupParam, 0, sizeof m_sGroupParam);
    std::memset(m_sOutputModeParam, 0, sizeof m_sOutputModeParam);
    std::memset(m_sCompParam, 0, sizeof m_sCompParam);
    std::memset(m_sMicParam, 0, sizeof m_sMicParam);
}

int32_t CzvSound2Config::SetBinData(void const* image, size_t imageSize) {
    if (image == nullptr) {
        return ZVD_SOUND2_ERROR_CONFIG_DATA_NULL;
    }
    uint8_t const* const p = static_cast<uint8_t const*>(image);
    if (imageSize < ZVD_SOUND2_CONFIG_HEADER_SIZE) {
        return ZVD_SOUND2_ERROR_CONFIG_DATA_NULL;
    }
    if (p[5] != 2 || p[6] != 3) {
        return ZVD_SOUND2_ERROR_CONFIG_INVALID_VERSION;
    }
    if (p[4] != 1) {
        return ZVD_SOUND2_ERROR_CONFIG_INVALID_ENDIAN;
    }
    uint32_t const commonPos = zvSound2ReadU32(p + 12);
    if (!zvSound2FitsImage(commonPos, 1, sizeof(ZVS_SOUND2_CONFIG_COMMON_PARAM), imageSize)) {
        return ZVD_SOUND2_ERROR_CONFIG_DATA_NULL;
    }
    int32_t counts[7];
    for (int s = 0; s < 7; ++s) {
        counts[s] = zvSound2ReadI32(p + kSections[s].countAt);
        uint32_t const pos = zvSound2ReadU32(p + kSections[s].countAt + 4);
        if (counts[s] < 0 || counts[s] > kSections[s].capacity ||
            !zvSound2FitsImage(pos, static_cast<uint32_t>(counts[s]), kSections[s].recordSize, imageSize)) {
            return ZVD_SOUND2_NG;
        }
    }
    // The chains are checked on what the tables will hold, before anything changes.
    ZVS_SOUND2_CONFIG_BUS_PARAM buses[ZVD_SOUND2_CONFIG_BUS_MAX];
    ZVS_SOUND2_CONFIG_FX_BUS_PARAM fxBuses[ZVD_SOUND2_CONFIG_FX_BUS_MAX];
    std::memcpy(buses, m_sBusParam, sizeof buses);
    std::memcpy(fxBuses, m_sFxBusParam, sizeof fxBuses);
    CopyWords(buses, p + zvSound2ReadU32(p + 20), counts[0], 4);
    CopyWords(fxBuses, p + zvSound2ReadU32(p + 28), counts[1], 4);
    if (HasLoop(buses, counts[0], fxBuses, counts[1])) {
        return ZVD_SOUND2_ERROR_BUS_OUTPUT_NAME_ERROR;
    }

    m_nBusNum = counts[0];
    m_nFxBusNum = counts[1];
    m_nFxTypeNum = counts[2];
    m_nGroupNum = counts[3];
    m_nOutputModeNum = counts[4];
    m_nCompNum = counts[5];
    m_nMicNum = counts[6];
    CopyWords(&m_sCommonParam, p + commonPos, 1, 8);
    std::memcpy(m_sBusParam, buses, sizeof buses);
    std::memcpy(m_sFxBusParam, fxBuses, sizeof fxBuses);
    CopyWords(m_sFxTypeParam, p + zvSound2ReadU32(p + 36), m_nFxTypeNum, 4);
    CopyWords(m_sGroupParam, p + zvSound2ReadU32(p + 44), m_nGroupNum, 4);
    CopyWords(m_sOutputModeParam, p + zvSound2ReadU32(p + 52), m_nOutputModeNum, 8);
    CopyWords(m_sCompParam, p + zvSound2ReadU32(p + 60), m_nCompNum, 8);
    CopyWords(m_sMicParam, p + zvSound2ReadU32(p + 68), m_nMicNum, 8);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Config::DebugSetTextData(char const*) { return ZVD_SOUND2_NG; }
