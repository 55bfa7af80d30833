/*
 * Draws from one shared generator and maps each raw draw onto the caller's range; reseeding
 * replaces the generator object.
 */
#include "common/Rand.h"

#include "common/clMTRandom.h"

#include <cstdint>
#include <memory>

namespace {

int const kDrawMax = 2147483647;

std::unique_ptr<clMTRandom> l_random = std::make_unique<clMTRandom>(0, kDrawMax);

unsigned int Draw() {
    return static_cast<unsigned int>((*l_random)());
}

}  // namespace

// Unsigned subtraction lets the span exceed INT_MAX without overflow. The bounds must differ, as a
// zero span would divide by zero. With r = 23, min = -5 and max = 5 the result is -5 + 3 = -2.
int Rand::ScaleDraw(unsigned int r, int min, int max) {
    std::uint32_t const span = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
    return static_cast<int>(static_cast<std::uint32_t>(min) + r % span);
}

float Rand::ScaleDrawFloat(unsigned int r, float min, float max) {
    // 2^31 - 1 folds onto 0; the scale is 2^-31 exactly, applied in single precision.
    float const folded = static_cast<float>(r % 2147483647U);
    return min + ((max - min) * 0x1p-31F) * folded;
}

int Rand::Get(int min, int max) {
    if (min == max) {
        return min;
    }
    return ScaleDraw(Draw(), min, max);
}

float Rand::GetFloat(float min, float max) {
    if (min == max) {
        return min;
    }
    return ScaleDrawFloat(Draw(), min, max);
}

void Rand::SetSeed(unsigned int seed) {
    l_random = std::make_unique<clMTRandom>(0, kDrawMax, seed);
}
