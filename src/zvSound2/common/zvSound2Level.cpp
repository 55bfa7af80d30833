/*
 * Converts levels between dB and linear gain and pitches between cents, ratios and octaves, and
 * draws pseudo-random numbers from one seed that its callers share.
 */
#include "zvSound2/common/zvSound2Level.h"

#include "zvSound2/common/zvSound2Common.h"

#include <cmath>
#include <cstdlib>

namespace {

uint32_t st_nSeed = 0;  // game thread only

// Gives the power ratio 10^(dB/10), where the plain conversion below gives the amplitude ratio
// 10^(dB/20): -20 dB is 0.01 here and 0.1 there.
float DecibelsToVolumeForAdd(float dB) {
    return dB <= zvSound2GetVolZeroDecibel() ? 0.0f : std::exp(dB * 0.1f * 2.3025851f);
}

}  // namespace

int32_t _zvSound2Rand() {
    st_nSeed = st_nSeed * 110515245u + 12345u;
    return static_cast<int32_t>((st_nSeed >> 16) & 0x7FFFu);
}
int32_t _zvSound2GetRandMax() { return 0x7FFF; }
void _zvSound2Srand(uint32_t seed) { st_nSeed = seed; }

float _zvSound2DecibelsToVolumePlain(float dB) {
    return dB <= zvSound2GetVolZeroDecibel() ? 0.0f : std::exp(dB * 0.115129255f);
}

float _zvSound2VolumeToDecibelsPlain(float gain) {
    return gain > 0.0f ? 20.0f * std::log10(gain) : zvSound2GetVolZeroDecibel();
}

// Two levels of -6 dB add as powers, 0.251 + 0.251 = 0.502, which is about -3 dB.
float _zvSound2AddDecibelsPlain(float a, float b) {
    float const zero = zvSound2GetVolZeroDecibel();
    if (a <= zero) {
        return b;
    }
    if (b <= zero) {
        return a;
    }
    float const s = DecibelsToVolumeForAdd(a) + DecibelsToVolumeForAdd(b);
    return s > 0.0f ? 10.0f * std::log10(s) : zero;
}

float _zvSound2CentToPitchRate(float cents) { return std::exp(cents * 0.00083333335f * 0.6931472f); }
float _zvSound2PitchRateToCent(float ratio) { return std::log(ratio) * 1.442695f * 12.0f * 100.0f; }
float _zvSound2PitchRateToOctave(float ratio) { return std::log(ratio) * 1.442695f; }
// The negation is unsigned, so INT32_MIN wraps back to itself instead of overflowing.
int32_t _zvSound2Abs(int32_t value) { return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value; }
float _zvSound2Fabsf(float value) { return std::fabs(value); }
