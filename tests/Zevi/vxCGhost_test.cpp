/*
 * Replays a recorded run through CGhost and compares the car's pose, wheel spin, smoke, display
 * data and cameras with the trail it came from. The suite writes one trail file for a real course,
 * and the tests load it with Init, place the ghost with SetFirst and move it with Drive, which
 * takes an absolute time rather than a step length. Drift and wheel spin come from the movement
 * between two Drive calls, so tests of these call Drive twice. Lengths are in millimetres, while
 * the display and camera matrices use millimetres times 0.01.
 */
#include "Zevi/vxCGhost.h"

#include "Geo/geoCEuler.h"
#include "Zevi/Area/vxStage.h"
#include "support/TempDir.h"
#include "toolkit/SampleTrail.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

vx::SGhostSettingSet Setting(float height) {
    vx::STireDimension tires;
    // x is half the track, y the hub height, which also serves as the radius, and z the distance
    // to the axle, negative at the rear.
    tires.vFront = geo::CVector3(800.0f, 330.0f, 1350.0f);
    tires.vRear = geo::CVector3(790.0f, 330.0f, -1250.0f);
    tires.nSpork = 5;
    return vx::CGhostSetting::GetSettingPt(static_cast<enGameCarId>(2), tires, height);
}

// A point through a record matrix laid out as the engine's: row r in floats 4r..4r+2.
geo::CVector3 Apply(float const m[16], geo::CVector3 const& p) {
    return geo::CVector3(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
                         p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                         p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]);
}

// One recorded run on a real course, shared by the tests below.
class GhostReplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The directory and path are static because the suite setup runs once for the whole group,
        // so the costly trail is written a single time. Tests may add files to the directory but
        // must leave run.bin unchanged.
        dir = new TempDir;
        path = dir->file("run.bin");
        std::string error;
        ASSERT_TRUE(nsToolkit::WriteSampleTrail(vx::EStage_Chicago, path, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    static TempDir* dir;
    static std::string path;
};

TempDir* GhostReplay::dir = nullptr;
std::string GhostReplay::path;

TEST(GhostSetting, BodyComesFromTheTireDimensions) {
    vx::SGhostSettingSet const set = Setting(40.0f);
    EXPECT_EQ(set.nCarId, 2);
    // The track is twice the tyre's x: 2 * 800 = 1600 in front and 2 * 790 = 1580 at the rear.
    EXPECT_FLOAT_EQ(set.body.fTrackF, 1600.0f);
    EXPECT_FLOAT_EQ(set.body.fTrackR, 1580.0f);
    EXPECT_FLOAT_EQ(set.body.fAxleF, 1350.0f);
    EXPECT_FLOAT_EQ(set.body.fAxleR, 1250.0f);
    // The body height is added to the tyre's y: 330 + 40 = 370. The radius stays at 330.
    EXPECT_FLOAT_EQ(set.body.fHubHeight, 370.0f);
    EXPECT_FLOAT_EQ(set.body.fRadiusF, 330.0f);
    EXPECT_FLOAT_EQ(set.body.fRadiusR, 330.0f);
    EXPECT_EQ(set.body.nSpork, 5);
    EXPECT_FLOAT_EQ(set.fHeight, 40.0f);

    vx::STireDimension noSpokes;
    noSpokes.nSpork = 0;
    // A spoke count of zero is raised to 1.
    EXPECT_EQ(vx::CGhostSetting::GetSettingPt(static_cast<enGameCarId>(0), noSpokes, 0.0f).body.nSpork, 1);
}

TEST_F(GhostReplay, TrailsWithNothingToReplayAreRefused) {
    std::string const empty = dir->file("empty.bin");
    std::ofstream(empty, std::ios::binary).close();

    std::ifstream whole(path, std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // Makes sure that half the file is still a sizeable piece, so that the cut trail is a
    // truncated one and not just another empty file.
    ASSERT_GT(bytes.size(), 200u);
    std::string const cut = dir->file("cut.bin");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Init reads them.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);

    for (std::string const& bad : {empty, cut, dir->file("missing.bin")}) {
        vx::CGhost ghost;
        EXPECT_FALSE(ghost.Init(1, Setting(0.0f), bad.c_str())) << bad;
        // A refused trail must leave no samples behind, whether the file was empty, truncated or
        // absent.
        EXPECT_EQ(ghost.Trail().nSampleNum, 0) << bad;
    }
}

TEST_F(GhostReplay, PosesReproduceTheTrailAtSampleTimes) {
    float const height = 25.0f;
    vx::CGhost ghost;
    ASSERT_TRUE(ghost.Init(1, Setting(height), path.c_str()));
    ghost.SetFirst(0.0f);
    vx::CSampler const& trail = ghost.Trail();
    ASSERT_GT(trail.nSampleNum, 100);
    // Leaves out the first and last samples, so each time checked has a recorded neighbour on both
    // sides.
    for (int i = 1; i < trail.nSampleNum - 1; ++i) {
        float const t = static_cast<float>(i) * trail.fSampleSec;
        ghost.Drive(t);
        vx::SSampleInfo091028 const s = trail.GetSample(t);
        ASSERT_NEAR(s.Odo, trail.pSampleAry[i].Odo, 1.0f) << i;  // the time is the sample's own
        ASSERT_NEAR(ghost.Tracker().fOdo, s.Odo, 0.5f) << i;
        ASSERT_NEAR(ghost.Tracker().fPX, s.fPX, 0.5f) << i;
        geo::CMatrix expected;
        // The attitude is compared exactly, without tolerance: both matrices have to come from the
        // same sampled angles through the same conversion.
        expected.Set(s.rot, geo::CVector3());
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) ASSERT_EQ(ghost.Attitude().m[r][c], expected.m[r][c]) << i;
        }
        // Row 1 is the car's up axis. The body is raised by height along this axis and not along
        // world y, so a banked car also shifts in x and z. The sample's H is added to y alone.
        geo::CVector3 const up = expected.Row(1);
        ASSERT_FLOAT_EQ(ghost.Position().y, ghost.Tracker().fY + s.H + up.y * height) << i;
        ASSERT_FLOAT_EQ(ghost.Position().x, ghost.Tracker().vPos.x + up.x * height) << i;
        ASSERT_FLOAT_EQ(ghost.Position().z, ghost.Tracker().vPos.z + up.z * height) << i;
    }
    ghost.End();
    EXPECT_EQ(ghost.Trail().nSampleNum, 0);
}

TEST_F(GhostReplay, AJumpInTimeLandsWhereSteadySteppingDoes) {
    vx::CGhost steady;
    vx::CGhost jumping;
    ASSERT_TRUE(steady.Init(1, Setting(0.0f), path.c_str()));
    ASSERT_TRUE(jumping.Init(2, Setting(0.0f), path.c_str()));
    steady.SetFirst(0.0f);
    jumping.SetFirst(0.0f);
    float const dt = 1.0f / 60.0f;
    for (float t = 0.0f; t < 20.0f; t += dt) steady.Drive(t);
    // Begins with a leap of 8 s from the start and then goes on in 1 s leaps. The ghost has to
    // pass through the stretch in between, or its tracker would end up in another area than the
    // steady one.
    for (float t = 8.0f; t < 21.0f; t += 1.0f) jumping.Drive(t);  // 1 s leaps through the run
    // The loop's accumulated time stops just short of 20 s, so both ghosts are brought to exactly
    // the same time before they are compared.
    steady.Drive(20.0f);
    jumping.Drive(20.0f);  // and one back
    EXPECT_NEAR(jumping.Tracker().fOdo, steady.Tracker().fOdo, 1.0f);
    EXPECT_NEAR(jumping.Tracker().fPX, steady.Tracker().fPX, 1.0f);
    EXPECT_EQ(jumping.Tracker().GetArea(), steady.Tracker().GetArea());
    EXPECT_NEAR(jumping.Position().x, steady.Position().x, 1.0f);
    EXPECT_NEAR(jumping.Position().z, steady.Position().z, 1.0f);
}

// Past its ends a trail holds still: a catch-up over any span steps only the stretch the trail
// covers and lands where steady stepping to the end does.
TEST_F(GhostReplay, AHugeJumpInTimeLandsAtTheTrailsEnd) {
    vx::CGhost steady;
    ASSERT_TRUE(steady.Init(1, Setting(0.0f), path.c_str()));
    steady.SetFirst(0.0f);
    vx::CSampler const& trail = steady.Trail();
    // Sample 0 lies at time 0, so the last of n samples lies at (n - 1) * fSampleSec.
    float const end = static_cast<float>(trail.nSampleNum - 1) * trail.fSampleSec;
    for (float t = 0.0f; t < end; t += 1.0f / 60.0f) steady.Drive(t);
    steady.Drive(end);
    vx::SSampleInfo091028 const last = trail.pSampleAry[static_cast<std::size_t>(trail.nSampleNum - 1)];
    ASSERT_NEAR(steady.Tracker().fOdo, last.Odo, 1.0f);

    // Near these times a float can't resolve a 1/60 s step: neighbouring values are 0.25 apart at
    // 3.0e6 and 1 apart at 1.0e7. A catch-up that added small steps up to the requested time would
    // never finish, so it has to be confined to the trail's own span.
    for (float jump : {1.0e7f, 3.0e6f, 1.0e30f}) {
        SCOPED_TRACE(jump);
        vx::CGhost ghost;
        ASSERT_TRUE(ghost.Init(2, Setting(0.0f), path.c_str()));
        ghost.SetFirst(0.0f);
        ghost.Drive(jump);
        EXPECT_NEAR(ghost.Tracker().fOdo, last.Odo, 1.0f);
        EXPECT_EQ(ghost.Tracker().GetArea(), steady.Tracker().GetArea());
        ghost.Drive(-jump);  // and all the way back
        // Before time 0 the trail holds its first sample, so the backward jump ends there.
        EXPECT_NEAR(ghost.Tracker().fOdo, trail.GetSample(0.0f).Odo, 1.0f);
    }
}

TEST_F(GhostReplay, StandingStillNeitherDriftsNorSpinsNorSmokes) {
    vx::CGhost ghost;
    ASSERT_TRUE(ghost.Init(1, Setting(0.0f), path.c_str()));
    ghost.SetFirst(0.0f);
    ghost.Drive(12.0f);
    geo::CAngle const spin = ghost.WheelSpin();
    // The same time again means no movement. There is then no direction of travel to compare with
    // the heading, and the drift has to come out as 0 and not as some arbitrary angle.
    ghost.Drive(12.0f);
    EXPECT_EQ(ghost.DriftAngle().Units(), 0);
    EXPECT_EQ(ghost.WheelSpin().Units(), spin.Units());
    SInfoCarEffect effect;
    // A value left over from before has to be overwritten, even when there is no smoke to report.
    effect.fSmoke[2] = 1.0f;
    EXPECT_EQ(ghost.GetInfoCarEffect(&effect), 0);
    for (float smoke : effect.fSmoke) EXPECT_EQ(smoke, 0.0f);

    SInfoCarDisp disp;
    ghost.GetInfoCarDisp(&disp);
    EXPECT_EQ(disp.bVisible, 1);
    EXPECT_EQ(disp.bBrakeLamp, 0);
    EXPECT_EQ(disp.bHeadLight, 1);
    // Element 12 is the x translation, in millimetres times 0.01.
    EXPECT_NEAR(disp.mBody.m[12], ghost.Position().x * 0.01f, 0.05f);
}

TEST_F(GhostReplay, CamerasSitBehindTheCarOrOnItsRoof) {
    vx::CGhost ghost;
    ASSERT_TRUE(ghost.Init(1, Setting(0.0f), path.c_str()));
    ghost.SetFirst(0.0f);
    ghost.Drive(15.0f);
    struct Case {
        int view;
        geo::CVector3 offset;  // in the car's frame, mm
        float fovDegrees;
    };
    Case const cases[] = {{0, geo::CVector3(0.0f, 1800.3f, 5000.0f), 73.0f},
                          {1, geo::CVector3(0.0f, 800.0f, 0.0f), 66.0f},
                          {3, geo::CVector3(0.0f, 800.0f, 0.0f), 66.0f}};
    for (Case const& c : cases) {
        SInfoCarCamera camera;
        // Filled beforehand to show that the call clears the blur.
        camera.fNitroBlur[0] = 1.0f;
        ghost.GetInfoCarCamera(&camera, c.view);
        EXPECT_NEAR(camera.fFov, c.fovDegrees * 0.017453292f, 1e-6f) << c.view;
        EXPECT_EQ(camera.fDistance, 5.0f);
        EXPECT_EQ(camera.fNitroBlur[0], 0.0f);
        // The eye maps to the origin (within float rounding at city coordinates) and a point ahead of the car's nose to the camera's +z.
        geo::CVector3 const eye = ghost.Position() + ghost.Attitude().GetMul(c.offset);
        geo::CVector3 const atEye = Apply(camera.mView, eye * 0.01f);
        EXPECT_NEAR(atEye.x, 0.0f, 0.01f) << c.view;
        EXPECT_NEAR(atEye.y, 0.0f, 0.01f) << c.view;
        EXPECT_NEAR(atEye.z, 0.0f, 0.01f) << c.view;
        // The point lies 1000 mm along the car's forward axis from the eye, which is 10 in camera
        // units. A z of +10 confirms both the scale and the viewing direction.
        geo::CVector3 const ahead = eye + ghost.Attitude().Row(2) * 1000.0f;
        EXPECT_NEAR(Apply(camera.mView, ahead * 0.01f).z, 10.0f, 0.01f) << c.view;
    }
}

// The run replayed with every heading turned by a fixed angle: the car slides along its path at
// that drift angle.
TEST_F(GhostReplay, RearWheelsSmokeFromEightDegreesOfDriftOneWayOnly) {
    struct Case {
        float degrees;
        float smoke;
    };
    // From the threshold on, smoke is the angle divided by 40: 15 / 40 = 0.375 and 30 / 40 = 0.75.
    // 5 degrees is below the threshold, and -15 slides the other way.
    Case const cases[] = {{15.0f, 0.375f}, {-15.0f, 0.0f}, {5.0f, 0.0f}, {30.0f, 0.75f}};
    for (Case const& c : cases) {
        vx::CSampler trail;
        trail.SetFileName(path.c_str());
        // Loaded afresh for each case, so the turns do not add up.
        ASSERT_TRUE(trail.Load());
        // The divisor is 360 / 65536, the degrees in one angle unit, so 15 degrees becomes 2730
        // units.
        int16_t const turn = static_cast<int16_t>(c.degrees / 0.005493164f);
        for (vx::SSampleInfo091028& s : trail.pSampleAry) {
            // The sum can leave the 16-bit range, so it is wrapped back to the same heading.
            s.rot.a[1] = geo::CAngle::Wrap(s.rot.a[1].Units() + turn);
        }
        std::string const turned = dir->file("turned.bin");
        trail.SetFileName(turned.c_str());
        ASSERT_TRUE(trail.Save()) << trail.LastError();

        vx::CGhost ghost;
        ASSERT_TRUE(ghost.Init(1, Setting(0.0f), turned.c_str()));
        ghost.SetFirst(0.0f);
        ghost.Drive(12.0f);
        // The first Drive is a leap of 12 s. This short second step supplies the movement whose
        // direction is measured against the turned heading.
        ghost.Drive(12.0f + 1.0f / 60.0f);
        SInfoCarEffect effect;
        ghost.GetInfoCarEffect(&effect);
        // The tolerance of 0.03 equals 1.2 degrees, which leaves room for the small drift of the
        // recorded run itself.
        EXPECT_NEAR(effect.fSmoke[2], c.smoke, 0.03f) << c.degrees;
        EXPECT_EQ(effect.fSmoke[3], effect.fSmoke[2]) << c.degrees;
        EXPECT_EQ(effect.fSmoke[0], 0.0f) << c.degrees;
        EXPECT_EQ(effect.fSmoke[1], 0.0f) << c.degrees;
    }
}

TEST_F(GhostReplay, MovingGhostTurnsItsWheelsByTheDistanceCovered) {
    vx::CGhost ghost;
    ASSERT_TRUE(ghost.Init(1, Setting(0.0f), path.c_str()));
    ghost.SetFirst(0.0f);
    ghost.Drive(15.0f);
    geo::CVector3 const before = ghost.Position();
    int const spin = ghost.WheelSpin().Units();
    ghost.Drive(15.0f + 1.0f / 60.0f);
    float const moved = (ghost.Position() - before).Length();
    // Without a real movement the spin check below would pass trivially.
    ASSERT_GT(moved, 100.0f);
    // Distance over radius is the turn in radians, and 10430.378 converts it to angle units.
    // Rolling 330 mm on a 330 mm radius thus gives 10430 units. The sum is wrapped because the
    // wheel angle wraps too.
    int const expected = static_cast<int>(moved * 10430.378f / 330.0f);
    EXPECT_EQ(geo::CAngle::Wrap(spin + expected).Units(), ghost.WheelSpin().Units());
}

}  // namespace
