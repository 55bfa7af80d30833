/*
 * Checks the body's pose on its wheels and the layers of motion added to it: sway, rocking after a
 * hit, road bumps and burn-out. The fixture sets up one body over a plane, and a frame is a
 * PreDrive that sets the pose followed by a PostDrive that fits the wheels to the road. The layer
 * tests build their parts separately and step them for seconds of 60 Hz frames until they settle.
 * Lengths are in millimetres and angles are compared in 16-bit units, 65536 to a turn.
 */
#include "Zevi/vxCBody.h"
#include "Zevi/vxCBody_Sub.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vx;
using geo::CAngle;
using geo::CMatrix;
using geo::CVector3;

// The step handed to each Init, equal to one frame at the rate given to CElapse.
constexpr float DT = 1.0f / 60.0f;

class BodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        CElapse::SetFrameRate(60.0f);
        body.Init(normalBody, normalSus.spring.fBottom, normalSus.spring.fTop, 300.0f, BodySwayAry[0],
                  BodySwayAry[0], DT, 1.0f, 1.0f);
        // 890 mm is the height at which the suspension stroke is zero.
        body.SetFirst(CMatrix(), {0.0f, 890.0f, 0.0f});
    }
    // Places the body at a height above the level road and fits its wheels.
    CVector3 PlaceAt(float height) {
        // The pose has to be set first, since PostDrive_Basic measures the wheels from it. The
        // returned lift is how far the body had to be pushed out of the ground.
        body.PreDrive_Basic(CMatrix(), {0.0f, height, 0.0f});
        return body.PostDrive_Basic(road);
    }

    CBody body;
    CPlain road;  // level, through the origin
};

TEST_F(BodyTest, AtHubHeightEveryWheelTouchesWithoutLiftOrCamber) {
    CVector3 const lift = PlaceAt(890.0f);
    EXPECT_EQ(lift.Length(), 0.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(body.bTouch[i]) << i;
        EXPECT_FLOAT_EQ(body.fHeight[i], 890.0f) << i;
        EXPECT_NEAR(body.vContact[i].y, 0.0f, 1e-3f) << i;
        // Camber 0: the wheel stands straight in the body.
        EXPECT_NEAR(body.mWheel[i].m[1][1], 1.0f, 1e-6f) << i;
    }
    EXPECT_FALSE(body.bAirborne);
    EXPECT_NEAR(body.vDisp[0].x, 730.0f, 0.02f);
    EXPECT_FLOAT_EQ(body.vDisp[0].z, -1230.0f);
    EXPECT_FLOAT_EQ(body.vDisp[3].z, 1170.0f);
}

TEST_F(BodyTest, ABodyBelowItsBottomStopIsLiftedAlongTheGroundNormal) {
    // The bottom stop is at 890 - 105 = 785 mm. The body is placed at 735 mm, so it must come up
    // by 50 mm.
    CVector3 const lift = PlaceAt(890.0f - 105.0f - 50.0f);
    EXPECT_NEAR(lift.y, 50.0f, 1e-3f);
    EXPECT_NEAR(body.vPos.y, 890.0f - 105.0f, 1e-3f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(body.fHeight[i], 890.0f - 105.0f, 1e-3f);

    // On a slope the lift is the depth times Y.n, along n.
    road.vNormal = CVector3(0.0f, 1.0f, 0.2f).Normalized();
    CVector3 const tilted = PlaceAt(600.0f);
    // The normal is (0, 1, 0.2) before scaling, so the road rises by 246 mm at the front wheels,
    // 1230 mm ahead. They are 600 - 246 = 354 mm above it, 431 mm short of the stop, and the lift
    // along the normal is 431 x 0.9806 = 422.6 mm.
    float const yn = road.vNormal.y;
    // Along Y the front wheels sit lowest: 600 - 1230 x (n.z / n.y).
    float const lowest = 600.0f - 1230.0f * road.vNormal.z / yn;
    EXPECT_NEAR(tilted.Length(), (785.0f - lowest) * yn, 0.05f);
    EXPECT_NEAR(tilted.Normalized().z, road.vNormal.z, 1e-5f);
}

TEST_F(BodyTest, WheelsBeyondFullExtensionHangAndLandingLastsUntilAllTouch) {
    // The springs reach down to 955 mm at most, so at 965 mm the wheels hang 10 mm above the road
    // and the heights stop at 955.
    PlaceAt(890.0f + 65.0f + 10.0f);
    EXPECT_TRUE(body.bAirborne);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(body.bTouch[i]);
        EXPECT_FLOAT_EQ(body.fHeight[i], 890.0f + 65.0f);
    }
    // A nose-down landing: the front wheels touch first.
    body.PreDrive_Basic(EulerMatrix(CAngle(-700), CAngle(0), CAngle(0)), {0.0f, 900.0f, 0.0f});
    body.PostDrive_Basic(road);
    EXPECT_FALSE(body.bAirborne);
    EXPECT_TRUE(body.bLanding);
    EXPECT_TRUE(body.bTouch[0]);
    EXPECT_FALSE(body.bTouch[2]);
    PlaceAt(890.0f);
    EXPECT_FALSE(body.bLanding);
}

TEST(WheelSpin, FastWheelsAreShownTurningAtAFractionOfASpoke) {
    // One spoke of a five-spoke wheel is 72 degrees.
    float const period = CAngle::PIF2 / 5.0f;
    auto degrees = [](CAngle a) { return static_cast<float>(a.Units()) * 0.005493164f; };
    // A turn of exactly one spoke per frame would look like a standing wheel, so it is shown as 27
    // degrees. At 0.9 of a spoke the wheel would seem to creep backwards, and it is shown turning
    // back by 27 degrees. The slow turn of 0.3 spokes is shown as it is, 0.3 x 72 = 21.6 degrees.
    EXPECT_NEAR(degrees(CBodyBasic::GetWheelDif(period, period)), 27.0f, 0.01f);
    EXPECT_NEAR(degrees(CBodyBasic::GetWheelDif(0.9f * period, period)), -27.0f, 0.01f);
    EXPECT_NEAR(degrees(CBodyBasic::GetWheelDif(-0.9f * period, period)), 27.0f, 0.01f);
    EXPECT_NEAR(degrees(CBodyBasic::GetWheelDif(0.3f * period, period)), 21.6f, 0.01f);
    EXPECT_NEAR(degrees(CBodyBasic::GetWheelDif(1.5f * period, period)), 36.0f, 0.01f);

    CBody body;
    SBodyData data = normalBody;
    data.nSpork = 5;
    body.Init(data, -105.0f, 65.0f, 300.0f, BodySwayAry[0], BodySwayAry[0], DT, 1.0f, 1.0f);
    body.SetFirst(CMatrix(), {});
    // The second argument turns the front wheels and the third the rear ones. Both are small
    // turns, about 5.5 and 11 degrees, and come through unchanged apart from rounding by one unit.
    body.DriveWheel(CAngle(100), CAngle(1000), CAngle(-2000));
    EXPECT_EQ(body.aSteer.Units(), 100);
    EXPECT_NEAR(body.aSpin[1].Units(), 1000, 1);
    EXPECT_NEAR(body.aSpin[3].Units(), -2000, 1);
}

// Compression is negative here: at the bottom stop of -105 mm the wheel shifts by 65 mm and leans
// by -1492 units, about -8.2 degrees. At full extension both change sign.
TEST(WheelAlignment, SwingArmShiftAndCamberFromTheStroke) {
    struct Case {
        float stroke;
        float shift;
        float shiftTolerance;
        int camber;
        int camberTolerance;
    } const cases[] = {
        {0.0f, 0.0f, 0.02f, 0, 0},
        {-105.0f, 65.0f, 1.0f, -1492, 3},
        {65.0f, -21.0f, 1.0f, 821, 2},
    };
    for (Case const& c : cases) {
        float shift = 0.0f;
        CAngle camber;
        Stroke2WheelAlignment(&shift, &camber, c.stroke);
        EXPECT_NEAR(shift, c.shift, c.shiftTolerance) << c.stroke;
        EXPECT_NEAR(camber.Units(), c.camber, c.camberTolerance) << c.stroke;
    }
    float shift = 0.0f;
    float camberDeg = 0.0f;
    // The same bottom stop in this function's own units: compression is positive and counted in
    // 100 mm, so 1.05 stands for -105 mm, the shift of 0.65 for 65 mm, and the camber is in
    // degrees.
    GetWheelAlignment(&shift, &camberDeg, 1.05f);
    EXPECT_NEAR(shift, 0.65f, 0.01f);
    EXPECT_NEAR(camberDeg, -8.2f, 0.05f);
}

TEST_F(BodyTest, SteadyLateralAccelerationLeansTheBodyToItsLimit) {
    CMatrix const car;
    float const full = 1.0f / BodySwayAry[0].fGain;  // drives the angle to its limit
    // Ten seconds, long enough for the sway to come to rest.
    for (int i = 0; i < 600; ++i) {
        body.PreDrive(car, {0.0f, 890.0f, 0.0f}, road, geo::CVector2(0.0f, full), 0.0f, 0.0f);
        body.PostDrive(road);
    }
    // A push to the +x side rolls the body toward +z by the limit angle (4.5 degrees). The
    // 16-bit angle settles a few units short: steps below one unit are lost.
    float const limitUnits = BodySwayAry[0].fLimit * CAngle::RAD2ANG;
    EXPECT_NEAR(body.roll.euler.aAngle.Units(), limitUnits, 8.0f);
    EXPECT_NEAR(body.pitch.euler.aAngle.Units(), 0, 1);
    EXPECT_NEAR(body.roll.fOut, 1.0f, 0.02f) << "the deviation relative to the limit";
    // The body turns about the outer wheels' edge, so its centre moves sideways.
    EXPECT_GT(std::fabs(body.vPos.x), 10.0f);
}

TEST_F(BodyTest, AirborneSwayKeepsTurningWithLightDamping) {
    // Set by hand because PreDrive goes by the flag as it stands at the start of the frame. The
    // velocity loses only 0.1 x 6 / 60 = 0.01 in that frame, and no spring pulls the angle back.
    body.bAirborne = true;
    body.roll.euler.fVel = 1.0f;
    body.PreDrive(CMatrix(), {0.0f, 890.0f, 0.0f}, road, geo::CVector2(), 0.0f, 0.0f);
    EXPECT_NEAR(body.roll.euler.fVel, 1.0f - 0.1f * 6.0f * DT, 1e-5f);
    EXPECT_GT(body.roll.euler.aAngle.Units(), 0);
}

TEST(HitRocking, APulseSwingsTheRollAndSettlesWithin18Degrees) {
    CElapse::SetFrameRate(60.0f);
    CBodyWrap wrap;
    wrap.Init(normalBody, BodySwayAry[0], BodySwayAry[0], DT, 1.0f, 1.0f);
    wrap.RequestPulse(0.5f, 0.0f);
    int peak = 0;
    for (int i = 0; i < 600; ++i) {
        wrap.PreDrive();
        wrap.PostDrive();
        peak = std::max(peak, std::abs(static_cast<int>(wrap.roll.euler.aAngle.Units())));
    }
    EXPECT_GT(peak, 100);
    // 3276 units are 18 degrees, the limit of the swing.
    EXPECT_LE(peak, 3276);
    EXPECT_NEAR(wrap.roll.euler.aAngle.Units(), 0, 8) << "settled within the 16-bit dead zone";
    EXPECT_EQ(wrap.pitch.euler.aAngle.Units(), 0);

    // The request itself is limited first, to 17 degrees of roll and -13 of pitch. The pitch angle
    // has a tighter limit of its own, so it ends at -12 degrees while the roll reaches the full
    // 17.
    wrap.RequestLift(40.0f, -40.0f);
    EXPECT_FLOAT_EQ(wrap.fRollLift, 17.0f);
    EXPECT_FLOAT_EQ(wrap.fPitchLift, -13.0f);
    for (int i = 0; i < 600; ++i) {
        wrap.RequestLift(40.0f, -40.0f);
        wrap.PostDrive();
    }
    EXPECT_NEAR(wrap.roll.euler.aAngle.Units(), static_cast<int>(17.0f * 182.04443f), 8);
    EXPECT_EQ(wrap.pitch.euler.aAngle.Units(), -2184) << "pitch clamped at -12 degrees";
    // The layer turns about the wheel edge: the pivot point stays where it is.
    CVector3 const pivot(-730.0f, 0.0f, -1230.0f);
    // Rotation alone would carry the pivot away; GetBodyVec adds the layer's offset, which must
    // bring it back to where it started.
    CVector3 const moved = wrap.GetBodyVec(CMatrix(), RotateOnly(wrap.mLayer, pivot));
    EXPECT_NEAR((moved - pivot).Length(), 0.0f, 0.05f);
}

TEST(RoadBumps, EqualBumpsOnlyHeaveAndTheSpringCarriesTheWeight) {
    CElapse::SetFrameRate(60.0f);
    CBodyBump bump;
    bump.Init(normalBody, BodySwayAry[0], BodySwayAry[0], normalSus, 9800.0f, 0.5f, DT, 1.0f, 1.0f);
    float const flat[4] = {0, 0, 0, 0};
    for (int i = 0; i < 60; ++i) {
        bump.PreDrive();
        bump.RequestBump(flat);
        bump.PostDrive();
    }
    // The spring's preload balances the weight, so the body does not sag below zero on a flat
    // road.
    EXPECT_NEAR(bump.bump.heave.fPos, 0.0f, 0.01f) << "at rest on the road";

    float const raised[4] = {50, 50, 50, 50};
    for (int i = 0; i < 300; ++i) {
        bump.PreDrive();
        bump.RequestBump(raised);
        bump.PostDrive();
        // Equal heights have no difference from side to side or front to rear, so both targets
        // stay at zero during the whole rise, not just at its end.
        EXPECT_NEAR(bump.fRollTarget, 0.0f, 1e-4f);
        EXPECT_NEAR(bump.fPitchTarget, 0.0f, 1e-4f);
    }
    EXPECT_NEAR(bump.bump.heave.fPos, 50.0f, 0.5f);
    EXPECT_EQ(bump.roll.euler.aAngle.Units(), 0);
    EXPECT_EQ(bump.pitch.euler.aAngle.Units(), 0);
    CVector3 const v = bump.GetBodyVec(CMatrix(), {1.0f, 2.0f, 3.0f});
    EXPECT_NEAR(v.y, 52.0f, 0.5f);

    float const wild[4] = {1000, -1000, 0, 0};
    bump.RequestBump(wild);
    // Each bump is limited to 350 mm either way when it is requested. The targets are worked out
    // from the limited values in PostDrive, so the roll target is read after that call.
    EXPECT_FLOAT_EQ(bump.fBump[0], 350.0f);
    EXPECT_FLOAT_EQ(bump.fBump[1], -350.0f);
    // A bump under one side gives a roll target.
    bump.PostDrive();
    EXPECT_NE(bump.fRollTarget, 0.0f);
}

TEST(RoadBumps, HeaveSpringStopsAtItsBottomAndSignalsJumps) {
    CElapse::SetFrameRate(60.0f);
    CBump spring;
    spring.Init(normalSus, 9800.0f, 0.5f, DT, 1.0f, 1.0f);
    // Without the stop, one frame at this speed would carry the spring down by 1667 mm. Position
    // and velocity are limited separately, so the spring stays at the stop with a velocity of
    // -3000.
    spring.heave.fVel = -100000.0f;
    spring.Drive(0.0f, false);
    EXPECT_FLOAT_EQ(spring.heave.fPos, -105.0f);
    EXPECT_FLOAT_EQ(spring.heave.fVel, -3000.0f);
    // The input rises by 11 mm here and by 9 mm in the next call, and only the larger rise gives a
    // pulse, even though the car is airborne.
    spring.Drive(11.0f, true);
    EXPECT_TRUE(spring.GetSEPulse());
    EXPECT_FLOAT_EQ(spring.heave.fPos, -105.0f) << "airborne: nothing moves";
    spring.Drive(20.0f, false);
    EXPECT_FALSE(spring.GetSEPulse());
}

TEST(BurnOut, RocksAboutTheFrontAxle) {
    CBodyBurnOut burn;
    burn.Init(normalBody);
    burn.Drive(3.0f, 0.0f, 25.0f);
    CVector3 const frontAxle(0.0f, 0.0f, -1230.0f);
    // The rocking must leave the front axle in place, so the only movement left is the 25 mm given
    // as the third argument, towards the rear.
    CVector3 const moved = burn.GetBodyVec(CMatrix(), RotateOnly(burn.mLayer, frontAxle));
    EXPECT_NEAR(moved.x, 0.0f, 0.01f);
    EXPECT_NEAR(moved.y, 0.0f, 0.01f);
    EXPECT_NEAR(moved.z, -1230.0f + 25.0f, 0.01f);
    burn.SetFirst();
    EXPECT_EQ(burn.vOffset.Length(), 0.0f);
}

TEST(RandomGlobalState, DrawsFollowTheGeneratorAndResetForTests) {
    RandomGlobal::Reset();
    uint32_t x = 100u;
    for (int i = 0; i < 5; ++i) {
        // Unsigned arithmetic wraps at 32 bits as the generator needs. The top 24 bits divided by
        // 2^24 give a value from 0 up to but not including 1, and a float holds them exactly: the
        // first state is 1180356723 and the first draw about 0.2748.
        x = 1664525u * x + 1013904223u;
        EXPECT_FLOAT_EQ(RandomGlobal::Get(), static_cast<float>(x >> 8) / 16777216.0f);
    }
    RandomGlobal::Reset();
    EXPECT_EQ(RandomGlobal::State(), 100u);
}

TEST_F(BodyTest, ScrapeSparksLieBetweenTheTouchingWheels) {
    // The spark position depends on which wheels touch, so the body has to be fitted to the road
    // first. The generator is reset to make the twenty draws the same in every run.
    PlaceAt(890.0f);
    RandomGlobal::Reset();
    for (int i = 0; i < 20; ++i) {
        CVector3 const p = body.GetScratchPos();
        EXPECT_FLOAT_EQ(p.z, 1170.0f) << "the rear wheels touch";
        // The draws spread over 0.6 of the half width, 417 mm to either side of the middle.
        EXPECT_GE(p.x, -695.0f * 0.6f - 0.01f);
        EXPECT_LE(p.x, 695.0f * 0.6f + 0.01f);
    }
}

}  // namespace
