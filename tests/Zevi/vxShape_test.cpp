/*
 * Compares the shaping curves, the noise table, the frame step and the summed file access with
 * values known in advance. The curve test walks a table of deferred calls, and its sine-based
 * expectations go through the same angle quantisation as the curves. The noise test covers stored
 * entries as well as phase lookup. The frame-rate test changes static members and sets the rate to
 * 60 at its end, while the file tests write to a temporary stream, rewind it and read it back.
 */
#include "Zevi/vxCElapse.h"
#include "Geo/vxShape.h"
#include "Zevi/vxSumFile.h"

#include "Geo/geoCAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Rounds an angle to the step the curves work in. Without it the expected sines would be taken at
// a slightly different angle from the one the curve uses.
float Q(float radians) {
    return geo::QuantizeRad(radians);
}

// The call is stored rather than its result, so a curve runs when its own case is checked and a
// failure can be reported under its name.
struct ShapeCase {
    char const* what;
    std::function<float()> value;
    float expected;
};

// Values worked out by hand from the curves' definitions.
TEST(ShapingFunctions, MatchTheirFormulas) {
    // Enters the expectations through Q. AreaCos at 2.5 of 10 is a quarter of the way along a half
    // turn, so its angle is pi / 4 and the value is (1 - cos) / 2.
    float const pi = geo::CAngle::PIF;
    // The first argument is the input; in Wedge the next two are the ends that give 1 and 0, so
    // Wedge(3, 0, 10) is (3 - 10) / (0 - 10) = 0.7. Parabolic squares that ratio up to 1 and then
    // follows the tangent: at ratio 2 it gives 1 + 2 * (2 - 1) = 3. Quadlic with 0.5 mixes square
    // and line, 0.5 * 0.25 + 0.5 * 0.5 = 0.375 at the middle. Smooth joins a parabola, a line and
    // a mirrored parabola; halfway, the line gives (2 * 0.5 - 0.2) / 1.6 = 0.5.
    ShapeCase const cases[] = {
        {"Wedge middle", [] { return vx::Wedge(5, 10, 0); }, 0.5f},
        {"Wedge below", [] { return vx::Wedge(-1, 10, 0); }, 0.0f},
        {"Wedge reversed ends", [] { return vx::Wedge(3, 0, 10); }, 0.7f},
        {"UnivWedge inside", [] { return vx::UnivWedge(0.1f, 0, 0.2f, 0.004f, 0.024f); }, 0.014f},
        {"UnivWedge clamped", [] { return vx::UnivWedge(1, 0, 0.2f, 0.004f, 0.024f); }, 0.024f},
        {"UnivWedge falling, clamped low", [] { return vx::UnivWedge(5, 0, 1, 1, 0.5f); }, 0.5f},
        {"UnivWedge falling, clamped high", [] { return vx::UnivWedge(-5, 0, 1, 1, 0.5f); }, 1.0f},
        {"Parabolic below", [] { return vx::Parabolic(-1, 10, 0); }, 0.0f},
        {"Parabolic inside", [] { return vx::Parabolic(5, 10, 0); }, 0.25f},
        {"Parabolic beyond is the tangent", [] { return vx::Parabolic(20, 10, 0); }, 3.0f},
        {"ParabolicCut beyond", [] { return vx::ParabolicCut(20, 10, 0); }, 1.0f},
        {"Quadlic inside", [] { return vx::Quadlic(5, 0.5f, 10, 0); }, 0.375f},
        {"Quadlic beyond", [] { return vx::Quadlic(20, 0.5f, 10, 0); }, 2.5f},
        {"QuadlicCut beyond", [] { return vx::QuadlicCut(20, 0.5f, 10, 0); }, 1.0f},
        {"Sqrtlike", [] { return vx::Sqrtlike(4, 0.25f); }, 2.5f},
        {"Sqrtlike negative", [] { return vx::Sqrtlike(-4, 0.25f); }, 0.0f},
        {"AreaSin half", [] { return vx::AreaSin(5, 10, 0); }, std::sin(Q(pi / 4))},
        {"AreaSin beyond", [] { return vx::AreaSin(11, 10, 0); }, 1.0f},
        {"AreaCos quarter", [] { return vx::AreaCos(2.5f, 10, 0); }, (1 - std::cos(Q(pi / 4))) / 2},
        {"AreaRevSin below", [] { return vx::AreaRevSin(-1, 10, 0); }, 1.0f},
        {"AreaRevSin quarter", [] { return vx::AreaRevSin(2.5f, 10, 0); },
         std::sin(Q(0.75f * pi / 2))},
        {"AreaTri middle", [] { return vx::AreaTri(5, 10, 0); }, 1.0f},
        {"AreaTri end", [] { return vx::AreaTri(10, 10, 0); }, 0.5f - 0.5f * std::cos(Q(2 * pi))},
        {"AreaHalfTri middle", [] { return vx::AreaHalfTri(5, 10, 0); }, std::sin(Q(pi / 2))},
        {"AreaSplitTri rise", [] { return vx::AreaSplitTri(1, 10, 8, 2, 0); },
         (1 - std::cos(Q(pi / 2))) / 2},
        {"AreaSplitTri top", [] { return vx::AreaSplitTri(5, 10, 8, 2, 0); }, 1.0f},
        {"AreaSplitTri fall", [] { return vx::AreaSplitTri(9, 10, 8, 2, 0); },
         1 - (1 - std::cos(Q(pi / 2))) / 2},
        {"AreaSplitTri after", [] { return vx::AreaSplitTri(10, 10, 8, 2, 0); }, 0.0f},
        {"AreaSplitHalfTri fall", [] { return vx::AreaSplitHalfTri(9, 10, 8, 2, 0); },
         std::sin(Q(0.5f * pi / 2))},
        {"ImpulseLike rise", [] { return vx::ImpulseLike(1, 0, 2, 8, 10); },
         std::sin(Q(0.5f * pi / 2))},
        {"ImpulseLike hold", [] { return vx::ImpulseLike(5, 0, 2, 8, 10); }, 1.0f},
        {"ImpulseLike fall", [] { return vx::ImpulseLike(9, 0, 2, 8, 10); },
         (1 - std::cos(Q(0.5f * pi))) / 2},
        {"Trapezoid rise", [] { return vx::Trapezoid(1, 0, 2, 8, 10); }, 0.5f},
        {"Trapezoid fall", [] { return vx::Trapezoid(9.5f, 0, 2, 8, 10); }, 0.25f},
        {"Trapezoid after", [] { return vx::Trapezoid(10, 0, 2, 8, 10); }, 0.0f},
        // a = 0.2, b = 0.8, h = 1/1.6
        {"Smooth start", [] { return vx::Smooth(1, 2, 8, 10, 0); }, (1 / 1.6f) * 0.01f / 0.2f},
        {"Smooth middle", [] { return vx::Smooth(5, 2, 8, 10, 0); }, (1 / 1.6f) * 0.8f},
        {"Smooth end", [] { return vx::Smooth(9, 2, 8, 10, 0); }, 1 - (1 / 1.6f) * 0.01f / 0.2f},
        {"SoleSmooth start", [] { return vx::SoleSmooth(1, 5, 10, 0); }, 0.01f / (0.5f * 1.5f)},
        {"SoleSmooth after knee", [] { return vx::SoleSmooth(7, 5, 10, 0); }, 0.9f / 1.5f},
        {"SoleSmoothSym start", [] { return vx::SoleSmoothSym(2, 5, 10, 0); }, 0.4f / 1.5f},
        {"SoleSmoothSym after knee", [] { return vx::SoleSmoothSym(8, 5, 10, 0); },
         1 - 0.04f / 0.75f},
        {"LimiterSmoothReguler below knee", [] { return vx::LimiterSmoothReguler(0.5f, 0.8f); },
         0.5f},
        {"LimiterSmoothReguler bend", [] { return vx::LimiterSmoothReguler(1.0f, 0.8f); },
         1 - 0.04f / 0.8f},
        {"LimiterSmoothReguler limit", [] { return vx::LimiterSmoothReguler(1.3f, 0.8f); }, 1.0f},
        {"LimiterSmooth scaled", [] { return vx::LimiterSmooth(10, 8, 10); },
         10 * (1 - 0.04f / 0.8f)},
        {"SqrtSin 0", [] { return vx::SqrtSin(0); }, 0.0f},
        {"SqrtSin quarter", [] { return vx::SqrtSin(0.25f); }, 1.0f},
        {"SqrtSin three quarters", [] { return vx::SqrtSin(0.75f); }, -1.0f},
        {"SawWave 0", [] { return vx::SawWave(0); }, 1.0f},
        {"SawWave 0.25", [] { return vx::SawWave(0.25f); }, 0.75f},
        {"SawWave -0.25", [] { return vx::SawWave(-0.25f); }, 0.25f},
        {"SawWave -1", [] { return vx::SawWave(-1); }, 0.0f},
        {"RevSawWave -1", [] { return vx::RevSawWave(-1); }, 1.0f},
        {"RevSawWave 0", [] { return vx::RevSawWave(0); }, 0.0f},
        {"RevSawWave 1.25", [] { return vx::RevSawWave(1.25f); }, 0.25f},
    };
    for (ShapeCase const& c : cases) {
        EXPECT_NEAR(c.value(), c.expected, 1e-5f) << c.what;
    }
}

TEST(ShapingFunctions, SineCurvesStepInWholeAngleUnits) {
    // sin(Q(pi/4)) differs from the exact sine: the curve is evaluated at the quantised angle.
    float const exact = std::sin(geo::CAngle::PIF / 4);
    float const quantised = vx::AreaSin(5, 10, 0);
    // Halfway along the curve is pi / 4, which is 8192 angle units, and the match must be exact.
    // One unit is about 0.000096 rad, so the tolerance of 1e-4 on the next line is just over one
    // step.
    EXPECT_EQ(quantised, std::sin(geo::CAngle(8192).Rad()));
    EXPECT_NEAR(quantised, exact, 1e-4f);
}

TEST(InvFreqTable, MatchesTheShippedNoiseAndWrapsNegativePhases) {
    float const* table = vx::InvFreqTbl();
    EXPECT_NEAR(table[0], 0.976356f, 3e-4f);
    EXPECT_NEAR(table[1], 0.900396f, 3e-4f);
    EXPECT_NEAR(table[2], 0.811494f, 3e-4f);
    EXPECT_NEAR(table[512], -0.985242f, 3e-4f);
    EXPECT_NEAR(table[722], -1.5796340f, 3e-4f);
    EXPECT_NEAR(table[986], 1.9787410f, 3e-4f);
    // One extra entry repeats the first, so index 1024 is still readable.
    EXPECT_EQ(table[1024], table[0]);
    // The scaled phase is cut towards zero before it wraps: -0.0005 * 1024 = -0.512 becomes entry
    // 0, while -0.001 * 1024 = -1.024 becomes -1 and wraps to 1023.
    EXPECT_EQ(vx::GetInvFreq(-0.0005f), table[0]);
    EXPECT_EQ(vx::GetInvFreq(-0.001f), table[1023]);
    EXPECT_EQ(vx::GetInvFreq(1.0f + 2.0f / 1024.0f), table[2]);
    // Entries 722 and 986, about -1.58 and 1.98, are rescaled to -1 and 1. The added half entry
    // keeps a small rounding error in the phase from reaching a neighbouring entry.
    EXPECT_NEAR(vx::GetInvFreqNormal(722.5f / 1024.0f), -1.0f, 1e-3f);
    EXPECT_NEAR(vx::GetInvFreqNormal(986.5f / 1024.0f), 1.0f, 1e-3f);
}

// Rates from 20 to 200 are accepted with both ends included, and the return value tells whether
// the rate had to be changed. NaN counts as changed and falls to the lower limit, giving a step of
// 1/20.
TEST(CElapse, StepTimeFollowsTheClampedFrameRate) {
    struct Case {
        float rate;
        float stepTime;
        bool clamped;
    };
    Case const cases[] = {
        {60.0f, 1.0f / 60.0f, false},   {20.0f, 1.0f / 20.0f, false},
        {200.0f, 1.0f / 200.0f, false}, {10.0f, 1.0f / 20.0f, true},
        {500.0f, 1.0f / 200.0f, true},  {std::nanf(""), 1.0f / 20.0f, true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(vx::CElapse::SetFrameRate(c.rate), c.clamped) << c.rate;
        EXPECT_FLOAT_EQ(vx::CElapse::fBasedT, c.stepTime);
        EXPECT_FLOAT_EQ(vx::CElapse::fdT, c.stepTime);
        EXPECT_FLOAT_EQ(vx::CElapse::fInvdT, 1.0f / c.stepTime);
        EXPECT_EQ(vx::CElapse::fMul, 1.0f);
    }
    // The step values are static and would otherwise stay at the NaN case's 1/20 for whatever runs
    // next.
    vx::CElapse::SetFrameRate(60.0f);
}

TEST(SumFile, WriteAndReadKeepTheSameUnsignedByteSum) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // 0xFF and 0x80 would be negative as signed chars. Summed unsigned the bytes give 511; summed
    // signed they would give -1.
    unsigned char const bytes[] = {0xFF, 0x80, 0x01, 0x00, 0x7F};
    unsigned written = 0;
    EXPECT_EQ(vx::Sum_fwrite(bytes, 1, 5, file, &written), 5u);
    EXPECT_EQ(written, 0xFFu + 0x80u + 0x01u + 0x7Fu);
    // Besides returning to the start, a reposition is required by C between writing and reading on
    // one stream.
    std::rewind(file);
    unsigned char back[5] = {};
    unsigned read = 0;
    EXPECT_EQ(vx::Sum_fread(back, 1, 5, file, &read), 5u);
    EXPECT_EQ(read, written);
    std::fclose(file);
}

TEST(SumFile, AShortReadSumsOnlyTheBytesRead) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    unsigned char const bytes[] = {10, 20, 30};
    unsigned ignored = 0;
    vx::Sum_fwrite(bytes, 1, 3, file, &ignored);
    std::rewind(file);
    // The buffer holds stale bytes beyond what the file can give.
    unsigned char buffer[8] = {200, 200, 200, 200, 200, 200, 200, 200};
    // Starting at 5 shows that the sum is added to, not overwritten: 5 + 60 = 65. Counting the
    // five stale bytes as well would add another 1000.
    unsigned sum = 5;
    EXPECT_EQ(vx::Sum_fread(buffer, 1, 8, file, &sum), 3u);
    EXPECT_EQ(sum, 5u + 10u + 20u + 30u);
    std::fclose(file);
}

}  // namespace
