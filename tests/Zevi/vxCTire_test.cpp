/*
 * Checks the numeric behaviour of the driving model's parts: lookup tables, tire, suspension,
 * ground contact, steering, brakes, pace weights and tire dimensions. Tests feed chosen inputs and
 * compare the results with worked values, or with relations such as sign, slope ratio and strict
 * ordering where the exact curve matters less. Parts that are set up with Init get their data
 * there before they are queried. The suspension and brake switch also keep state between calls, so
 * the order of calls in their tests is part of what is checked.
 */
#include "Zevi/vxCBrake.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCHandling.h"
#include "Zevi/vxCPaceMaker.h"
#include "Zevi/vxCSettingCommon.h"
#include "Zevi/vxCSus.h"
#include "Zevi/vxCTable.h"
#include "Zevi/vxCTire.h"
#include "Zevi/vxCTouch.h"
#include "Zevi/vxSTireDimension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace vx;
using geo::CAngle;

// Angles are held in units of 65536 to a full turn, and 182.04445 is 65536 / 360. Deg(90)
// therefore gives 16384, the quarter turn that other tests write directly as CAngle(16384).
CAngle Deg(float degrees) {
    return CAngle::Wrap(geo::TruncToInt32(degrees * 182.04445f));
}

TEST(Table, LookupsInterpolateExtrapolateAndHold) {
    float const values[] = {0.0f, 10.0f, 30.0f};
    // The count is the number of segments, one less than the number of values. Position 0.75
    // scales to 1.5, halfway from 10 to 30, which gives 20. Outside 0 to 1, Get continues the end
    // segment: 1.5 scales to 3, one step past the last value, so 30 + 20 = 50. GetCut holds the
    // end value instead.
    STableData const table = {2, values};
    EXPECT_FLOAT_EQ(CTable::Get(table, 0.25f), 5.0f);
    EXPECT_FLOAT_EQ(CTable::Get(table, 0.75f), 20.0f);
    EXPECT_FLOAT_EQ(CTable::Get(table, -0.5f), -10.0f);
    EXPECT_FLOAT_EQ(CTable::Get(table, 1.5f), 50.0f);
    EXPECT_FLOAT_EQ(CTable::GetCut(table, 1.5f), 30.0f);
    EXPECT_FLOAT_EQ(CTable::GetCut(table, -3.0f), 0.0f);
    EXPECT_FLOAT_EQ(CTable::GetCut(table, 0.75f), 20.0f);

    // The first segment of the held lookup is not interpolated.
    STableData const& power = testCounterPowerTable;
    // Interpolating from 0 towards 0.137699 would give about 0.088 here. The result stays 0 until
    // the position reaches 1/32, where it jumps to the stored value.
    EXPECT_FLOAT_EQ(CTable::GetCut(power, 0.02f), 0.0f);
    EXPECT_FLOAT_EQ(CTable::GetCut(power, 1.0f / 32.0f), 0.137699f);
    EXPECT_FLOAT_EQ(CTable::GetCut(power, 1.5f), 1.0f);
    EXPECT_NEAR(CTable::Get(normalBodyAttTable, 0.5f), 0.637280f, 1e-6f);
}

TEST(Table, WedgeClampsToTheRangeOfItsValuesOverTheMagnitude) {
    SWedgeData const falling = {1.2f, 19444.4f, 0.9f, 66666.7f};
    EXPECT_FLOAT_EQ(Wedge(falling, 0.0f), 1.2f);
    // The sign of the input is dropped, so a large negative speed lands on the far end value 0.9
    // rather than on the near one.
    EXPECT_FLOAT_EQ(Wedge(falling, -1e6f), 0.9f);
    EXPECT_NEAR(Wedge(falling, (19444.4f + 66666.7f) / 2), 1.05f, 1e-5f);
}

class TireTest : public ::testing::Test {
protected:
    void SetUp() override { tire.Init(TireAry); }
    CTire tire;
};

TEST_F(TireTest, SlipOfLockedAndRestingWheels) {
    // Slip is the ground speed minus the wheel speed, over the larger magnitude, measured along
    // the direction of travel: (20000 - 10000) / 20000 = 0.5. Reversing both signs flips
    // nDirection and leaves the slip's sign alone, so a locked wheel has slip 1 both ways. In the
    // last case the raw slip of -1 is halved because the wheel and ground speeds are low, although
    // the speed argument is 20000.
    struct Case {
        float wheel;
        float ground;
        float slip;
        int direction;
    } const cases[] = {
        {0.0f, 20000.0f, 1.0f, 1},     // locked, rolling forward
        {0.0f, -20000.0f, 1.0f, 0},    // locked, rolling backward
        {0.0f, 0.0f, 0.0f, 1},         // at rest
        {20000.0f, 10000.0f, -0.5f, 1},  // spinning
        {10000.0f, 20000.0f, 0.5f, 1},   // dragging
        {-10000.0f, -10000.0f, 0.0f, 0}, // rolling backward freely
        {750.0f, 0.0f, -0.5f, 1},        // spin fades below the low-speed limit
    };
    for (Case const& c : cases) {
        STireInput const in = tire.GetTireInput(CAngle(0), 20000.0f, c.wheel, c.ground, 1.0f);
        EXPECT_FLOAT_EQ(in.fSlip, c.slip) << c.wheel << " " << c.ground;
        EXPECT_EQ(in.nDirection, c.direction) << c.wheel << " " << c.ground;
    }
}

TEST_F(TireTest, SlipAngleFoldsIntoPlusMinusNinetyAndFadesAtLowSpeed) {
    // 21845 units is about 120 degrees and folds to 10923, about 60 degrees, with its sign kept.
    // Exactly 16384 stays unfolded.
    EXPECT_EQ(tire.GetTireInput(CAngle(21845), 20000, 1, 1, 1).aAngle.Units(), 32768 - 21845);
    EXPECT_EQ(tire.GetTireInput(CAngle(-21845), 20000, 1, 1, 1).aAngle.Units(), -32768 + 21845);
    EXPECT_EQ(tire.GetTireInput(CAngle(16384), 20000, 1, 1, 1).aAngle.Units(), 16384);
    // The angle fades with the second argument: 750 halves 8000 to 4000.
    EXPECT_EQ(tire.GetTireInput(CAngle(8000), 750, 1, 1, 1).aAngle.Units(), 4000);
}

TEST_F(TireTest, LateralForceSaturatesWithSlipAngleAndOpposesIt) {
    // The braces hold angle, direction, slip and load. With a load of 1 the result is force per
    // unit of load.
    auto lateral = [this](float degrees) {
        return tire.GetForce({Deg(degrees), 1, 0.0f, 1.0f}).x;
    };
    // Negative zero compares equal to zero, so an ordinary comparison could not tell the sign;
    // signbit can.
    EXPECT_TRUE(std::signbit(lateral(0.0f))) << "zero angle gives -0";
    EXPECT_GT(lateral(-5.0f), 0.0f);
    EXPECT_NEAR(lateral(-45.0f), 1.833f, 1e-3f);
    EXPECT_NEAR(lateral(-90.0f), 1.833f * 1.1f, 1e-3f);  // extrapolated end point
    // Steep at first, flat once saturated.
    float const early = lateral(-3.6f) - lateral(0.0f);
    // Both differences span 3.6 degrees, so they compare directly as slopes without a division.
    float const late = lateral(-67.5f) - lateral(-63.9f);
    EXPECT_GT(early, 5.0f * late);
}

TEST_F(TireTest, LongitudinalForceFollowsTheSlipCurveAndFallsWithAngle) {
    auto longitudinal = [this](float slip, float degrees = 0.0f) {
        return tire.GetForce({Deg(degrees), 1, slip, 1.0f}).z;
    };
    EXPECT_FLOAT_EQ(longitudinal(0.0f), 0.0f);
    // The force is the slip curve's value times a factor for the angle, which is 0.989744 at zero
    // angle and 0.097436 at 90 degrees.
    EXPECT_NEAR(longitudinal(0.117949f), 1.35f * 0.989744f, 1e-5f);
    EXPECT_NEAR(longitudinal(1.0f), 1.5f * 0.989744f, 1e-5f);
    // The two equal numbers play different parts: one is the curve's value at slip -1, the other
    // the zero-angle factor.
    EXPECT_NEAR(longitudinal(-1.0f), -0.989744f * 0.989744f, 1e-5f);
    // Past the peak the curve saturates: a tenth of the slope it had before.
    float const before = (longitudinal(0.1f) - longitudinal(0.0f)) / 0.1f;
    float const after = (longitudinal(0.9f) - longitudinal(0.2f)) / 0.7f;
    EXPECT_LT(after, 0.1f * before);
    EXPECT_NEAR(longitudinal(0.5f, -90.0f), longitudinal(0.5f) * 0.097436f / 0.989744f, 1e-5f);
    // A wheel turning backward pushes the other way; the load scales the force.
    EXPECT_FLOAT_EQ(tire.GetForce({CAngle(0), 0, 0.5f, 1.0f}).z, -longitudinal(0.5f));
    EXPECT_FLOAT_EQ(tire.GetForce({CAngle(0), 1, 0.5f, 4900.0f}).z, 4900.0f * longitudinal(0.5f));
    EXPECT_FLOAT_EQ(tire.GetForce({CAngle(0), 1, 0.5f, 4900.0f}).y, 4900.0f);
}

TEST_F(TireTest, AxisSearchAndSoundLevels) {
    STireDiver const& slip = TireAry.longitudinal.slip;
    // A value below the axis still gives 1 rather than 0, so the entry before the returned index
    // exists.
    EXPECT_EQ(tire.GetTargetCur(slip, -2.0f), 1);
    EXPECT_EQ(tire.GetTargetCur(slip, 0.05f), 3);
    EXPECT_EQ(tire.GetTargetCur(slip, 5.0f), 4);
    EXPECT_FLOAT_EQ(tire.GetSoundSlip(0.05f), 0.0f);
    // Sound depends on the size of the slip, so a spinning wheel at -1 is as loud as a locked one.
    // Small slips and angles stay silent.
    EXPECT_FLOAT_EQ(tire.GetSoundSlip(-1.0f), 1.0f);
    EXPECT_GT(tire.GetSoundAngle(Deg(30.0f)), 0.0f);
    EXPECT_FLOAT_EQ(tire.GetSoundAngle(Deg(5.0f)), 0.0f);
}

TEST(Suspension, AtRestItCarriesTheCarsWeightAtZeroStroke) {
    float const weight = 0.5f * 9800.0f;
    for (SSusData const* data : {&normalSus, &hardSus}) {
        CSus sus;
        sus.Init(*data);
        // The arguments are stroke and stroke speed; negative means compression for both. The
        // allowed error is 0.1 percent, 4.9 on a weight of 4900.
        EXPECT_NEAR(sus.GetForce(0.0f, 0.0f), weight, weight * 0.001f);
        // Compressed it pushes harder, extended less.
        EXPECT_GT(sus.GetForce(-30.0f, 0.0f), weight);
        EXPECT_LT(sus.GetForce(30.0f, 0.0f), weight);
    }
}

TEST(Suspension, StopsDampersAndTheOneWayForce) {
    CSus sus;
    sus.Init(normalSus);
    // Past full extension the force is 0 even though the fast compression speed would make the
    // damper push.
    EXPECT_EQ(sus.GetForce(66.0f, -3000.0f), 0.0f) << "beyond full extension";
    float const atBottom = sus.GetForce(-105.0f, 0.0f);
    EXPECT_FLOAT_EQ(sus.GetForce(-200.0f, 0.0f), atBottom);
    EXPECT_TRUE(sus.bBottom);
    // Called for its effect on the flags: each call moves the bottoming state of the call before
    // into bBottomPrev, so this one must directly follow the call at -200.
    sus.GetForce(0.0f, 0.0f);
    EXPECT_FALSE(sus.bBottom);
    EXPECT_TRUE(sus.bBottomPrev);
    // Compression adds the compression damper; a fast rebound would pull, which gives 0.
    EXPECT_NEAR(sus.GetForce(0.0f, -93.75f) - sus.GetForce(0.0f, 0.0f), 200.908f, 0.01f);
    EXPECT_EQ(sus.GetForce(60.0f, 3000.0f), 0.0f);

    CDumper damper;
    damper.Init(normalSus.compression, normalSus.rebound);
    EXPECT_FLOAT_EQ(damper.GetForce(-5000.0f), 1430.38f);
    // Damper force opposes the motion, so rebound is negative. Speeds beyond the table hold its
    // end value.
    EXPECT_FLOAT_EQ(damper.GetForce(5000.0f), -3694.58f);
    EXPECT_FLOAT_EQ(damper.GetTableForce(normalSus.rebound, -1.0f), 0.0f);
    // Half the speed of an entry gives half its force, 344.21, as this segment is interpolated
    // from 0.
    EXPECT_NEAR(damper.GetTableForce(normalSus.rebound, 93.75f / 2), 688.42f / 2, 0.01f);

    CSpring spring;
    spring.Init(normalSus.spring);
    EXPECT_EQ(spring.GetForce(70.0f), 0.0f);
    EXPECT_TRUE(spring.bOver);
}

// SetPlain needs no base class for its road, just this one query, which makes the ground easy to
// replace in a test. Height is the same everywhere; bank height and kind depend on the side of x =
// 0.
struct FlatRoad {
    float fHeight = 0.0f;
    STouchInfo GetTouchInfo_OfNeighbor(geo::CVector2 const& point) const {
        return {fHeight, point.x > 0.0f ? 20.0f : 0.0f, point.x > 0.0f ? 2 : 0};
    }
};

TEST(Touch, LevelGroundGivesAnUpNormalAndTheWheelCentre) {
    CTouch touch;
    touch.Init();
    FlatRoad road{120.0f};
    geo::CMatrix pose;
    touch.SetPlain(pose, {1000.0f, 500.0f, 2000.0f}, normalBody, road);
    EXPECT_NEAR(touch.vNormal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(touch.vNormal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(touch.vNormal.z, 0.0f, 1e-6f);
    // The centre lies between the axles (1230 ahead, 1170 behind) at road height.
    EXPECT_NEAR(touch.vCentre.x, 1000.0f, 1e-3f);
    EXPECT_NEAR(touch.vCentre.y, 120.0f, 1e-3f);
    // Forward is negative z. The axles stand at 770 and 3170, and their midpoint is 1970, 30 ahead
    // of the body position.
    EXPECT_NEAR(touch.vCentre.z, 2000.0f - 30.0f, 1e-3f);
    EXPECT_EQ(touch.nAirborne, 0);
    EXPECT_EQ(touch.nBankKindMax, 2);
    EXPECT_FLOAT_EQ(touch.fBankHeight[1], 20.0f);
    EXPECT_FLOAT_EQ(touch.vWheel[0].x, 1000.0f - 730.0f);
    EXPECT_FLOAT_EQ(touch.vWheel[0].z, 2000.0f - 1230.0f);
}

TEST(Handling, YawFollowsTheSteerTargetWithASlipDependentRate) {
    CHandling handling;
    handling.Init(testCounterDrift, testCounterPower, testCounterBraking, testMoment, testSteer);
    // Below 150 mm/s there is no steering, only damping of the yaw rate.
    float const moment0 = CHandling::GetMoment(testMoment, CAngle(0));
    // The second argument is the current yaw rate. The result is -18 x 0.5 = -9, and the steer
    // input of 1 has no effect.
    EXPECT_FLOAT_EQ(handling.GetN2(1.0f, 0.5f, CAngle(0), 100.0f, 0, 0, 0, 0, 0), -moment0 * 0.5f);
    EXPECT_FLOAT_EQ(moment0, 18.0f);
    EXPECT_FLOAT_EQ(CHandling::GetMoment(testMoment, CAngle(16384)), 24.0f);
    // Full steering from 6150 mm/s: the target is steer x gain x speed wedge.
    float const target = 0.3f * 1.0466667f * 1.2f;
    // The result is the moment times the gap between target and current yaw rate: 18 x 0.3768 =
    // 6.7824. Once the yaw rate equals the target, the next check gets 0.
    EXPECT_NEAR(handling.GetN2(0.3f, 0.0f, CAngle(0), 10000.0f, 0, 0, 0, 0, 0), moment0 * target, 1e-4f);
    EXPECT_NEAR(handling.GetN2(0.3f, target, CAngle(0), 10000.0f, 0, 0, 0, 0, 0), 0.0f, 1e-5f);
    // A slip angle beyond 90 degrees folds back.
    EXPECT_FLOAT_EQ(CHandling::FoldedAngle(CAngle(24576)), 0.5f);
    EXPECT_FLOAT_EQ(CHandling::FoldedAngle(CAngle(-24576)), -0.5f);
    EXPECT_FLOAT_EQ(CHandling::GetCounterPowerRate(testCounterPower, CAngle(-16384), 1.0f), -0.2f);
    EXPECT_FLOAT_EQ(CHandling::GetCounterDriftRate(testCounterDrift, 2.0f, 60000.0f), 2.0f);
    EXPECT_FLOAT_EQ(CHandling::GetCounterDriftRate(testCounterDrift, 2.0f, 40000.0f), 0.0f);
}

TEST(Handling, YawLimitBridgesUnclamped) {
    SYawLimit const other = {0, 0, 0, 0, 10};
    // A factor of 2 runs past the other limit: 13888.9 + 2 x (0 - 13888.9) = -13888.9. A clamp to
    // 1 would give 0.
    SYawLimit const b = YawLimit_Metro.Bridge(other, 2.0f);
    EXPECT_FLOAT_EQ(b.fSpeedFloor, -13888.9f);
    EXPECT_FLOAT_EQ(b.fUnused, 20.0f);
}

TEST(Brake, DecelerationCurveMeetsItsEndsExactly) {
    CBrake brake;
    for (SBrakeData const& row : Brake_Ary) {
        brake.Init(row);
        EXPECT_FLOAT_EQ(brake.GetG(row.fSpeedLo), row.fGLo);
        EXPECT_FLOAT_EQ(brake.GetG(0.0f), row.fGLo);
        EXPECT_FLOAT_EQ(brake.GetG(row.fSpeedHi), row.fGHi);
        EXPECT_FLOAT_EQ(brake.GetG(1e7f), row.fGHi);
        float const mid = brake.GetG((row.fSpeedLo + row.fSpeedHi) / 2);
        // The strict comparisons need every row to have fGHi above fGLo; a flat row would fail
        // here.
        EXPECT_GT(mid, row.fGLo);
        EXPECT_LT(mid, row.fGHi);
    }
}

TEST(Brake, SwitchRampsFromAThirdToFullInEightTenths) {
    CElapse::SetFrameRate(60.0f);
    CBrakeSw sw;
    sw.Reset();
    sw.Drive(true);
    EXPECT_NEAR(sw.fRate, 0.33f, 0.01f);
    // With the first call this makes 48 frames, 0.8 seconds at 60 per second. A change of frame
    // rate needs a new count.
    for (int i = 0; i < 47; ++i) sw.Drive(true);
    EXPECT_FLOAT_EQ(sw.fRate, 1.0f);
    // Release drops rate and time to 0 in one call, so the next press starts the ramp again.
    sw.Drive(false);
    EXPECT_EQ(sw.fRate, 0.0f);
    EXPECT_EQ(sw.fTime, 0.0f);
}

TEST(PaceMaker, WeightsMixTheSpeedColumnsAndSumToOne) {
    // Weights may be negative as long as they sum to 1: 24, 24 gives 1 + 1 - 1. Swapping 10 and 5
    // moves the -0.5 from column 4 to column 3, so the argument order matters.
    struct Case {
        int a;
        int b;
        std::vector<float> w;
    } const cases[] = {
        {24, 24, {1, 1, -1, 0, 0, 0}},
        {0, 0, {0, 0, 0, 0, 0, 1}},
        {10, 5, {0, 0, 1, 0, -0.5f, 0.5f}},
        {5, 10, {0, 0, 1, -0.5f, 0, 0.5f}},
        {17, 10, {0.5f, 0, 0.5f, 0, 0, 0}},
    };
    for (Case const& c : cases) {
        CPaceMaker pace;
        pace.Init(c.a, c.b);
        float sum = 0.0f;
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(pace.fWeight[i], c.w[i]) << c.a << "," << c.b << " column " << i;
            sum += pace.fWeight[i];
        }
        EXPECT_FLOAT_EQ(sum, 1.0f);
    }
    CPaceMaker rival;
    // Float arguments select a different Init. Here 0.8 is split evenly over columns 0 and 1, and
    // the remaining 0.2 goes to column 5.
    rival.Init(0.8f, 0.0f);
    EXPECT_FLOAT_EQ(rival.fWeight[0], 0.4f);
    EXPECT_FLOAT_EQ(rival.fWeight[1], 0.4f);
    EXPECT_FLOAT_EQ(rival.fWeight[5], 0.2f);
}

TEST(TireDimension, ScalesTheCarTypeAndChecksEveryBound) {
    SConfigCarType base;
    base.eCarId = enGameCarId_FordGT;
    float const front[] = {8.0f, 3.3f, 14.0f};
    float const rear[] = {7.9f, 3.3f, -13.0f};
    std::copy(front, front + 3, base.fFront);
    std::copy(rear, rear + 3, base.fRear);
    base.nSpork = 5;
    STireDimension const good(base);
    EXPECT_FALSE(good.IsInvalid());
    // Dimensions are scaled by 100 into millimetres, so 8.0 becomes 800.
    EXPECT_FLOAT_EQ(good.vFront.x, 800.0f);
    EXPECT_FLOAT_EQ(good.vRear.z, -1300.0f);

    // The array entries are half track, hub height and axle position. Limits differ in whether
    // they include their end: a spork of 100, a height of 3000 and a half track of 400 pass, while
    // a height of exactly 100 fails.
    struct Case {
        char const* what;
        void (*change)(SConfigCarType&);
        bool invalid;
    } const cases[] = {
        {"spork 0", [](SConfigCarType& c) { c.nSpork = 0; }, true},
        {"spork 101", [](SConfigCarType& c) { c.nSpork = 101; }, true},
        {"spork 100", [](SConfigCarType& c) { c.nSpork = 100; }, false},
        {"rear axle ahead", [](SConfigCarType& c) { c.fRear[2] = 10.0f; }, true},
        {"hub height exactly 100 mm", [](SConfigCarType& c) { c.fFront[1] = 1.0f; }, true},
        {"hub height 3000 mm", [](SConfigCarType& c) { c.fRear[1] = 30.0f; }, false},
        {"half track 400 mm", [](SConfigCarType& c) { c.fFront[0] = 4.0f; }, false},
        {"half track 399 mm", [](SConfigCarType& c) { c.fFront[0] = 3.99f; }, true},
        {"axle 3001 mm", [](SConfigCarType& c) { c.fFront[2] = 30.01f; }, true},
    };
    for (Case const& c : cases) {
        // Each case changes a fresh copy of the valid car, so a rejection comes from that one
        // change.
        SConfigCarType car = base;
        c.change(car);
        EXPECT_EQ(STireDimension(car).IsInvalid(), c.invalid) << c.what;
    }
}

}  // namespace
