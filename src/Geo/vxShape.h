#pragma once

// The shaping curves from which the engine's tunings are built. Most take the end that maps to 1
// before the end that maps to 0; t = (x - x0) / (x1 - x0) and callers pass ends that differ.
namespace vx {

float Wedge(float x, float x1, float x0);
float UnivWedge(float x, float x0, float x1, float y0, float y1);
float Parabolic(float x, float x1, float x0);
float ParabolicCut(float x, float x1, float x0);
float Quadlic(float x, float k, float x1, float x0);
float QuadlicCut(float x, float k, float x1, float x0);
float Sqrtlike(float x, float k);
float AreaSin(float x, float x1, float x0);
float AreaCos(float x, float x1, float x0);
float AreaRevSin(float x, float x1, float x0);
float AreaTri(float x, float x1, float x0);
float AreaHalfTri(float x, float x1, float x0);
float AreaSplitTri(float x, float x3, float x2, float x1, float x0);
float AreaSplitHalfTri(float x, float x3, float x2, float x1, float x0);
float ImpulseLike(float x, float x0, float x1, float x2, float x3);
float Trapezoid(float x, float x0, float x1, float x2, float x3);
float Smooth(float x, float k1, float k2, float x1, float x0);
float SoleSmooth(float x, float k, float x1, float x0);
float SoleSmoothSym(float x, float k, float x1, float x0);
float LimiterSmoothReguler(float x, float k);
float LimiterSmooth(float x, float k, float limit);
float SqrtSin(float phase);
float SawWave(float phase);
float RevSawWave(float phase);

// The periodic 1/f noise: 1025 entries, one period over 0..1023, entry 1024 equal to entry 0.
constexpr int INV_FREQ_TABLE_SIZE = 1025;
float const* InvFreqTbl();
float GetInvFreq(float phase);
// The noise scaled so that the table's minimum and maximum map to -1 and 1.
float GetInvFreqNormal(float phase);

}  // namespace vx
