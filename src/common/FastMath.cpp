/*
 * Trades memory for speed by using a float's own bits as table indices. fastmath_init must run
 * before fsin or fsqrt, which would otherwise read zeros.
 */
#include "common/FastMath.h"

#include <cmath>
#include <cstring>

float fast_sin_table[65536];
std::uint32_t fast_sqrt_table[65536];

namespace {

constexpr float kTableUnitsPerRadian = 10430.378f;  // 65536 / 2 pi
constexpr float kRoundingBias = 12582912.0f;        // 1.5 x 2^23: rounds to an integer mantissa
constexpr std::uint32_t kMantissaMask = 0x007fffffu;

std::uint32_t BitsOf(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float FloatOf(std::uint32_t bits) {
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

void fastmath_init() {
    double const radiansPerEntry = 1.0 / static_cast<double>(kTableUnitsPerRadian);
    for (int i = 0; i < 65536; ++i) {
        fast_sin_table[i] = static_cast<float>(std::sin(i * radiansPerEntry));
    }
    for (std::uint32_t j = 0; j < 32768; ++j) {
        float const oneToTwo = FloatOf(0x3f800000u | (j << 8));
        float const twoToFour = FloatOf(0x40000000u | (j << 8));
        // The lowest exponent bit becomes the top index bit in fsqrt. It is set for 1 to 2, hence
        // the upper half, and clear for 2 to 4.
        fast_sqrt_table[32768 + j] = BitsOf(std::sqrt(oneToTwo)) & kMantissaMask;
        fast_sqrt_table[j] = BitsOf(std::sqrt(twoToFour)) & kMantissaMask;
    }
}

float fsin(float x) {
    // The bias leaves the rounded index in the low mantissa bits, and the mask wraps it over a
    // turn: -pi/2 gives 49152. This holds up to about 402 radians either way.
    float const t = x * kTableUnitsPerRadian + kRoundingBias;
    return fast_sin_table[BitsOf(t) & 0xffffu];
}

float fsqrt(float x) {
    std::uint32_t const bits = BitsOf(x);
    if (bits == 0) {
        return 0.0f;
    }
    // Halves the exponent around 1.0: an input of 4 gives 2. The mask also drops the top bit left
    // by the wrapped subtraction for inputs below 1.
    std::uint32_t const exponent = (((bits - 0x3f800000u) >> 1) + 0x3f800000u) & 0x7f800000u;
    std::uint32_t const mantissa = fast_sqrt_table[(bits >> 8) & 0xffffu];
    return FloatOf(exponent | mantissa);
}
