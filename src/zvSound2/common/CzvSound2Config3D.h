#pragma once

#include <cstddef>
#include <cstdint>

// One distance point of a 3-D parameter set.
struct ZVS_SOUND2_3D_CONFIG_PARAM_TABLE {
    float fDistance;
    float fVolume;      // dB
    float fReverb;      // dB
    float fLfeVolume;   // dB
    float fLowPassFilter;
    float fHighPassFilter;
    float fPriority;
};
static_assert(sizeof(ZVS_SOUND2_3D_CONFIG_PARAM_TABLE) == 28, "a distance row is 28 bytes");

// One 3-D parameter set of "config_3d.bin".
struct ZVS_SOUND2_3D_CONFIG_PARAM {
    ZVS_SOUND2_3D_CONFIG_PARAM_TABLE table[10];
    float fRadiusDistance;
    float fInnerConeAngle;
    float fOuterConeAngle;
    float fGainVolume;
    float fPanOffset;
    float fDynamicsThreshold;
};
static_assert(sizeof(ZVS_SOUND2_3D_CONFIG_PARAM) == 304, "a parameter set is 304 bytes");

struct ZVS_SOUND2_3D_CONFIG_HEADER {
    int32_t nTypeNum;
    uint32_t nStructSize;  // stride of one set in bytes
    float fGameRange;
    float fSonicSpeed;
    float fDopplerLimit;
    float fDynamicsBoostRate;
};

constexpr uint32_t ZVD_SOUND2_3D_CONFIG_HEADER_SIZE = 32;

// Reads a "config_3d.bin" image in place; the 3-D module applies what it reads. Open checks the
// image: null or shorter than the header gives ZVD_SOUND2_ERROR_3D_CONFIG_DATA_NULL, then the
// version and byte order as for "config.bin"; a negative set count, a stride below the 304-byte
// set, or sets beyond the image give ZVD_SOUND2_NG. The image must outlive the reader.
class CzvSound2Config3DImage {
public:
    int32_t Open(void const* image, size_t imageSize);
    ZVS_SOUND2_3D_CONFIG_HEADER const& GetHeader() const { return m_Header; }
    // Set i (0 <= i < nTypeNum of an opened image), decoded.
    bool GetParam(int32_t i, ZVS_SOUND2_3D_CONFIG_PARAM* out) const;

private:
    uint8_t const* m_pImage = nullptr;
    ZVS_SOUND2_3D_CONFIG_HEADER m_Header{};
};
