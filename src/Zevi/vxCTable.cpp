/*
 * Evaluates the setting curves: a clamped ramp over |x| and uniformly sampled tables, whose two
 * lookups share CountOf so that they choose segments alike.
 */
#include "Zevi/vxCTable.h"

#include "Geo/geoCAngle.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// The segment count as the lookups use it: formed through its inverse in single precision.
float CountOf(STableData const& table) {
    float const inverse = 1.0f / static_cast<float>(table.nCount);
    return 1.0f / inverse;
}

}  // namespace

float Wedge(SWedgeData const& wedge, float x) {
    float const a = std::fabs(x);
    // A ramp from 0 at 10 to 1 at 20 gives 0.5 for -15. The bounds are sorted before the clamp, so
    // falling ramps work as well; the two abscissas must differ.
    float const y =
        wedge.fValueLo + (a - wedge.fXLo) * (wedge.fValueHi - wedge.fValueLo) / (wedge.fXHi - wedge.fXLo);
    float const low = std::min(wedge.fValueLo, wedge.fValueHi);
    float const high = std::max(wedge.fValueLo, wedge.fValueHi);
    return std::clamp(y, low, high);
}

float CTable::Get(STableData const& table, float x) {
    int const n = table.nCount;
    float const nf = CountOf(table);
    float const* v = table.pValue;
    int const c = geo::TruncToInt32(x * nf);
    if (c <= 0) {
        return v[0] + (v[1] - v[0]) * nf * x;
    }
    if (c >= n) {
        return v[n] + (v[n] - v[n - 1]) * nf * (x - 1.0f);
    }
    // With 4 segments, x = 0.6 gives c = 2 and f = 0.4, so 0.6 * v[2] + 0.4 * v[3].
    float const f = (x - static_cast<float>(c) / nf) * nf;
    return (1.0f - f) * v[c] + f * v[c + 1];
}

float CTable::GetCut(STableData const& table, float x) {
    int const n = table.nCount;
    float const nf = CountOf(table);
    float const* v = table.pValue;
    int const c = geo::TruncToInt32(x * nf);
    // With 4 segments the result stays v[0] below x = 0.25 and jumps to v[1] there.
    if (c <= 0) {
        return v[0];
    }
    if (c >= n) {
        return v[n];
    }
    float const f = (x - static_cast<float>(c) / nf) * nf;
    return (1.0f - f) * v[c] + f * v[c + 1];
}

}  // namespace vx
