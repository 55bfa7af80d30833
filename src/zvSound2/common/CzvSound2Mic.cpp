/*
 * Folds a direction into 0..180 degrees, so left and right read alike, and interpolates between
 * the two nearest table levels before the gain is added. At 45 degrees i is 1 and the value lies
 * midway between table[1] and table[2].
 */
#include "zvSound2/common/CzvSound2Mic.h"

#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2Math.h"

#include <cmath>

float CzvSound2Mic::_interpolateLinear(float x, float x1, float y1, float x2, float y2) {
    if (x1 == x2) {
        return y2;
    }
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

int32_t CzvSound2Mic::GetDecibelFromTable(float direction, float const* table, float gain, float* level) const {
    if (table == nullptr || level == nullptr) {
        return ZVD_SOUND2_NG;
    }
    float const a = std::fabs(_zvSound2GetAngle180(direction));
    if (!(a <= 180.0f)) {  // also a direction that is not a number
        return ZVD_SOUND2_NG;
    }
    int32_t const i = static_cast<int32_t>(a / 30.0f);
    if (i > 6) {
        return ZVD_SOUND2_NG;
    }
    // At exactly 180 degrees i is 6, which has no right neighbour.
    float const value =
        i == 6 ? table[6] : _interpolateLinear(a, 30.0f * i, table[i], 30.0f * i + 30.0f, table[i + 1]);
    *level = value + gain;
    return ZVD_SOUND2_OK;
}
