#pragma once

#include <algorithm>
#include <cstdint>

// The saturating 16/32-bit arithmetic the decoder's bit-exact output rests on.
namespace nsSiren14 {

inline int32_t Sat16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

inline int32_t Sat32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// acc + 2ab, saturated to 32 bits.
inline int32_t Mac(int32_t acc, int32_t a, int32_t b) {
    return Sat32(static_cast<int64_t>(acc) + 2 * static_cast<int64_t>(a) * b);
}

// The upper half of a 32-bit accumulator, rounded.
inline int32_t Round(int32_t acc) { return Sat16(Sat32(static_cast<int64_t>(acc) + 32768) >> 16); }

inline int32_t Negate(int32_t a) { return a == INT16_MIN ? INT16_MAX : -a; }

}  // namespace nsSiren14
