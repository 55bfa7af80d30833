/*
 * Packs effect levels and flags into 16-bit words, changing only the addressed bits.
 */
#include "Zevi/vxSEffectFlags.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// Only 1.0 and above reach 7; 0.5 gives floor(3.5) = 3, which reads back as about 0.43.
uint16_t Level(float x) {
    return static_cast<uint16_t>(std::floor(7.0f * std::clamp(x, 0.0f, 1.0f)));
}

}  // namespace

void SEffectFlags::SetLevel(int shift, float x) {
    uint16_t const mask = static_cast<uint16_t>(7u << shift);
    nWord = static_cast<uint16_t>((nWord & ~mask) | ((Level(x) << shift) & mask));
}

void SEffectFlags::SetBit(int bit, bool on) {
    uint16_t const mask = static_cast<uint16_t>(1u << bit);
    nWord = static_cast<uint16_t>(on ? (nWord | mask) : (nWord & ~mask));
}

void SEffectFlags2::SetBurnOut(float x) {
    nWord = static_cast<uint16_t>((nWord & ~7u) | Level(x));
}

}  // namespace vx
