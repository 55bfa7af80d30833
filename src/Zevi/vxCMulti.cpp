/*
 * Derives ten multipliers from tune and power values; t[0] and t[1] must be non-zero, because both
 * end up as divisors, t[1] through m[2].
 */
#include "Zevi/vxCMulti.h"

namespace vx {

void CMulti::Init(STuneData const& tune, SPowerData const& power) {
    float const* t = tune.fValue;
    float const* p = power.fValue;
    float const t0sq = t[0] * t[0];
    m[0] = p[0] * p[1] * t[0];
    m[1] = t[2] * t[2] / t0sq;
    m[2] = t[1] * t[1] / t0sq;
    m[3] = 1.0f / m[2];
    m[4] = 1.0f / t0sq;
    m[5] = t[0] * p[1];
    m[6] = t[0] * p[1];
    m[7] = t[3] * p[1];
    m[8] = t[4] * p[3];
    m[9] = t[4] * p[3];
}

}  // namespace vx
