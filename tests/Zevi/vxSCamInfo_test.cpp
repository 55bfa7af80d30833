/*
 * Checks how a camera description converts to and from the view record, how two descriptions
 * blend, and how the ready-made shots and the goal sequence build theirs. vAxis points from the
 * look point back to the camera, so expected axes are written as position minus look point. Fields
 * of view are degrees in the description and radians in the record. The goal sequence keeps static
 * state and needs Init, then Start, before Drive changes a record.
 */
#include "Zevi/vxSCamInfo.h"

#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCSeqCamGoal.h"
#include "Zevi/vxCSlit.h"
#include "Zevi/vxCamlet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vx::SCamInfo;

// A tolerance of 0 demands exact equality in each component.
void ExpectVec(geo::CVector3 const& got, geo::CVector3 const& want, float tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// The axis is normalised here, so callers can pass any non-zero direction; roll is in units of
// 65536 to a turn.
SCamInfo Camera(geo::CVector3 pos, geo::CVector3 axis, int16_t roll, float fov) {
    SCamInfo cam;
    cam.vPos = pos;
    cam.vAxis = axis.Normalized();
    cam.aRoll = geo::CAngle(roll);
    cam.fFov = fov;
    return cam;
}

TEST(CamInfo, RecordAndDescriptionConvertBothWays) {
    SCamInfo const cam = Camera({1200.0f, 2500.0f, -3400.0f}, {0.3f, 0.4f, -0.8f}, 2000, 55.0f);
    SInfoCarCamera const record = cam.Get();
    EXPECT_NEAR(record.fFov, 55.0f * 0.017453292f, 1e-6f);
    EXPECT_FLOAT_EQ(record.fDistance, 0.0f);
    SCamInfo back;
    back.Set(record);
    // The position has to be recovered from the view matrix, where rounding on values in the
    // thousands costs more than it does on the unit axis, hence the wider tolerance.
    ExpectVec(back.vPos, cam.vPos, 0.5f);
    ExpectVec(back.vAxis, cam.vAxis, 1e-4f);
    EXPECT_NEAR(back.aRoll.Units(), 2000, 2);
    EXPECT_NEAR(back.fFov, 55.0f, 1e-3f);
    SInfoCarCamera const again = back.Get();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(again.mView[i], record.mView[i], 1e-3f) << i;
    }

    SInfoCarCamera singular;
    std::fill(singular.mView, singular.mView + 16, 0.0f);
    // Starts from a filled camera, so the zeros below prove that Set overwrites the old position
    // and axis when the matrix has no inverse.
    SCamInfo none = cam;
    none.Set(singular);
    ExpectVec(none.vPos, {}, 0.0f);
    ExpectVec(none.vAxis, {}, 0.0f);
}

// From 32000 to -32000 the plain difference is -64000, which wraps to +1536 in 16 bits. Half of
// that added to 32000 is 32768, which wraps to -32768.
TEST(CamInfo, BridgeBlendsAndTurnsTheRollTheShortWay) {
    SCamInfo const from = Camera({0.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 32000, 40.0f);
    SCamInfo const to = Camera({1000.0f, 3000.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -32000, 80.0f);
    SCamInfo const start = from.Bridge(to, 0.0f);
    ExpectVec(start.vPos, from.vPos, 0.0f);
    EXPECT_EQ(start.aRoll.Units(), 32000);
    SCamInfo const end = from.Bridge(to, 1.0f);
    ExpectVec(end.vPos, to.vPos, 1e-3f);
    ExpectVec(end.vAxis, to.vAxis, 1e-6f);
    EXPECT_EQ(end.aRoll.Units(), -32000);
    EXPECT_FLOAT_EQ(end.fFov, 80.0f);
    SCamInfo const half = from.Bridge(to, 0.5f);
    EXPECT_EQ(half.aRoll.Units(), -32768);  // through pi, not through 0
    // Half-way between the two unit axes the sum is only about 0.71 long, so the blended axis has
    // to be normalised again.
    ExpectVec(half.vAxis, geo::CVector3{0.5f, 0.0f, 0.5f}.Normalized(), 1e-6f);
    EXPECT_FLOAT_EQ(half.fFov, 60.0f);
}

TEST(Camlets, TwoCarShotLooksBetweenTheCarsWhenCloseAndAtTheFarCarWhenApart) {
    SCamInfo const close = vx::Camlet_TenMcAndRi({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3000.0f});
    // Midpoint (0, 500, 1500); camera 5 m back from it away from b and 1.5 m up.
    ExpectVec(close.vPos, {0.0f, 2000.0f, -3500.0f}, 1e-2f);
    // k = 1 / (1 + 9 / 9): the look point is half-way between b' and the midpoint.
    geo::CVector3 const look{0.0f, 500.0f, 2250.0f};
    // With k = 0.5 the look point is 3000 - 1500 * 0.5 = 2250 along z.
    ExpectVec(close.vAxis, (close.vPos - look).Normalized(), 1e-4f);
    EXPECT_EQ(close.aRoll.Units(), 3640);
    // The angle is chosen so that 2400 to either side of the look point fits the view: at a
    // distance of about 5942 that gives some 44 degrees.
    EXPECT_NEAR(close.fFov, 2.0f * std::atan2(2400.0f, (look - close.vPos).Length()) *
                                57.29578f, 0.01f);
    SCamInfo const apart = vx::Camlet_TenMcAndRi({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 30000.0f});
    // At 30 m k falls to about 0.01, so the camera looks almost straight at the far car, 165 short
    // of it.
    geo::CVector3 const farLook{0.0f, 500.0f, 30000.0f - 15000.0f * 0.011f};
    ExpectVec(apart.vAxis, (apart.vPos - farLook).Normalized(), 1e-3f);

    // Looking from the origin towards -z gives the axis +z, which shows its backward sense most
    // plainly.
    SCamInfo const fixed = vx::Camlet_FixedPos({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -10.0f}, 30.0f);
    ExpectVec(fixed.vAxis, {0.0f, 0.0f, 1.0f}, 1e-6f);
}

class CourseShots : public ::testing::Test {
protected:
    void SetUp() override {
        area = course.AddArea({{200000.0f, 0.0f}});
        list[0] = area;
        proc.Init(list);
        // The slit needs the processor before SetFirst can place it. It stands 50000 along the
        // straight and 2000 to the right, which is world x = -2000.
        slit.Init(proc);
        slit.SetFirst(area, 50000.0f, 0.0f, 2000.0f);
    }
    vxtest::CTestCourse course;
    vx::SAreaData* area = nullptr;
    vx::SAreaData const* list[2] = {};
    vx::CAreaProcessorStraight proc;
    vx::CSlit slit;
};

TEST_F(CourseShots, FrontShotLooksBackFromTwelveMetresAhead) {
    SCamInfo const cam = vx::Camlet_TenMcFront(slit, -1000.0f);
    // Along +z the right of travel is -x: chord lateral -1000 is x = +1000.
    ExpectVec(cam.vPos, {1000.0f, 1000.0f + 1000.0f, 62000.0f}, 0.1f);
    // The look point is the car's own place, 1.4 m above the road at y = 1000, while the camera is
    // 12000 further on and on the other side.
    geo::CVector3 const look{-2000.0f, 1000.0f + 1400.0f, 50000.0f};
    ExpectVec(cam.vAxis, (cam.vPos - look).Normalized(), 1e-4f);
    EXPECT_FLOAT_EQ(cam.fFov, 22.0f);
}

TEST_F(CourseShots, RollingShotTurnsFromThirtyToMinusThirtyDegrees) {
    SCamInfo const start = vx::Camlet_TenRiRoll(slit, 0.0f);
    // The degrees are cut to whole units, not rounded, so the expected value goes through the same
    // truncation.
    EXPECT_EQ(start.aRoll.Units(), geo::TruncToInt32(30.0f * geo::CAngle::DEG2ANG));
    ExpectVec(start.vPos, {-2000.0f, 2000.0f, 60000.0f}, 0.1f);
    float const distance = 10000.0f * std::sqrt(1.0f + 0.01f);
    // The camera stands 10 m ahead and 1 m above the car.
    EXPECT_NEAR(start.fFov, 2.0f * std::atan2(10000.0f, distance) * 57.29578f, 0.02f);
    SCamInfo const end = vx::Camlet_TenRiRoll(slit, 1.0f);
    EXPECT_NEAR(end.aRoll.Units(), geo::TruncToInt32(-30.0f * geo::CAngle::DEG2ANG), 1);
    // The half width in view shrinks from 10000 to 2300 at a constant distance of about 10050, so
    // the shot zooms from roughly 90 to 26 degrees while it rolls.
    EXPECT_NEAR(end.fFov, 2.0f * std::atan2(2300.0f, distance) * 57.29578f, 0.02f);
}

TEST(GoalCamera, BlendsFromTheStoredCameraToAFixedShotOfThePlayerInOneSecond) {
    // The frame rate fixes how many Drive calls make up the second: 60.
    vx::CElapse::SetFrameRate(60.0f);
    vx::CSeqCamGoal::Init();
    SCamInfo const seen = Camera({0.0f, 3000.0f, -8000.0f}, {0.0f, 0.3f, -1.0f}, 0, 50.0f);
    SInfoCarCamera record = seen.Get();
    SInfoCarCamera const before = record;
    geo::CVector3 const player{2000.0f, 0.0f, 10000.0f};
    EXPECT_EQ(vx::CSeqCamGoal::Drive(&record, player), 0);  // idle: untouched
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(record.mView[i], before.mView[i]);
    }
    // Start stores the record as the beginning of the blend; the Drive calls after it overwrite
    // the same record.
    vx::CSeqCamGoal::Start(record);
    vx::CSeqCamGoal::Drive(&record, player);
    SCamInfo early;
    early.Set(record);
    EXPECT_LT(early.fFov, 52.0f);  // a step into the ease
    // With the call above this makes 71 steps, more than the 60 of the blend, so the result must
    // also hold still once the end is reached.
    for (int i = 0; i < 70; ++i) {
        vx::CSeqCamGoal::Drive(&record, player);
    }
    SCamInfo done;
    done.Set(record);
    // The camera keeps its stored position; only its direction and field of view change, from 50
    // to 73 degrees.
    ExpectVec(done.vPos, seen.vPos, 0.5f);
    ExpectVec(done.vAxis, (seen.vPos - player).Normalized(), 1e-3f);
    EXPECT_NEAR(done.fFov, 73.0f, 1e-3f);
}

}  // namespace
