/*
 * Checks the fixed-step integrators, the camera shake and the camera sway against values worked
 * out by hand. For the integrators, Set takes the time step, a rate that scales it, a factor on
 * the position change and a multiplier from force to acceleration, and Drive then advances one
 * step. The Geo variants receive the current velocity with each Drive and yield a step, while the
 * Helio ones accumulate velocity and position themselves. The limiters are called after Drive and
 * correct its results. Note that a CVector2 is built as (z, x).
 */
#include "Zevi/vxCCamEff.h"
#include "Zevi/vxCEuler.h"
#include "Geo/vxShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vx;
using geo::CAngle;
using geo::CVector2;

TEST(Integrators, ConstantForceFromRestFollowsTheTrapezoidRuleExactly) {
    CEulerHelio1D body;
    body.Set(0.01f, 2.0f, 1.0f, 0.5f);  // h = 0.02 s
    // Fifty steps of 0.02 s give v = 5 and x = 5 * 1 / 2 = 2.5. Moving by the new velocity alone
    // would give 2.55, outside the tolerance.
    for (int i = 0; i < 50; ++i) body.Drive(10.0f);  // a = 5, t = 1 s
    EXPECT_NEAR(body.fVel, 5.0f, 1e-4f);
    EXPECT_NEAR(body.fPos, 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(body.fAcc, 5.0f);

    CEulerGeo2D planar;
    planar.Set(0.02f, 1.0f, 1.0f, 1.0f);
    planar.Drive(CVector2(3.0f, 4.0f), CVector2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(planar.fSpeed, 5.0f);
    EXPECT_FLOAT_EQ(planar.vStep.z, 0.06f);
    EXPECT_FLOAT_EQ(planar.vStep.x, 0.08f);
}

TEST(Integrators, FactorScalesOnlyThePositionAndRateZeroFreezes) {
    CEulerGeo1D geo1;
    geo1.Set(0.1f, 1.0f, 0.0f, 1.0f);
    // The velocity becomes 2 + 10 * 0.1 = 3, but the zero factor suppresses the step.
    geo1.Drive(2.0f, 10.0f);
    EXPECT_FLOAT_EQ(geo1.fVel, 3.0f);
    EXPECT_EQ(geo1.fStep, 0.0f);

    CEulerHelio2D helio;
    helio.Set(0.1f, 0.0f, 1.0f, 1.0f);
    helio.vVel = CVector2(1.0f, 1.0f);
    helio.Drive(CVector2(100.0f, 100.0f));
    EXPECT_FLOAT_EQ(helio.vVel.z, 1.0f);
    EXPECT_EQ(helio.vPos.z, 0.0f);

    CEulerGeoAngle yaw;
    yaw.Set(0.1f, 1.0f, 1.0f, 1.0f);
    yaw.fVel = 2.0f;
    yaw.Drive(0.0f);
    EXPECT_FLOAT_EQ(yaw.fStep, 0.2f);
    yaw.fVel = 50.0f;
    yaw.fStep = 5.0f;
    // The step is cut along with the velocity: 10 * 0.1 = 1.
    yaw.RotLimiter(10.0f);
    EXPECT_FLOAT_EQ(yaw.fVel, 10.0f);
    EXPECT_FLOAT_EQ(yaw.fStep, 1.0f);
}

TEST(Integrators, LimitSpeedOnlyActsAboveTheLimit) {
    CEulerGeo2D planar;
    planar.Set(0.1f, 1.0f, 1.0f, 1.0f);
    planar.Drive(CVector2(30000.0f, 40000.0f), CVector2(1.0f, 0.0f));
    float const speed = planar.fSpeed;
    planar.LimitSpeed(speed + 1.0f);
    EXPECT_FLOAT_EQ(planar.vAcc.z, 1.0f) << "nothing changes below the limit";
    EXPECT_FLOAT_EQ(planar.fSpeed, speed);
    // Clamping rescales the velocity vector to the limit and clears the acceleration, which the
    // call below the limit left at 1.
    planar.LimitSpeed(13888.889f);
    EXPECT_FLOAT_EQ(planar.fSpeed, 13888.889f);
    EXPECT_NEAR(planar.vVel.Length(), 13888.889f, 0.01f);
    EXPECT_EQ(planar.vAcc.z, 0.0f);

    CEulerHelio2D helio;
    helio.Set(0.1f, 1.0f, 1.0f, 1.0f);
    helio.Drive(CVector2(0.0f, 100.0f));
    helio.LimitSpeed(5.0f);
    EXPECT_FLOAT_EQ(helio.vVel.x, 5.0f);
}

TEST(Integrators, HelioAngleWrapsAndItsLimitsClamp) {
    CEulerHelioAngle angle;
    angle.Set(0.01f, 1.0f, 1.0f, 1.0f);
    angle.aAngle = CAngle(32700);
    // 0.01 rad is about 104 units, so 32700 + 104 = 32804 passes 32767 and becomes -32732.
    angle.fVel = 1.0f;  // 104 units per step
    angle.Drive(0.0f);
    EXPECT_LT(angle.aAngle.Units(), 0) << "passed 32767 and wrapped";
    // With one argument the limit is symmetric, so the wrapped negative angle is clamped to
    // -10012.
    angle.LimitTh(CAngle(10012));
    EXPECT_EQ(angle.aAngle.Units(), -10012);
    angle.LimitTh(CAngle(-500), CAngle(800));
    EXPECT_EQ(angle.aAngle.Units(), -500);

    angle.fVel = 3.0f;
    angle.Drive(0.0f);
    CAngle const step = angle.LimitdTh(1.0f);
    EXPECT_FLOAT_EQ(angle.fVel, 1.0f);
    EXPECT_EQ(step.Units(), geo::TruncToInt32(0.01f * 10430.378f));
}

TEST(CameraShake, AWeakerRequestNeverInterruptsAStrongerShake) {
    CCamEff shake;
    shake.SetFirst();
    shake.Request(1.0f, 0.2f, 0.9f, 30.0f, 10.0f);
    shake.Drive();
    // The first step advances the phase by 30 degrees, or 5461 units, so the output is 1.0 * sin
    // squared = 0.25. The amplitude decays to 0.9 after the output is taken.
    EXPECT_NEAR(shake.fOutA, std::pow(std::sin(CAngle(5461).Rad()), 2.0f), 1e-5f);
    EXPECT_NEAR(shake.fAmpA, 0.9f, 1e-6f);
    shake.Request(0.5f, 0.1f, 0.5f, 10.0f, 32.0f);
    EXPECT_NEAR(shake.fAmpA, 0.9f, 1e-6f) << "ignored";
    // A's 0.5 is still below 0.9, but B's 0.5 beats the 0.2 it was first given, and one larger
    // amplitude is enough to restart both.
    shake.Request(0.5f, 0.5f, 0.5f, 10.0f, 32.0f);
    EXPECT_FLOAT_EQ(shake.fAmpB, 0.5f) << "the second amplitude is larger: restarted";
    EXPECT_EQ(shake.aPhaseA.Units(), 0);
    for (int i = 0; i < 60; ++i) shake.Drive();
    EXPECT_LT(shake.fOutA + shake.fOutB, 1e-10f) << "decayed";
}

TEST(CameraSway, AmplitudeStepsWithSpeed) {
    CCamSway::SData const data = {{77777.77f, 68611.11f, 55555.55f}, {1.5f, 1.0f, 0.45f}, 5e-06f};
    CCamSway sway;
    sway.Init(data);
    sway.Drive(1000.0f, 50000.0f);
    EXPECT_EQ(sway.fOutA, 0.0f);
    EXPECT_EQ(sway.fOutB, 0.0f);
    sway.Drive(1000.0f, 80000.0f);
    // The argument is 1000 * 5e-06 = 0.005, with B offset by 0.33. The last call uses 0.005 again,
    // so it follows the first parameter and does not accumulate over calls.
    EXPECT_FLOAT_EQ(sway.fOutA, 1.5f * GetInvFreq(0.005f));
    EXPECT_FLOAT_EQ(sway.fOutB, 1.5f * GetInvFreq(0.335f));
    // 60000 lies between the thresholds 55555.55 and 68611.11, which selects the lowest amplitude,
    // 0.45.
    sway.Drive(1000.0f, 60000.0f);
    EXPECT_FLOAT_EQ(sway.fOutA, 0.45f * GetInvFreq(0.005f));
}

}  // namespace
