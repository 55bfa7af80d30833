/*
 * Checks the steering curve, the driving aids of a car and the first decision of its pilot,
 * calling them directly instead of running a race. A road test first calls Build for a bend
 * radius, then places the car, overwrites the machine fields that matter and looks at what one aid
 * returns. Lengths are in millimetres and angles are 16-bit units with 65536 to a turn. The grip
 * rate is also reported through the global vx::fRateMuRate, which outlives a test, so a test that
 * depends on it sets it first.
 */
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCMcPilot.h"

#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxRaceCar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vxtest::RaceCar;

TEST(ArrangedSteer, LinearThenMeetsTheLimitWithoutAJump) {
    struct Case {
        float x, k, l, expected;
    };
    // Small inputs follow k * x, so 0.5 at gain 1.1 gives 0.55. Near full input the curve eases
    // in: 0.9 would be 0.99 on the line, but 1 - 3.025 * 0.1 * 0.1 = 0.96975 is expected. With
    // gain 1 there is no easing, and an input of 1 stays 1 even with the limit at 0.995.
    for (Case const c : {Case{0.5f, 1.1f, 1.0f, 0.55f}, Case{-1.0f, 1.1f, 1.0f, -1.0f}, Case{1.0f, 1.1f, 1.0f, 1.0f},
                         Case{0.9f, 1.1f, 1.0f, 1.0f - 3.025f * 0.01f}, Case{0.8f, 1.0f, 1.0f, 0.8f},
                         Case{1.0f, 1.0f, 0.995f, 1.0f}, Case{0.2f, 2.0f, 1.0f, 0.4f}, Case{1.0f, 2.0f, 1.0f, 1.0f},
                         Case{0.5f, 2.0f, 1.0f, 1.0f - 0.5f * 0.25f}}) {
        EXPECT_NEAR(vx::GetArrangedSteer(c.x, c.k, c.l), c.expected, 1e-5f) << c.x << " " << c.k << " " << c.l;
    }
    // Continuous and monotonic over the whole input for the three shapes.
    for (float k : {1.1f, 1.6f, 2.0f, 3.0f}) {
        float last = 0.0f;
        for (int i = 1; i <= 1000; ++i) {
            float const y = vx::GetArrangedSteer(static_cast<float>(i) * 0.001f, k, 1.0f);
            EXPECT_GE(y, last - 1e-6f);
            // The input moves by 0.001, so the linear part rises by 0.001 * k a step; the bound
            // leaves about three times that for the curved part.
            EXPECT_LT(y - last, 0.0031f * k) << "no jump at " << i;
            last = y;
        }
        EXPECT_NEAR(last, 1.0f, 1e-5f);
    }
}

// A test road of a straight and a long bend of the given radius, and a car on it.
class AidRoad : public ::testing::Test {
protected:
    void Build(float radius) {
        // The bend's second value is its turn in radians, length over radius: 400000 / 100000
        // gives 4 rad. It spans 100000 to 500000 along the road, which is why tests place the car
        // at 250000 or 300000 to be inside it.
        area = course.AddArea({{100000.0f, 0.0f}, {400000.0f, 400000.0f / radius}, {100000.0f, 0.0f}}, 5000.0f);
        vxtest::FillPlainTables(*area);
        list[0] = area;
        // The list must be filled before Init, and the car is built last because it takes the
        // processor.
        proc.Init(list);
        car = std::make_unique<RaceCar>(proc);
    }
    vx::CMachine& M() { return *car->machine; }

    vxtest::CTestCourse course;
    vx::SAreaData* area = nullptr;
    // The second entry stays null and ends the list.
    vx::SAreaData const* list[2] = {nullptr, nullptr};
    vx::CAreaProcessorStraight proc;
    // Declared after proc, so the car is destroyed before the processor it was built on.
    std::unique_ptr<RaceCar> car;
};

TEST_F(AidRoad, GripRateOnStraightsCentresAndBends) {
    Build(100000.0f);
    float const half = vxtest::CTestCourse::HALF_WIDTH;
    // On the straight the rate is exactly 1 and the global is left as it was.
    car->Place(area, 30000.0f, 0.3f * half, 0.0f);
    // An arbitrary value that neither branch would produce here, so a write on the straight would
    // show.
    vx::fRateMuRate = 0.25f;
    EXPECT_EQ(M().GetMuRate(M().slit), 1.0f);
    EXPECT_EQ(vx::fRateMuRate, 0.25f);
    // In the 100 m bend: 1 at the centre, 1.2 from 0.3 of the half width on the outside.
    car->Place(area, 300000.0f, 0.0f, 0.0f);
    M().slit.fPX = 0.0f;
    EXPECT_EQ(M().GetMuRate(M().slit), 1.0f);
    EXPECT_EQ(vx::fRateMuRate, 0.0f);
    float best = 0.0f;
    // Trying both sides and keeping the larger rate spares the test from knowing which sign is the
    // outside of the bend.
    for (float side : {-1.0f, 1.0f}) {
        car->Place(area, 300000.0f, side * 0.3f * half, 0.0f);
        M().slit.fPX = side * 0.3f * half;
        float const b = M().GetMuRate(M().slit);
        if (b > best) best = b;
    }
    EXPECT_NEAR(best, 1.2f, 0.01f);
    // The global holds the gain as a share of the largest one: (1.2 - 1) / (1.3 - 1) = 2/3. It is
    // read after the +1 side, the last one called.
    EXPECT_NEAR(vx::fRateMuRate, 2.0f / 3.0f, 0.03f);
}

TEST_F(AidRoad, GripRateIsCappedInTightBends) {
    Build(40000.0f);
    float const half = vxtest::CTestCourse::HALF_WIDTH;
    float best = 0.0f;
    for (float side : {-1.0f, 1.0f}) {
        car->Place(area, 250000.0f, side * 0.5f * half, 0.0f);
        best = std::max(best, M().GetMuRate(M().slit));
    }
    EXPECT_FLOAT_EQ(best, 1.3f);
    EXPECT_FLOAT_EQ(vx::fRateMuRate, 1.0f);
}

TEST_F(AidRoad, AntiStallPushesForwardOnlyWhileSlidingBelowItsSpeed) {
    Build(100000.0f);
    car->Place(area, 30000.0f, 0.0f, 0.0f);
    // The grip tests leave this global above zero, so it is reset before the forces are compared.
    vx::fRateMuRate = 0.0f;
    geo::CAngle const slide = geo::CAngle::FromRad(0.3f);
    EXPECT_EQ(M().AntiStallForce(geo::CAngle(0), 1.0f, 5000.0f, 20000.0f).z, 0.0f);
    geo::CVector2 const f = M().AntiStallForce(slide, 1.0f, 5000.0f, 20000.0f);
    EXPECT_LT(f.z, 0.0f) << "forward along the nose";
    EXPECT_EQ(f.x, 0.0f);
    EXPECT_EQ(M().AntiStallForce(-slide, 1.0f, 5000.0f, 20000.0f).z, f.z) << "either side of the slide";
    EXPECT_EQ(M().AntiStallForce(slide, 1.0f, 5000.0f, 111111.11f).z, 0.0f) << "from the fade-out speed on";
}

TEST_F(AidRoad, SidePushOnlyNearTheEdgesAndOnlyWhileMoving) {
    Build(100000.0f);
    car->Place(area, 30000.0f, 0.0f, 0.0f);
    M().fSpeedRate65 = 1.0f;
    // Speed without an edge, then an edge without speed, must each give nothing; only both
    // together push.
    EXPECT_EQ(M().RoadSidePush().Length(), 0.0f);
    car->Place(area, 30000.0f, 7000.0f, 0.0f);
    M().fSpeedRate65 = 0.0f;
    EXPECT_EQ(M().RoadSidePush().Length(), 0.0f) << "at rest";
    M().fSpeedRate65 = 1.0f;
    geo::CVector3 const p = M().RoadSidePush();
    EXPECT_NEAR(p.Length(), 2300.0f, 1.0f);
    // The test road runs along +z with PX growing towards -x: the push points back to +x.
    EXPECT_GT(p.x, 0.0f);
}

TEST_F(AidRoad, AntiReverseTurnsABackwardCarAndLeavesAForwardOne) {
    Build(100000.0f);
    car->Place(area, 30000.0f, 0.0f, 0.0f);
    EXPECT_EQ(M().AntiReverse(), 0.0f);
    M().aHeading = M().aHeading + geo::CAngle::Wrap(static_cast<int32_t>(30.0f * 182.04445f));
    EXPECT_EQ(M().AntiReverse(), 0.0f) << "within 42 degrees";
    // Adds to the 30 degrees already turned, so the nose is now 170 degrees off. The factor
    // 182.04445 is 65536 / 360, units per degree.
    M().aHeading = M().aHeading + geo::CAngle::Wrap(static_cast<int32_t>(140.0f * 182.04445f));
    // The result is a turn for one time step, a rate of about 225 degrees per second times fdT;
    // its sign depends on the side, hence fabs.
    EXPECT_NEAR(std::fabs(M().AntiReverse()), 3.9250002f * vx::CElapse::fdT, 1e-6f);
}

TEST_F(AidRoad, RoadDirectOnlyOnWideRoadsAndPastTwoDegrees) {
    Build(300000.0f);
    car->Place(area, 30000.0f, 0.0f, 0.0f);
    M().fSpeedRate65 = 1.0f;
    M().fRatedSpeed = 0.0f;  // the nose's heading counts
    M().aHeading = M().aHeading + geo::CAngle::Wrap(static_cast<int32_t>(1.5f * 182.04445f));
    EXPECT_EQ(M().RoadDirect(1e8f), 0.0f) << "under 2 degrees";
    M().aHeading = M().aHeading + geo::CAngle::Wrap(static_cast<int32_t>(12.0f * 182.04445f));
    // The heading is now 1.5 + 12 = 13.5 degrees off, and the correction is about 15 degrees per
    // second times fdT. The argument is the road's radius, here so large that the road counts as
    // straight.
    EXPECT_NEAR(std::fabs(M().RoadDirect(1e8f)), 0.26166669f * vx::CElapse::fdT, 1e-6f);
    EXPECT_EQ(M().RoadDirect(350000.0f), 0.0f) << "a road of 350 m radius";
}

TEST_F(AidRoad, PilotAimsAtTheCourseHeadingOffsetByTwelveDegrees) {
    Build(100000.0f);
    car->Place(area, 30000.0f, 0.0f, 0.0f);
    vx::CMcPilot pilot;
    // SetFirst comes before the target is set by hand, so its starting values cannot replace the
    // 5000 used below.
    pilot.SetFirst(M());
    EXPECT_EQ(pilot.nGear, 2);
    EXPECT_EQ(pilot.fTargetSpeed, 27777.777f);
    // The first drive sees no lateral rates: with the target 5 m to one side and both edges far,
    // the aim is the course heading turned 12 degrees: the steer is 0.05 x 12 = 0.6.
    pilot.fTargetPX = 5000.0f;
    pilot.Drive(M());
    EXPECT_NEAR(std::fabs(pilot.fSteer), 0.6f, 0.01f);
    EXPECT_EQ(pilot.fAccel, 1.0f) << "well below the target speed";
    EXPECT_EQ(pilot.fBrake, 0.0f);
}

}  // namespace
