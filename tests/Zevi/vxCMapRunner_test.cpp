/*
 * Steers a map runner along the Chicago course with stick and button input and checks its
 * position, heading, markers and display output. The fixture sets up the areas, then the loop,
 * then the runner, and places it at 50 m; each step needs the one before it. Drive advances the
 * runner by one step and also its counter, which selects the marker to be displayed.
 */
#include "Zevi/vxCMapRunner.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vx::CMapRunner;

class MapRunner : public ::testing::Test {
protected:
    void SetUp() override {
        vx::Init_AllArea();
        loop.Init(vx::StageAry[vx::EStage_Chicago].pAreaList);
        runner.Init(loop);
        runner.SetFirst(vx::Area_FromAreaId(vx::EAreaId_Chicago), 50000.0f, 0.0f);
    }
    vx::CAreaProcessorLoop loop;
    CMapRunner runner;
};

TEST_F(MapRunner, StartsOnTheCourseWithItsMarkersSpreadAcrossTheRoad) {
    EXPECT_EQ(runner.nCnt, 0);
    EXPECT_FLOAT_EQ(runner.fOdo, 50000.0f);
    // The runner faces against the road's own angle: 32768 units are half a turn.
    EXPECT_EQ(runner.aHeading.Units(), geo::CAngle::Wrap(runner.slit.aPhi.Units() + 32768).Units());
    float const offsets[4] = {-8100.0f, -2700.0f, 2700.0f, 8100.0f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(runner.fMarkerOfs[i], offsets[i]);
}

TEST_F(MapRunner, TheStickMovesItAlongByTheCubeOfItsDeflection) {
    struct Case {
        float forward;
        // Pushing the stick to the negative side moves forward, by 3500 mm times the cube: 0.5
        // cubed is 0.125, giving 437.5 mm.
        float moved;
    } const cases[] = {{-1.0f, 3500.0f}, {-0.5f, 437.5f}, {0.5f, -437.5f}, {0.0f, 0.0f}};
    for (Case const& c : cases) {
        // The runner carries on from where the last case left it, so the difference is compared
        // and not the odometer.
        float const before = runner.fOdo;
        CMapRunner::SInput input;
        input.fForward = c.forward;
        runner.Drive(input);
        EXPECT_FLOAT_EQ(runner.fOdo - before, c.moved) << c.forward;
        EXPECT_NEAR(runner.slit.fOdo, runner.fOdo, 1.0f) << c.forward;
    }
    EXPECT_EQ(runner.nCnt, 4);

    // Held, the stick only looks around.
    float const odo = runner.fOdo;
    CMapRunner::SInput look;
    look.bHold = true;
    look.fForward = -1.0f;
    look.fSide = 0.5f;
    runner.Drive(look);
    EXPECT_EQ(runner.fOdo, odo);
    int const turned = geo::CAngle::Wrap(runner.aHeading.Units() - runner.slit.aPhi.Units() - 32768).Units();
    EXPECT_NEAR(turned, 8192, 2);  // a quarter of a half circle
}

TEST_F(MapRunner, PushingSidewaysPastTheRoadEdgeLeavesItOnTheEdge) {
    CMapRunner::SInput right;
    right.fSide = 1.0f;
    for (int i = 0; i < 200; ++i) runner.Drive(right);  // 36 m to the right
    // Taking the larger edge gives the positive side without relying on which of the two fields
    // holds it.
    float const edge = std::max(runner.slit.fPXLeft, runner.slit.fPXRight);
    EXPECT_FLOAT_EQ(runner.fLat, edge);
    EXPECT_NEAR(runner.slit.fPX, edge, 1.0f);
    EXPECT_LT(edge, 36000.0f);
}

TEST_F(MapRunner, TheSelectedMarkerMovesWithinItsLimits) {
    CMapRunner::SInput next;
    next.bNext = true;
    // Six presses from marker 0 would wrap round to 2 with four markers; ending on 3 shows that
    // the selection stops at the last.
    for (int i = 0; i < 6; ++i) runner.Drive(next);
    EXPECT_EQ(runner.nMarker, 3);
    CMapRunner::SInput prev;
    prev.bPrev = true;
    runner.Drive(prev);
    EXPECT_EQ(runner.nMarker, 2);

    CMapRunner::SInput up;
    up.bUp = true;
    // Four steps take the marker from 2700 to 2800, so 25 mm a step. The 2000 steps after that are
    // more than the 1088 needed to reach the 30000 limit.
    for (int i = 0; i < 4; ++i) runner.Drive(up);
    EXPECT_FLOAT_EQ(runner.fMarkerOfs[2], 2800.0f);
    for (int i = 0; i < 2000; ++i) runner.Drive(up);
    EXPECT_FLOAT_EQ(runner.fMarkerOfs[2], 30000.0f);
    EXPECT_FLOAT_EQ(runner.fMarkerOfs[1], -2700.0f);

    // Each marker stands across the road from the runner at its offset from the road's centre.
    runner.Drive(CMapRunner::SInput());
    geo::CVector3 const a = runner.vMarker[0];
    geo::CVector3 const b = runner.vMarker[1];
    // Measured on the ground plane without height: -2700 minus -8100 is 5400.
    float const apart = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
    EXPECT_NEAR(apart, 5400.0f, 50.0f);
}

TEST_F(MapRunner, ShowsOneMarkerPerStepTheSelectedOneLarger) {
    // Eight steps show each of the four markers twice.
    for (int step = 0; step < 8; ++step) {
        SInfoCarDisp disp;
        runner.GetInfoCarDisp(&disp);
        EXPECT_EQ(disp.bVisible, 1);
        int const k = runner.nCnt % 4;
        float const x = disp.mBody.m[0], y = disp.mBody.m[1], z = disp.mBody.m[2];
        // The length of the matrix's first row is its scale, whatever way the marker is turned.
        float const scale = std::sqrt(x * x + y * y + z * z);
        EXPECT_NEAR(scale, k == runner.nMarker ? 0.3f : 0.1f, 1e-4f) << step;
        EXPECT_NEAR(disp.mBody.m[12], runner.vMarker[k].x * 0.01f, 1e-3f) << step;
        EXPECT_EQ(disp.mWheel[2], disp.mBody);
        EXPECT_EQ(disp.mWheelDraw[1], clMatrix44f::Identity());
        runner.Drive(CMapRunner::SInput());
    }
    SInfoCarCamera camera;
    runner.GetInfoCarCamera(&camera);
    EXPECT_FLOAT_EQ(camera.fFov, 1.2740904f);
    EXPECT_FLOAT_EQ(camera.fDistance, 5.0f);
}

}  // namespace
