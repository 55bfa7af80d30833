/*
 * Checks the arithmetic beneath the mixer: angles, the view matrix, decibel and pitch conversions,
 * the random generator, the sums that make up a voice's level and pitch, and the microphone table.
 * Most of the calls depend only on their arguments. The random functions are the exception, as
 * they draw from a global generator that the tests seed first, and the calculator object also
 * remembers its last random pitch. Expected values are worked out by hand or by replaying the same
 * seed.
 */
#include "zvSound2/common/CzvSound2Calc.h"
#include "zvSound2/common/CzvSound2Mic.h"
#include "zvSound2/common/zvSound2Common.h"
#include "zvSound2/common/zvSound2Level.h"
#include "zvSound2/common/zvSound2Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The first range runs from 0 up to but not including 360, the second from just above -180 to 180,
// so -180 itself turns into 180. For example, 190 stays 190 in the first and becomes 190 - 360 =
// -170 in the second.
TEST(AngleMath, NormalisesIntoTheirRanges) {
    struct Case {
        float in, out360, out180;
    };
    for (Case c : {Case{-30.0f, 330.0f, -30.0f}, Case{360.0f, 0.0f, 0.0f}, Case{725.5f, 5.5f, 5.5f},
                   Case{-0.5f, 359.5f, -0.5f}, Case{190.0f, 190.0f, -170.0f}, Case{180.0f, 180.0f, 180.0f},
                   Case{-180.0f, 180.0f, 180.0f}}) {
        EXPECT_FLOAT_EQ(_zvSound2GetAngle360(c.in), c.out360) << c.in;
        EXPECT_FLOAT_EQ(_zvSound2GetAngle180(c.in), c.out180) << c.in;
    }
}

TEST(VectorMath, LookAtIsRightHandedWithZBehindTheViewer) {
    // A viewer at the origin looking along -z with y up leaves points as they are, so the results
    // can be read straight from the inputs.
    zvVECTOR3 const eye{0, 0, 0}, at{0, 0, -1}, up{0, 1, 0};
    zvMATRIX const m = _zvSound2ViewLookAt(&eye, &at, &up);
    zvVECTOR3 const ahead{1, 0, -1}, behind{0, 0, 5};
    zvVECTOR4 out;
    _zvSound2Vector3Transform(&out, &ahead, &m);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    EXPECT_FLOAT_EQ(out.z, -1.0f);
    EXPECT_FLOAT_EQ(out.w, 1.0f);
    _zvSound2Vector3Transform(&out, &behind, &m);
    EXPECT_FLOAT_EQ(out.z, 5.0f);

    // Up parallel to the view direction has no frame: the matrix holds NaN.
    zvVECTOR3 const badUp{0, 0, 1};
    zvMATRIX const bad = _zvSound2ViewLookAt(&eye, &at, &badUp);
    // The cross product of parallel vectors is zero and has no direction, which turns the axis
    // into NaN. A caller can detect that with this check, which also accepts a null pointer and
    // answers 0.
    EXPECT_EQ(_zvSound2Vector4IsNaN(&bad.v[0]), 1);
    EXPECT_EQ(_zvSound2Vector3IsNaN(nullptr), 0);
}

TEST(LevelMath, ConversionsUseTheZeroLevelAsSilence) {
    EXPECT_FLOAT_EQ(_zvSound2DecibelsToVolumePlain(-90.0f), 0.0f);
    EXPECT_NEAR(_zvSound2DecibelsToVolumePlain(0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(_zvSound2DecibelsToVolumePlain(-6.0f), 0.501f, 1e-3f);
    EXPECT_FLOAT_EQ(_zvSound2VolumeToDecibelsPlain(0.0f), -90.0f);
    EXPECT_NEAR(_zvSound2VolumeToDecibelsPlain(0.5f), -6.0206f, 1e-3f);
    // Adding two sources adds their power, so two equal ones gain about 3 dB: -10 and -10 give
    // -6.99. A source at or below the zero level adds nothing, and the other is returned
    // unchanged.
    EXPECT_NEAR(_zvSound2AddDecibelsPlain(-10.0f, -10.0f), -6.99f, 0.01f);
    EXPECT_FLOAT_EQ(_zvSound2AddDecibelsPlain(-90.0f, -12.0f), -12.0f);
    EXPECT_FLOAT_EQ(_zvSound2AddDecibelsPlain(-12.0f, -95.0f), -12.0f);
    EXPECT_NEAR(_zvSound2CentToPitchRate(1200.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(_zvSound2PitchRateToCent(0.5f), -1200.0f, 0.01f);
    EXPECT_NEAR(_zvSound2PitchRateToOctave(4.0f), 2.0f, 1e-5f);
    EXPECT_EQ(_zvSound2Abs(-7), 7);
    EXPECT_FLOAT_EQ(_zvSound2Fabsf(-2.5f), 2.5f);
}

// From seed 0 the first state is 12345, whose bits from 16 up are zero, so the first number is 0.
// The second state is computed in unsigned arithmetic, where overflow wraps by definition, and
// fifteen of its bits are returned, hence the maximum of 32767.
TEST(RandomGenerator, IsTheMiddlewaresOwnCongruentialSequence) {
    _zvSound2Srand(0);
    EXPECT_EQ(_zvSound2Rand(), 0);
    uint32_t const second = 12345u * 110515245u + 12345u;
    EXPECT_EQ(_zvSound2Rand(), static_cast<int32_t>((second >> 16) & 0x7FFF));
    EXPECT_EQ(_zvSound2GetRandMax(), 32767);
}

// A voice's pitch adds its base, program, bus chain and 3-D pitch: sums beyond the range of int are
// held at its ends instead of wrapping round to the other sign.
TEST(Calc, PitchSumsBeyondTheRangeOfIntAreHeldAtItsEnds) {
    CzvSound2Calc const calc;
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    constexpr int32_t MIN = std::numeric_limits<int32_t>::min();
    struct stCase {
        int32_t base, program, bus, pitch3D;
        float adjust;
        int32_t pitch;
    };
    // An adjust value of -1 gives the plain sum. From 0 up it scales everything but the base: 10 +
    // (20 + 30 + 40) x 0.5 = 55.
    for (stCase const c : {stCase{100, 50, MAX, 0, -1.0f, MAX}, stCase{MAX, 1, 0, 0, -1.0f, MAX},
                           stCase{-100, -50, MIN, -1, -1.0f, MIN}, stCase{0, MAX, MAX, MAX, 1.0f, MAX},
                           stCase{0, MIN, MIN, 0, 2.0f, MIN}, stCase{MAX, MIN, 0, 0, -1.0f, -1},
                           stCase{10, 20, 30, 40, 0.5f, 55}}) {
        EXPECT_EQ(calc.GetPitch(c.base, c.program, c.bus, c.pitch3D, c.adjust), c.pitch)
            << c.base << " + " << c.program << " + " << c.bus << " + " << c.pitch3D << " x " << c.adjust;
    }
}

TEST(Calc, SumsAndEnvelopes) {
    CzvSound2Calc const calc;
    // The first three levels add up to -10, above the limit of -20, so the offset of -5 is
    // applied. In the next case they reach -34, already below the limit, and the offset is left
    // out.
    EXPECT_FLOAT_EQ(calc.GetVol(-6, -3, -1, -5, -20), -15.0f);  // above the limit: offset added
    EXPECT_FLOAT_EQ(calc.GetVol(-30, -3, -1, -5, -20), -34.0f);
    EXPECT_EQ(calc.GetPitch(100, 0, 0, 0, -1.0f), 100);
    EXPECT_EQ(calc.GetPitch(100, 50, 20, 30, -1.0f), 200);
    EXPECT_EQ(calc.GetPitch(100, 50, 20, 30, 0.0f), 100);
    EXPECT_EQ(calc.GetPitch(100, 50, 20, 30, 0.5f), 150);
    EXPECT_FLOAT_EQ(calc.GetPan(10, 20, -5), 25.0f);
    // The attack rises with elapsed over total time and the release falls in the same way, both
    // held between 0 and 1. A total time of 0 gives the end value at once instead of dividing by
    // zero.
    EXPECT_FLOAT_EQ(calc.GetEnvelopeAr(100, 150), 1.0f);
    EXPECT_FLOAT_EQ(calc.GetEnvelopeAr(100, 25), 0.25f);
    EXPECT_FLOAT_EQ(calc.GetEnvelopeAr(0, 25), 1.0f);
    EXPECT_FLOAT_EQ(calc.GetEnvelopeRr(100, 25), 0.75f);
    EXPECT_FLOAT_EQ(calc.GetEnvelopeRr(100, 150), 0.0f);
    EXPECT_FLOAT_EQ(calc.GetEnvelopeRr(0, 0), 0.0f);
}

// Seeding twice with the same value makes the raw draw visible before the calculator makes its own
// from the same number. A draw equal to the last returned value is halved, and that halved value
// is what the next draw is compared with.
TEST(Calc, RandomPitchNeverRepeatsTheSameOffsetTwiceInARow) {
    CzvSound2Calc calc;
    int previous = 0;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        _zvSound2Srand(seed);
        int const raw = CzvSound2Calc::_getRandInt32(50, 0);
        ASSERT_GE(raw, 1);
        ASSERT_LE(raw, 50);
        _zvSound2Srand(seed);
        int const drawn = calc._getRandPitch(50, 0);
        EXPECT_EQ(drawn, raw == previous ? raw / 2 : raw);
        previous = drawn;
    }
    // Forcing a repeat: the same seed twice halves the second draw.
    _zvSound2Srand(7);
    int const first = calc._getRandPitch(50, 0);
    _zvSound2Srand(7);
    EXPECT_EQ(calc._getRandPitch(50, 0), first / 2);
    EXPECT_LE(CzvSound2Calc::_getRandInt32(-10, 0), -1);
    EXPECT_EQ(CzvSound2Calc::_getRandInt32(0, 1), 0);
}

// The sign of the random range sets its direction, so the volume falls between -9 and -6. The
// distance could reach 5.9 but is limited to 1.
TEST(Calc, BaseValuesTakeTheirRandomRangeAndLimits) {
    CzvSound2Calc calc;
    ZVS_SOUND2_BANK_VOICE_INFO voice{};
    voice.sheet.fVol = -6.0f;
    voice.sheet.fRandVol = -3.0f;  // sign of the range: 0..-3
    voice.sheet.fSpDist = 0.9f;
    voice.sheet.fRandSpDist = 5.0f;
    voice.sheet.nPitch = 100;
    for (uint32_t seed = 1; seed < 50; ++seed) {
        _zvSound2Srand(seed);
        float const vol = calc.GetBaseVol(voice);
        EXPECT_LE(vol, -6.0f);
        EXPECT_GE(vol, -9.0f);
        float const distance = calc.GetBaseSpeakerDistance(voice);
        EXPECT_GE(distance, 0.9f);
        EXPECT_LE(distance, 1.0f);
    }
    EXPECT_EQ(calc.GetBasePitch(voice), 100);  // no random range
    // With the flag set and a range of 10, the pitch may move by up to 10 from its base of 100,
    // and the test accepts either direction.
    voice.attr.nRandFlag = 1;
    voice.sheet.nRandPitch = 10;
    int const pitch = calc.GetBasePitch(voice);
    EXPECT_GE(std::abs(pitch - 100), 0);
    EXPECT_LE(std::abs(pitch - 100), 10);
}

// Seven entries cover 0 to 180 degrees, and the sign of the direction does not matter. 45 lies
// midway between -2 and -4, so -3 plus the offset of 1.5 gives -1.5. At 180 the last entry is used
// as it stands, with none after it to blend with.
TEST(Mic, InterpolatesBetweenThirtyDegreeSteps) {
    float const table[7] = {0.0f, -2.0f, -4.0f, -6.0f, -8.0f, -10.0f, -20.0f};
    CzvSound2Mic const mic;
    float level = 0.0f;
    struct Case {
        float direction, expected;
    };
    for (Case c : {Case{45.0f, -3.0f + 1.5f}, Case{-45.0f, -3.0f + 1.5f}, Case{180.0f, -20.0f + 1.5f},
                   Case{-180.0f, -20.0f + 1.5f}, Case{0.0f, 1.5f}, Case{165.0f, -15.0f + 1.5f}}) {
        ASSERT_EQ(mic.GetDecibelFromTable(c.direction, table, 1.5f, &level), ZVD_SOUND2_OK);
        EXPECT_FLOAT_EQ(level, c.expected) << c.direction;
    }
    EXPECT_EQ(mic.GetDecibelFromTable(0.0f, nullptr, 0.0f, &level), ZVD_SOUND2_NG);
    EXPECT_EQ(mic.GetDecibelFromTable(0.0f, table, 0.0f, nullptr), ZVD_SOUND2_NG);
    // Both points share the same x, so there is no slope to compute, and the second point's value
    // is returned instead of dividing by zero.
    EXPECT_FLOAT_EQ(CzvSound2Mic::_interpolateLinear(5.0f, 3.0f, 1.0f, 3.0f, 9.0f), 9.0f);
}

}  // namespace
