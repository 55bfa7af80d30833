#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nsToolkit {

// The contents of "config.bin": the mixing layout and the common level settings.
struct stSoundConfig {
    float headRoom = 12.0f, zeroLevel = -90.0f, downmixRearVolOfs = -3.0f;
    float progVolTargetGain = -45.0f, progVolTargetPoint = 0.1f, wiiControllerGain = 0.0f;
    struct stBus {
        int32_t next = -1;
        float vol = 0.0f;    // dB
        float pan = 0.0f;    // degrees
        int32_t pitch = 0;   // cents
    };
    struct stFxBus {
        int32_t next = -1;
        float vol = 0.0f;
        int32_t fxType = -1;
    };
    struct stGroup {
        int32_t voiceNum = 0;
        int32_t aheadFlag = 0;
    };
    struct stComp {
        int32_t inputBus = 0, compBus = 0;
        float threshold = 0.0f, attack = 0.0f, release = 0.0f, gain = 0.0f;  // dB, s, s, dB
    };
    struct stMic {
        std::array<float, 7> angleVol{};
        float gain = 0.0f;
    };
    std::vector<stBus> buses;
    std::vector<stFxBus> fxBuses;
    std::vector<int32_t> fxPresets;  // one FX-type record each
    std::vector<stGroup> groups;
    std::vector<std::array<int32_t, 8>> outputModes;
    std::vector<stComp> comps;
    std::vector<stMic> mics;
};

// Header of 80 bytes, the common section, then every section in header order.
std::string WriteSoundConfig(stSoundConfig const& config);

// The contents of "config_3d.bin": header values and parameter sets of 76 floats (304 bytes).
struct stSound3DConfig {
    float gameRange = 1.0f, sonicSpeed = 340.0f, dopplerLimit = 1.0f, dynamicsBoostRate = 1.0f;
    uint32_t structSize = 304;  // stride of a set; bytes beyond the 304 are zeros
    std::vector<std::array<float, 76>> sets;
};

std::string WriteSound3DConfig(stSound3DConfig const& config);

// A tone-name file: the bank's name and, per tone, a tone name and a wave name in fields of the
// given lengths (integers little-endian, the byte-order mark 1).
struct stToneNames {
    int32_t bankId = 0;
    std::string bankName;  // at most 31 characters
    int32_t toneNameLength = 16;
    int32_t waveNameLength = 32;
    std::vector<std::pair<std::string, std::string>> names;  // tone name, wave name
};

std::string WriteToneNames(stToneNames const& names);

}  // namespace nsToolkit
