/*
 * Turns radians into 16-bit angle units: FromRad scales, TruncToInt32 drops the fraction and Wrap
 * keeps the low 16 bits.
 */
#include "Geo/geoCAngle.h"

#include <cmath>
#include <limits>

namespace geo {

// 32768 does not fit an int16_t and wraps to -32768, so Rad() of this constant is -pi.
CAngle CAngle::aPIF = CAngle::Wrap(32768);
CAngle CAngle::aPIF2 = CAngle(0);
CAngle CAngle::aPIFHALF = CAngle(16384);
CAngle CAngle::aZERO = CAngle(0);

int32_t TruncToInt32(float value) {
    // Doubles hold every int32 exactly, so the range test is exact.
    double const truncated = std::trunc(static_cast<double>(value));
    // The range test is negated so that a NaN, which fails both comparisons, also ends up here.
    if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0)) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(truncated);
}

CAngle CAngle::Wrap(int32_t value) {
    uint16_t const low = static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
    return CAngle(static_cast<int16_t>(low));
}

CAngle CAngle::FromRad(float radians) {
    return Wrap(TruncToInt32(radians * RAD2ANG));
}

float QuantizeRad(float radians) {
    return CAngle::FromRad(radians).Rad();
}

}  // namespace geo
