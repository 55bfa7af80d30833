/*
 * Checks the 16-bit angle type, in which 65536 units make a full turn and results wrap into -32768
 * to 32767, and the float truncation helper next to it.
 */
#include "Geo/geoCAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using geo::CAngle;

TEST(CAngle, RadiansTruncateTowardZeroAndWrapToSixteenBits) {
    struct Case {
        float radians;
        int16_t units;
    };
    // One radian is about 10430.4 units, so -0.00005 is about -0.52 units; rounding to nearest
    // would give -1 here.
    Case const cases[] = {
        {0.0f, 0},
        {-0.00005f, 0},                            // less than one unit: truncated to 0
        {CAngle::PIFHALF, 16384},
        {-CAngle::PIFHALF, -16384},
        {3.0f * CAngle::PIF / 2.0f, -16384},       // 49152 wraps
        {CAngle::PIF * 2.0f, 0},                   // a full turn
    };
    for (Case const& c : cases) {
        EXPECT_EQ(CAngle::FromRad(c.radians).Units(), c.units) << c.radians;
    }
}

TEST(CAngle, ArithmeticWrapsModuloAFullTurn) {
    // 40000 - 65536 = -25536, and on the next line -40000 + 65536 = 25536.
    EXPECT_EQ((CAngle(30000) + CAngle(10000)).Units(), -25536);
    EXPECT_EQ((CAngle(-30000) - CAngle(10000)).Units(), 25536);
    // A half turn is 32768 units, one more than int16_t can hold, so it reads as negative.
    EXPECT_EQ(CAngle::aPIF.Units(), -32768);
    EXPECT_EQ(CAngle::aPIFHALF.Units(), 16384);
    EXPECT_FLOAT_EQ(CAngle(16384).Rad(), CAngle::PIFHALF);
}

TEST(TruncToInt32, OutOfRangeAndNotANumberGiveTheMostNegativeInteger) {
    EXPECT_EQ(geo::TruncToInt32(-2.9f), -2);
    EXPECT_EQ(geo::TruncToInt32(2.9f), 2);
    // 3e9 is above 2147483647, where a plain C++ cast is undefined; both signs must give the same
    // minimum.
    EXPECT_EQ(geo::TruncToInt32(3e9f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(geo::TruncToInt32(-3e9f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(geo::TruncToInt32(std::numeric_limits<float>::quiet_NaN()),
              std::numeric_limits<int32_t>::min());
}

}  // namespace
