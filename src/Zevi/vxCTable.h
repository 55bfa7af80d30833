#pragma once

#include <cstdint>

namespace vx {

// A function sampled uniformly on [0, 1]: values at x = k / count for k = 0..count.
struct STableData {
    int32_t nCount;
    float const* pValue;  // count + 1 values, owned by the setting tables
};

// A clamped linear ramp over |x|: the first value at the first abscissa, the second at the second.
struct SWedgeData {
    float fValueLo;
    float fXLo;
    float fValueHi;
    float fXHi;
};

float Wedge(SWedgeData const& wedge, float x);

class CTable {
public:
    // Linear interpolation, extrapolating the end segments beyond both ends.
    static float Get(STableData const& table, float x);
    // Held at the end values. The first segment is not interpolated: it gives the first value.
    static float GetCut(STableData const& table, float x);
};

}  // namespace vx
