/*
 * Checks a 3-D parameter image once in Open, then decodes single sets from it on request. GetParam
 * relies on the bounds Open has proved and tests only the index.
 */
#include "zvSound2/common/CzvSound2Config3D.h"

#include "zvSound2/common/zvSound2Bytes.h"
#include "zvSound2/common/zvSound2Error.h"

#include <cstring>

int32_t CzvSound2Config3DImage::Open(void const* image, size_t imageSize) {
    // Closed first, so after a refused image GetParam returns false and the header reads as zeros,
    // even if an earlier image was open.
    m_pImage = nullptr;
    m_Header = ZVS_SOUND2_3D_CONFIG_HEADER{};
    uint8_t const* const p = static_cast<uint8_t const*>(image);
    if (p == nullptr || imageSize < ZVD_SOUND2_3D_CONFIG_HEADER_SIZE) {
        return ZVD_SOUND2_ERROR_3D_CONFIG_DATA_NULL;
    }
    if (p[5] != 2 || p[6] != 3) {
        return ZVD_SOUND2_ERROR_3D_CONFIG_INVALID_VERSION;
    }
    if (p[4] != 1) {
        return ZVD_SOUND2_ERROR_3D_CONFIG_INVALID_ENDIAN;
    }
    // Filled locally and published only after the last check.
    ZVS_SOUND2_3D_CONFIG_HEADER h;
    h.nTypeNum = zvSound2ReadI32(p + 8);
    h.nStructSize = zvSound2ReadU32(p + 12);
    h.fGameRange = zvSound2ReadF32(p + 16);
    h.fSonicSpeed = zvSound2ReadF32(p + 20);
    h.fDopplerLimit = zvSound2ReadF32(p + 24);
    h.fDynamicsBoostRate = zvSound2ReadF32(p + 28);
    // The stride matters only where sets follow: a file without sets is whole whatever it says.
    if (h.nTypeNum < 0 || (h.nTypeNum > 0 && h.nStructSize < sizeof(ZVS_SOUND2_3D_CONFIG_PARAM))) {
        return ZVD_SOUND2_NG;
    }
    // With 3 sets at a stride of 320 the last starts at 32 + 2 * 320 = 672, so the image needs 976
    // bytes. The 64-bit product cannot wrap for a large count and stride.
    if (h.nTypeNum > 0) {
        // The last set starts at its stride position and needs its 304 bytes.
        uint64_t const last = ZVD_SOUND2_3D_CONFIG_HEADER_SIZE + static_cast<uint64_t>(h.nTypeNum - 1) * h.nStructSize;
        if (!zvSound2FitsImage(last, 1, sizeof(ZVS_SOUND2_3D_CONFIG_PARAM), imageSize)) {
            return ZVD_SOUND2_NG;
        }
    }
    m_pImage = p;
    m_Header = h;
    return ZVD_SOUND2_OK;
}

bool CzvSound2Config3DImage::GetParam(int32_t i, ZVS_SOUND2_3D_CONFIG_PARAM* out) const {
    if (m_pImage == nullptr || out == nullptr || i < 0 || i >= m_Header.nTypeNum) {
        return false;
    }
    uint8_t const* const at =
        m_pImage + ZVD_SOUND2_3D_CONFIG_HEADER_SIZE + static_cast<uint64_t>(i) * m_Header.nStructSize;
    // Each field of a set is a float, so it decodes as 76 plain words; bytes a larger stride adds
    // after them are skipped.
    float words[sizeof(ZVS_SOUND2_3D_CONFIG_PARAM) / 4];
    for (size_t w = 0; w < sizeof words / 4; ++w) {
        words[w] = zvSound2ReadF32(at + 4 * w);
    }
    std::memcpy(out, words, sizeof words);
    return true;
}
