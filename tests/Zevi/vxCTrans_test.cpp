#include "Zevi/vxCTrans.h"
#include "Zevi/vxCTurbo.h"
#include "Zevi/vxCElapse.h"

#include "Zevi/StraightLineCar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace vx;
using vxtest::StraightLineCar;

constexpr float KMH = 27777.777f / 100.0f;  // mm/s per km/h

// Car speed at a fraction of the maximum rpm in a gear of the 4-speed box.
float SpeedAt(float fraction, float ratio) {
    return fraction * 10000.0f / 60.0f * 6.2831853f * 300.0f / (7.11f * ratio);
}

TEST(Drivetrain, AutomaticShiftSpeedsFollowTheEngineData) {
    StraightLineCar car;
    CTransmission const& t = car.trans;
    float const ratios[] = {2.5f, 1.135f, 0.825f, 0.7f};
    float const up[] = {13432, 29587, 40704};
    float const down[] = {10377, 27365, 38482};
    for (int g = 1; g <= 3; ++g) {
        EXPECT_NEAR(t.fUpSpeed[g], up[g - 1], 1.0f) << g;
        EXPECT_NEAR(t.fUpSpeed[g], SpeedAt(0.76f, ratios[g - 1]), 0.5f) << g;
        EXPECT_NEAR(t.fDownSpeed[g + 1], down[g - 1], 1.0f) << g + 1;
    }
    EXPECT_GT(t.fUpSpeed[4], 1e8f);   // top gear never shifts up
    EXPECT_LT(t.fDownSpeed[1], -1e8f); // first gear never shifts down
    EXPECT_NEAR(t.GetTopSpeed(), 47973.0f, 1.0f);
    EXPECT_EQ(t.SearchGearPos(0.0f), 1);
    EXPECT_EQ(t.SearchGearPos(20000.0f), 2);
    EXPECT_EQ(t.SearchGearPos(1e9f), 4);
}

TEST(Drivetrain, FlatRoadRunUpShiftsThroughEveryGearAtItsShiftSpeed) {
    StraightLineCar car;
    std::vector<float> shiftSpeeds;
    std::vector<int> gears{car.trans.nGear};
    while (car.fTime < 40.0f) {
        float const before = car.fSpeed;
        car.Step(1.0f, 0.0f);
        if (car.trans.nGear != gears.back()) {
            gears.push_back(car.trans.nGear);
            shiftSpeeds.push_back(before);
            // A shift opens the clutch: no throttle until the engine meets the wheel again.
            EXPECT_EQ(car.trans.nState, CTransmission::STATE_SLIP);
        }
    }
    ASSERT_EQ(gears, (std::vector<int>{1, 2, 3, 4}));
    float const ratios[] = {2.5f, 1.135f, 0.825f};
    for (int g = 0; g < 3; ++g) {
        // The box shifts on the first step that starts above the shift speed; one step adds well
        // under 300 mm/s.
        EXPECT_GT(shiftSpeeds[g], SpeedAt(0.76f, ratios[g]) - 1.0f) << "gear " << g + 1;
        EXPECT_LT(shiftSpeeds[g], SpeedAt(0.76f, ratios[g]) + 300.0f) << "gear " << g + 1;
    }
    EXPECT_EQ(car.trans.nState, CTransmission::STATE_ENGAGED);
}

TEST(Drivetrain, TopSpeedOnTheFlatSettlesWherePowerEqualsDrag) {
    StraightLineCar car;
    while (car.fTime < 150.0f) {
        car.Step(1.0f, 0.0f);
    }
    float const settled = car.fSpeed;
    for (int i = 0; i < 300; ++i) {
        car.Step(1.0f, 0.0f);
    }
    EXPECT_NEAR(car.fSpeed, settled, settled * 0.002f) << "still accelerating";
    EXPECT_EQ(car.trans.nGear, 4);
    // The tire pushes exactly what the drag takes away.
    EXPECT_NEAR(car.fTireForce, car.Drag(car.fSpeed), car.Drag(car.fSpeed) * 0.01f);
    // And the engine's torque through the gears is what the tire needs.
    CEngine engine = car.trans.engine;
    engine.bLimiter = false;
    float const wheelTorque = engine.GetTorque(1.0f) * car.trans.GetGearRatio();
    EXPECT_NEAR(wheelTorque, car.fTireForce * 300.0f, car.fTireForce * 300.0f * 0.02f);
    EXPECT_GT(car.fSpeed, 170.0f * KMH);
    EXPECT_LT(car.fSpeed, 230.0f * KMH);
}

// Distance to stop from a speed under the brake curve and drag alone, by small steps.
float ImpliedStopDistance(StraightLineCar const& car, float speed) {
    float distance = 0.0f;
    float const dt = 1e-4f;
    double v = speed;
    while (v > 0.0) {
        double const decel = (car.Weight() * car.brake.GetG(static_cast<float>(v)) + car.Drag(static_cast<float>(v))) /
                             car.set->body.fMass;
        distance += static_cast<float>(v * dt);
        v -= decel * dt;
    }
    return distance;
}

TEST(Drivetrain, BrakingFrom100KmhStopsWithinTheBrakeDataDistance) {
    float const start = 100.0f * KMH;
    StraightLineCar car;
    car.trans.SetFirst(start);
    car.fSpeed = start;
    while (car.fSpeed > 0.0f && car.fTime < 20.0f) {
        car.Step(0.0f, 1.0f);
        EXPECT_GE(car.trans.wheel.fSpeed, 0.0f) << "the brake never drives the wheel backwards";
    }
    EXPECT_LT(car.fTime, 20.0f);
    float const implied = ImpliedStopDistance(car, start);
    // Brake row 2 holds 0.45 g up to 130 km/h; with drag that is under the 87.5 m of the brake
    // alone. The engine in gear only shortens it.
    EXPECT_LT(implied, 87500.0f);
    EXPECT_GT(implied, 60000.0f);
    EXPECT_LT(car.fDistance, implied);
    // No shorter than a locked tire's grip (1.5 g) and the drag at the start speed allow.
    float const maxDecel = 1.5f * 9800.0f + car.Drag(start) / car.set->body.fMass;
    EXPECT_GT(car.fDistance, start * start / (2.0f * maxDecel));
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSetting::Init();
        engine.pData = &EngineData;
    }
    static float RadPerSec(float rpm) { return rpm / RAD_PER_SEC_TO_RPM; }
    CEngine engine;
};

TEST_F(EngineTest, TorqueFollowsTheCurveAndFrictionBrakesAtZeroThrottle) {
    engine.fSpeed = RadPerSec(5000.0f);  // curve point 8
    float const friction = engine.fSpeed * 56.152f + 4900.0f;
    EXPECT_NEAR(engine.GetTorque(1.0f), 0.917241f * 132240.0f, 1.0f);
    EXPECT_NEAR(engine.GetTorque(0.0f), -friction, 0.5f);
    EXPECT_NEAR(engine.GetTorque(0.5f), 0.5f * 0.917241f * 132240.0f - 0.5f * friction, 1.0f);
    engine.fSpeed = RadPerSec(5312.5f);  // halfway between points 8 and 9
    EXPECT_NEAR(engine.GetTorque(1.0f), 0.5f * (0.917241f + 0.958621f) * 132240.0f, 2.0f);
    EXPECT_NEAR(engine.GetRevRate(), 0.53125f, 1e-5f);
}

TEST_F(EngineTest, RevLimiterCutsAbove99PercentAndReleasesBelow96AndAHalf) {
    engine.fSpeed = RadPerSec(9950.0f);
    float const friction = engine.fSpeed * 56.152f + 4900.0f;
    EXPECT_NEAR(engine.GetTorque(1.0f), -friction, 1.0f);
    EXPECT_TRUE(engine.bLimiter);
    engine.fSpeed = RadPerSec(9700.0f);
    EXPECT_LT(engine.GetTorque(1.0f), 0.0f) << "still cut at 0.97";
    engine.fSpeed = RadPerSec(9600.0f);
    EXPECT_GT(engine.GetTorque(1.0f), 0.0f);
    EXPECT_FALSE(engine.bLimiter);
}

TEST(Wheel, BrakeHoldsAWheelAtRestAndNeverReversesIt) {
    SWheelData const data = {300.0f, 3000.0f};
    CWheel wheel;
    wheel.pData = &data;
    wheel.fdT = 1.0f / 60.0f;
    wheel.Drive(3000.0f, 1000.0f, 10.0f, 0.0f);  // brake torque 3000 > drive 1000
    EXPECT_EQ(wheel.fSpeed, 0.0f);
    EXPECT_EQ(wheel.aAngle.Units(), 0);

    wheel.fSpeed = 1.0f;
    wheel.Drive(3000.0f, 0.0f, 10000.0f, 0.0f);  // would cross zero
    EXPECT_EQ(wheel.fSpeed, 0.0f);

    wheel.fSpeed = 10.0f;
    wheel.Drive(3000.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(wheel.aAngle.Units(), static_cast<int>(10.0f / 60.0f * 10430.378f));
}

class GearboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        CElapse::SetFrameRate(60.0f);
        trans.Init(EngineData, normalWheel, GearBox_Ary[0], true, 1.0f / 60.0f);
    }
    CTransmission trans;
};

TEST_F(GearboxTest, AutomaticRuleShiftsOnlyAcrossItsSpeeds) {
    struct Case {
        int gear;
        float speed;
        int expected;
    } const cases[] = {
        {2, 10377.0f - 2.0f, 1},   // just below down[2]
        {2, 20000.0f, 2},          // between down[2] and up[2]
        {3, 27365.0f + 2.0f, 3},   // just above down[3]
        {1, 0.0f, 1},              // first never shifts down
        {4, 1e9f, 4},              // top never shifts up
        {1, 13433.0f, 2},          // above up[1]
        {0, 5000.0f, 1},           // neutral is raised to first
    };
    for (Case const& c : cases) {
        trans.nGear = c.gear;
        trans.ATShift(c.speed, false);
        EXPECT_EQ(trans.nGear, c.expected) << "from " << c.gear << " at " << c.speed;
    }
    trans.ATShift(100.0f, true);
    EXPECT_EQ(trans.nGear, -1);
    EXPECT_FLOAT_EQ(trans.GetGearRatio(), -2.5f * 7.11f);
}

TEST_F(GearboxTest, GearChangesMoveTheClutchState) {
    trans.bAutomatic = false;
    trans.SetFirst(35000.0f);
    ASSERT_EQ(trans.nGear, 3);
    trans.Drive(0.0f, 0.0f, 1.0f, 4, 35000.0f, false);
    EXPECT_EQ(trans.nState, CTransmission::STATE_SLIP);
    // Slipping: the engine falls toward the wheel with zero throttle until the speeds cross.
    int steps = 0;
    while (trans.nState == CTransmission::STATE_SLIP && steps < 600) {
        trans.Drive(0.0f, 0.0f, 1.0f, 4, 35000.0f, false);
        ++steps;
    }
    EXPECT_EQ(trans.nState, CTransmission::STATE_ENGAGED);
    EXPECT_GT(steps, 1);
    trans.Drive(0.0f, 0.0f, 0.0f, 0, 35000.0f, false);
    EXPECT_EQ(trans.nState, CTransmission::STATE_OPEN);
    trans.Drive(0.0f, 0.0f, 0.0f, 9, 35000.0f, false);
    EXPECT_EQ(trans.nGear, 4) << "a manual gear above the count is the count";

    trans.TransOff();
    trans.Drive(0.0f, 0.0f, 0.0f, 2, 35000.0f, false);
    EXPECT_EQ(trans.nState, CTransmission::STATE_OFF) << "drive off ignores gear changes";
    trans.TransOn();
    EXPECT_EQ(trans.nState, CTransmission::STATE_SLIP);
}

TEST_F(GearboxTest, BrakedWheelAtRestStopsTheEngagedEngine) {
    trans.SetFirst(0.0f);
    trans.Drive(0.0f, 100000.0f, 0.3f, 1, 0.0f, false);
    EXPECT_EQ(trans.wheel.fSpeed, 0.0f);
    EXPECT_EQ(trans.engine.fSpeed, 0.0f);
}

TEST(Turbo, BoostBuildsAndFallsOnItsTimeConstant) {
    CTurbo turbo;
    turbo.Init(7);  // clamped to the strongest row
    EXPECT_EQ(turbo.pRow, CTurbo::fBoostTbl[3]);
    for (int n = 1; n <= 10; ++n) {
        turbo.Drive(1.0f, 1.0f, false);
        EXPECT_NEAR(turbo.fBoost, 1.5f * (1.0f - std::pow(0.7f, n)), 1e-4f) << n;
    }
    bool blewOff = false;
    float const top = turbo.fBoost;
    for (int n = 1; n <= 30; ++n) {
        turbo.Drive(1.0f, 0.0f, false);
        // Lift-off: the target drops to the row's first value, -0.5.
        EXPECT_NEAR(turbo.fBoost, -0.5f + (top + 0.5f) * std::pow(0.7f, n), 1e-4f) << n;
        blewOff = blewOff || turbo.bBlowOff;
    }
    EXPECT_TRUE(blewOff);
    EXPECT_FALSE(turbo.bBlowOff) << "off again once the boost is below 0";
}

TEST(Turbo, UpshiftHoldsSixTenthsOfTheThrottleForNineSteps) {
    CTurbo turbo;
    turbo.Init(2);
    CTurbo reference = turbo;
    turbo.Drive(1.0f, 1.0f, true);
    reference.Drive(1.0f, 0.6f, false);
    EXPECT_FLOAT_EQ(turbo.fBoost, reference.fBoost);
    for (int n = 2; n <= 9; ++n) {
        turbo.Drive(1.0f, 0.2f, false);
        reference.Drive(1.0f, 0.6f, false);
        EXPECT_FLOAT_EQ(turbo.fBoost, reference.fBoost) << n;
    }
    turbo.Drive(1.0f, 0.2f, false);
    reference.Drive(1.0f, 0.2f, false);
    EXPECT_FLOAT_EQ(turbo.fBoost, reference.fBoost);
    EXPECT_EQ(CTurbo::LevelOfTurboValue(0), 0);
    EXPECT_EQ(CTurbo::LevelOfTurboValue(3), 1);
    EXPECT_EQ(CTurbo::LevelOfTurboValue(6), 2);
    EXPECT_EQ(CTurbo::LevelOfTurboValue(7), 3);
}

TEST(AfterFire, OneShotTwelveStepsAfterALiftOffAndNoneUntilTheTimerRunsOut) {
    CFire fire;
    fire.Init();
    for (int i = 0; i < 10; ++i) {
        fire.Drive(0.9f, 1.0f, false);
        EXPECT_FALSE(fire.GetFire());
    }
    std::vector<int> shots;
    for (int step = 0; step < 80; ++step) {
        // Lift off at step 0, then blip the throttle again at step 20 while the timer runs.
        float const throttle = step >= 20 && step < 30 ? 1.0f : 0.0f;
        fire.Drive(0.9f, throttle, false);
        if (fire.GetFire()) shots.push_back(step);
    }
    // The blip's lift-off at step 30 re-arms only after the first timer ran out at step 38.
    EXPECT_EQ(shots, (std::vector<int>{12}));
}

TEST(AfterFire, ARevDropFiresNineStepsLater) {
    CFire fire;
    fire.Init();
    for (int i = 0; i < 10; ++i) fire.Drive(0.95f, 0.0f, false);
    int shotAt = -1;
    for (int step = 0; step < 20; ++step) {
        fire.Drive(0.3f, 0.0f, false);
        if (fire.GetFire()) shotAt = step;
    }
    EXPECT_EQ(shotAt, 9);
}

}  // namespace
