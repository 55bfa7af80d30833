/*
 * Evaluates ramps, bumps, limiters and periodic waves as functions of one float. Most ramps and
 * bumps first turn x into a fraction t between two ends, then clamp or extend it and shape it with
 * a polynomial or a quantized sine. The periodic functions take a phase in which 1 is a full
 * period. The noise functions read a table that is built once, on first use, and then shared.
 */
#include "Geo/vxShape.h"

#include "Geo/geoCAngle.h"

#include <array>
#include <cmath>

namespace vx {

namespace {

using geo::CAngle;
using geo::QuantizeRad;

float Clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// The end that maps to 1 comes first. It may be the smaller one, which gives a falling ramp: with
// x1 = 0 and x0 = 10, x = 2 gives 0.8. Equal ends would divide by zero.
float Ratio(float x, float x1, float x0) {
    return (x - x0) / (x1 - x0);
}

// sin(Q(r)) and cos(Q(r)): the curves move in steps of one angle unit.
float QSin(float radians) {
    return std::sin(QuantizeRad(radians));
}

float QCos(float radians) {
    return std::cos(QuantizeRad(radians));
}

// Phases of the 100 harmonics of the noise table, radians.
constexpr std::array<double, 100> PHASES = {
    -0.0876, 0.1795,  -2.7048, 2.6255,  0.8423,  2.3361,  0.5889,  2.4506,  1.6196,  2.0847,
    -2.8480, 3.0635,  2.2859,  -2.2927, -1.5284, 1.6634,  2.8759,  0.3874,  0.8421,  2.4798,
    1.7269,  1.8328,  0.9444,  -0.0178, -1.4929, 0.0969,  -1.6741, 2.2760,  1.2761,  -0.7314,
    0.5849,  -1.4317, 0.7592,  0.7970,  -1.6260, 2.3580,  2.2591,  -0.4880, -1.7179, 1.9785,
    -0.1557, -1.0345, 2.1700,  -2.7288, -1.0541, -0.5377, -0.9726, 1.1432,  0.2779,  1.6822,
    -0.7018, -0.5695, -2.1952, 1.2516,  -1.3271, 2.2918,  1.0599,  1.4590,  -1.3194, 1.4827,
    -0.5490, -2.5184, -0.6425, 1.2920,  1.3802,  0.1576,  0.2165,  -2.8187, -0.1632, -0.7352,
    -2.9492, -2.3479, 0.4358,  0.3137,  1.3729,  -2.0595, -1.8824, 0.2563,  -2.2358, -2.0799,
    -2.3614, 1.5655,  1.0253,  1.0888,  -1.3718, 2.3381,  -0.4029, 2.1971,  -0.4998, 2.1882,
    0.5499,  -2.2166, 0.6844,  2.4269,  -2.8326, -1.1026, 1.7762,  -0.5507, 2.1671,  1.7394,
};

// Harmonic k has amplitude 1/k and completes k whole cycles in 1024 entries, which is what makes
// the table periodic.
std::array<float, INV_FREQ_TABLE_SIZE> BuildInvFreqTable() {
    std::array<float, INV_FREQ_TABLE_SIZE> table{};
    double const twoPi = 6.283185307179586;
    for (int n = 0; n < 1024; ++n) {
        double sum = 0.0;
        for (int k = 1; k <= 100; ++k) {
            sum += std::cos(twoPi * k * n / 1024.0 + PHASES[k - 1]) / k;
        }
        table[n] = static_cast<float>(sum);
    }
    // Repeats the first entry so that a reader may access index n + 1 for n up to 1023.
    table[1024] = table[0];
    return table;
}

}  // namespace

float Wedge(float x, float x1, float x0) {
    return Clamp01(Ratio(x, x1, x0));
}

// Here the ends come in the order x0, x1. The result is clamped to the y range whichever of y0 and
// y1 is larger.
float UnivWedge(float x, float x0, float x1, float y0, float y1) {
    float const y = y0 + (x - x0) * (y1 - y0) / (x1 - x0);
    float const low = y0 < y1 ? y0 : y1;
    float const high = y0 < y1 ? y1 : y0;
    return y < low ? low : (y > high ? high : y);
}

// Past t = 1 the curve follows its tangent, which has value 1 and slope 2 there, so it goes on
// rising without a kink.
float Parabolic(float x, float x1, float x0) {
    float const t = Ratio(x, x1, x0);
    if (t < 0.0f) return 0.0f;
    if (t <= 1.0f) return t * t;
    return 2.0f * t - 1.0f;
}

float ParabolicCut(float x, float x1, float x0) {
    float const t = Ratio(x, x1, x0);
    if (t < 0.0f) return 0.0f;
    if (t > 1.0f) return 1.0f;
    return t * t;
}

// k is the slope at t = 0: k = 1 is a straight line and k = 0 equals Parabolic. Past t = 1 it
// continues along the tangent of slope 2 - k.
float Quadlic(float x, float k, float x1, float x0) {
    float const t = Ratio(x, x1, x0);
    if (t < 0.0f) return 0.0f;
    if (t <= 1.0f) return ((1.0f - k) * t + k) * t;
    return k * t + (1.0f - k) * (2.0f * t - 1.0f);
}

float QuadlicCut(float x, float k, float x1, float x0) {
    float const t = Ratio(x, x1, x0);
    if (t < 0.0f) return 0.0f;
    if (t > 1.0f) return 1.0f;
    return ((1.0f - k) * t + k) * t;
}

// Blends x with its square root; both are 1 at x = 1, so k does not move that point. Negative x is
// raised to 0 before the root.
float Sqrtlike(float x, float k) {
    float const v = x < 0.0f ? 0.0f : x;
    return k * v + (1.0f - k) * std::sqrt(v);
}

float AreaSin(float x, float x1, float x0) {
    float const t = Ratio(x, x1, x0);
    if (t < 0.0f) return 0.0f;
    if (t > 1.0f) return 1.0f;
    return QSin(t * CAngle::PIFHALF);
}

// Half a cosine wave, flat at both ends. A wrap of the angle from pi to -pi at t = 1 does no harm,
// since the cosine is the same.
float AreaCos(float x, float x1, float x0) {
    float const t = Ratio(x, x1, x0);
    if (t < 0.0f) return 0.0f;
    if (t > 1.0f) return 1.0f;
    return (1.0f - QCos(t * CAngle::PIF)) * 0.5f;
}

// Falls from 1 at x0 to 0 at x1, so the out-of-range results are the reverse of AreaSin.
float AreaRevSin(float x, float x1, float x0) {
    float const t = Ratio(x, x1, x0);
    if (t < 0.0f) return 1.0f;
    if (t > 1.0f) return 0.0f;
    return QSin((1.0f - t) * CAngle::PIFHALF);
}

float AreaTri(float x, float x1, float x0) {
    return 0.5f - 0.5f * QCos(CAngle::PIF2 * Clamp01(Ratio(x, x1, x0)));
}

float AreaHalfTri(float x, float x1, float x0) {
    return QSin(CAngle::PIF * Clamp01(Ratio(x, x1, x0)));
}

// Needs x0 <= x1 <= x2 <= x3. Where two neighbours are equal the range tests skip that slope, so
// its division by zero is never reached.
float AreaSplitTri(float x, float x3, float x2, float x1, float x0) {
    if (x < x0) return 0.0f;
    if (x < x1) {
        float const u = Clamp01((x - x0) / (x1 - x0));
        return (1.0f - QCos(CAngle::PIF * u)) * 0.5f;
    }
    if (x < x2) return 1.0f;
    if (x < x3) {
        float const v = (x - x2) / (x3 - x2);
        if (v < 0.0f) return 1.0f;
        if (v > 1.0f) return 0.0f;
        return 1.0f - (1.0f - QCos(CAngle::PIF * v)) * 0.5f;
    }
    return 0.0f;
}

float AreaSplitHalfTri(float x, float x3, float x2, float x1, float x0) {
    if (x < x0) return 0.0f;
    if (x < x1) {
        float const u = Clamp01((x - x0) / (x1 - x0));
        return QSin(u * CAngle::PIFHALF);
    }
    if (x < x2) return 1.0f;
    if (x < x3) {
        // The fraction runs backwards, 1 at x2 and 0 at x3, so the fall mirrors the rise.
        float const u = Clamp01((x - x3) / (x2 - x3));
        return QSin(u * CAngle::PIFHALF);
    }
    return 0.0f;
}

// The plateau has no test of its own: between x1 and x2 the falling fraction exceeds 1 and is cut
// to 1. The rise is a quarter sine, the fall half a cosine.
float ImpulseLike(float x, float x0, float x1, float x2, float x3) {
    if (x < x1) {
        float const u = (x - x0) / (x1 - x0);
        if (u < 0.0f) return 0.0f;
        if (u > 1.0f) return 1.0f;
        return QSin(u * CAngle::PIFHALF);
    }
    float const u = (x3 - x) / (x3 - x2);
    if (u < 0.0f) return 0.0f;
    if (u > 1.0f) return 1.0f;
    return (1.0f - QCos(CAngle::PIF * u)) * 0.5f;
}

float Trapezoid(float x, float x0, float x1, float x2, float x3) {
    if (x < x0) return 0.0f;
    if (x < x1) return Clamp01((x - x0) / (x1 - x0));
    if (x < x2) return 1.0f;
    if (x < x3) return 1.0f - Clamp01((x - x2) / (x3 - x2));
    return 0.0f;
}

// Parabola, line, parabola, joined with equal value and slope at the knees a and b; needs 0 <= a
// <= b < 1. With a = 0.25 and b = 0.75, h is 2/3 and the knees lie at 1/6 and 5/6.
float Smooth(float x, float k1, float k2, float x1, float x0) {
    float const t = Clamp01(Ratio(x, x1, x0));
    float const a = (k1 - x0) / (x1 - x0);
    float const b = (k2 - x0) / (x1 - x0);
    float const h = 1.0f / (1.0f - a + b);
    if (t < a) return h * t * t / a;
    if (t < b) return h * (2.0f * t - a);
    return 1.0f - h * (1.0f - t) * (1.0f - t) / (1.0f - b);
}

// Only the start is rounded. Both pieces give a / (2 - a) at the knee, so a = 0.5 joins at 1/3.
float SoleSmooth(float x, float k, float x1, float x0) {
    float const t = Clamp01(Ratio(x, x1, x0));
    float const a = (k - x0) / (x1 - x0);
    if (t < a) return t * t / (a * (2.0f - a));
    return (2.0f * t - a) / (2.0f - a);
}

// Only the end is rounded, arriving at 1 with zero slope. Both pieces give 2a / (1 + a) at the
// knee, so a = 0.5 joins at 2/3.
float SoleSmoothSym(float x, float k, float x1, float x0) {
    float const t = Clamp01(Ratio(x, x1, x0));
    float const a = (k - x0) / (x1 - x0);
    if (t < a) return 2.0f * t / (a + 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t) / (1.0f - a * a);
}

// Passes x through up to k, then bends with matching slope to reach 1 at x = 2 - k. With k = 0.8,
// x = 1 gives 1 - 0.04 / 0.8 = 0.95. At k = 1 the middle range is empty, so its zero divisor is
// not used.
float LimiterSmoothReguler(float x, float k) {
    if (x < k) return x;
    if (x < 2.0f - k) {
        float const d = 2.0f - x - k;
        return 1.0f - d * d / (4.0f - 4.0f * k);
    }
    return 1.0f;
}

// k is in the units of x, not a fraction of the limit: x = 100, k = 80, limit = 100 gives 95.
float LimiterSmooth(float x, float k, float limit) {
    float const inverse = 1.0f / limit;
    return limit * LimiterSmoothReguler(x * inverse, k * inverse);
}

float SqrtSin(float phase) {
    float const s = QSin(CAngle::PIF2 * phase);
    // The root is taken of the magnitude and the sign put back afterwards, since a negative
    // argument would give NaN.
    float const root = std::sqrt(std::fabs(s));
    return s < 0.0f ? -root : root;
}

// Falls from 1 to 0 over each period. trunc leaves a negative remainder below zero, hence the
// separate case: -0.25 gives 0.25, as 0.75 does.
float SawWave(float phase) {
    float const f = phase - std::trunc(phase);
    return phase < 0.0f ? -f : 1.0f - f;
}

// Equals 1 - SawWave(phase), so it rises over each period.
float RevSawWave(float phase) {
    float const f = phase - std::trunc(phase);
    return phase < 0.0f ? f + 1.0f : f;
}

float const* InvFreqTbl() {
    static std::array<float, INV_FREQ_TABLE_SIZE> const table = BuildInvFreqTable();
    return table.data();
}

float GetInvFreq(float phase) {
    // The mask wraps negative indices as well: phase -0.25 gives -256, which becomes 768. There is
    // no interpolation between entries.
    uint32_t const index = static_cast<uint32_t>(geo::TruncToInt32(1024.0f * phase)) & 1023u;
    return InvFreqTbl()[index];
}

float GetInvFreqNormal(float phase) {
    // Both constants depend on the table's extremes, so a change to PHASES requires new ones.
    return (GetInvFreq(phase) - 0.19955355f) * 0.56205434f;
}

}  // namespace vx
