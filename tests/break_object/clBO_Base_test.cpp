// The object base: its parameter line, the two outline tests with their distance gate, the blow
// that a hit gives, and the flight frame by frame over a flat ground, a slope and a hole.
#include "break_object/clBO_Base.h"

#include "audio/SNDRecord.h"
#include "break_object/clObjectSoundManager.h"
#include "common/clGroundColl.h"
#include "common/stGroundCollFile.h"
#include "toolkit/GroundFileWriter.h"

#include "break_object/BreakObjectFixture.h"
#include "break_object/GroundLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nsBreakObjectTest;

// A minimal kind that passes a hit straight to SetBlowPower and its frames to BlowAction lets the
// base class be tested without the habits of a real kind. Some tests compare the values right
// after construction or one blow; others fly the object for up to 61 frames and watch height, life
// and sound. The ground is shared static state: where no clGroundLayer is alive there is nothing
// to land on. The sound manager is created only in the tests that listen for a landing, and they
// destroy it themselves.
constexpr int LANDING = 68;

// A kind that flies on every hit.
class clTestObject : public clBO_Base {
public:
    // Kind 9 takes its values from the table line of bo_cone_sankaku. The landing sound is set
    // here because the base constructor is not given one.
    clTestObject(stEditorObjectInfo const& record, clCSVObject const& table) : clBO_Base(9, record, table) {
        landingSound = LANDING;
    }
    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& carVelocity) override {
        SetBlowPower(carMatrix, carVelocity);
    }
    // The guard keeps a standing or expired object still. Tests that call BlowAction directly go
    // past it.
    void Update() override {
        if (IsHit() && !IsExpired()) BlowAction();
    }
};

class BOBaseTest : public ::testing::Test {
protected:
    clTestObject Make(float x = 0.0f, float z = 0.0f) { return clTestObject(Record(9, x, z), clObjectWorld::LoadedTable()); }
    // An unturned car: only the x and z entries of the translation are set.
    static clMatrix44f CarAt(float x, float z) {
        clMatrix44f m = clMatrix44f::Identity();
        m[12] = x;
        m[14] = z;
        return m;
    }
    clObjectWorld m_world;
};

TEST_F(BOBaseTest, TheParameterLineGivesTheValuesTheBoxAndTheWorldOutline) {
    clTestObject const object = Make(10.0f, 20.0f);
    EXPECT_EQ(object.param().name, "bo_cone_sankaku");
    EXPECT_EQ(object.weight, 10.0f);
    EXPECT_EQ(object.height, HEIGHT);
    EXPECT_EQ(object.rollMax, 2.0f);
    EXPECT_EQ(object.param().blowYMin, -1.5f);
    EXPECT_EQ(object.param().reflect, -0.3f);
    EXPECT_EQ(object.param().box[6].z, HALF);
    // The first box corner is (HALF, -HALF, -HALF). Moved by the place (10, 20) and raised by
    // HEIGHT, it gives the three world values checked here.
    EXPECT_EQ(object.worldHitOutline[0].x, 10.0f + HALF);
    EXPECT_EQ(object.worldHitOutline[0].z, 20.0f - HALF);
    EXPECT_EQ(object.worldHitOutline[0].y, HEIGHT - HALF);
}

TEST_F(BOBaseTest, WithoutATableLineTheDefaultsStayAndAWeightOfZeroFliesWithoutDividingByZero) {
    // The table is replaced before Make loads it. It has only the name and a weight of 0, so the
    // other values must come from the defaults.
    clObjectWorld::WriteTable("<<model_data>>\nname,weight\nbo_cone_sankaku,0\n<<end_model_data>>\n");
    clTestObject object = Make();
    EXPECT_EQ(object.param().hitCorrect, 1.0f);
    EXPECT_EQ(object.param().normal[3].y, 1.0f);
    // The roll rate is divided by the weight, so a zero has to be replaced by something positive,
    // or the rate and then the matrix would stop being finite.
    EXPECT_GT(object.weight, 0.0f);
    object.flags |= clBO_Base::FLAG_HIT;
    object.HitMoment(CarAt(0.0f, -10.0f), clVector3f(0.0f, 0.0f, 150.0f));
    for (int frame = 0; frame < 3; ++frame) object.Update();
    EXPECT_TRUE(std::isfinite(object.rollRate));
    EXPECT_TRUE(std::isfinite(object.velocity.x) && std::isfinite(object.velocity.y) && std::isfinite(object.velocity.z));
    EXPECT_TRUE(std::isfinite(object.worldMatrix[0]));
}

// The two tests are not interchangeable: a small car wholly inside the object's box is missed by
// the first and found by the second. At (100, 100) the squared distance is 10000 + 10000 = 20000
// and still admitted, while z = 100.01 exceeds it.
TEST_F(BOBaseTest, ACarIsTestedUpToASquaredDistanceOf20000AndAPointOnAnEdgeIsOutside) {
    struct stCase {
        char const* name;
        clVector3f car;
        SInfoCarHit hit;
        bool first;
        bool second;
    } const cases[] = {
        {"squared distance exactly 20000", clVector3f(100.0f, 0.0f, 100.0f), CarHit(0.0f, 0.0f, 0.0f), true, false},
        {"just beyond it", clVector3f(100.0f, 0.0f, 100.01f), CarHit(0.0f, 0.0f, 0.0f), false, false},
        {"edges touching the object's edge", clVector3f(), CarHit(HALF + 3.0f, 0.0f, 0.0f), false, false},
        {"overlapping by a little", clVector3f(), CarHit(HALF + 2.99f, 0.0f, 0.0f), true, true},
        {"a car inside the object's box", clVector3f(), CarHit(0.0f, 0.0f, 0.0f, 0.5f, 0.5f), false, true},
    };
    for (stCase const& c : cases) {
        // Two fresh objects, so that a hit found by one test cannot change the answer of the
        // other.
        clTestObject first = Make();
        clTestObject second = Make();
        EXPECT_EQ(first.CheckCollision1(c.car, c.hit), c.first) << c.name;
        EXPECT_EQ(second.CheckCollision2(c.car, c.hit), c.second) << c.name;
        EXPECT_EQ(second.IsHit(), c.second) << c.name;
        // CheckCollision2 marks the object as hit itself, which is why the same call fails the
        // second time.
        EXPECT_FALSE(second.CheckCollision2(c.car, c.hit)) << c.name << ": a hit object is never hit again";
    }
}

TEST_F(BOBaseTest, OnlyTheOutlinePointsTheHitRecordCountsAreTested) {
    // Eight points whose padding at the origin would pull the object into the outline.
    SInfoCarHit hit = CarHit(0.0f, 30.0f, 0.0f);
    // Only the first three points count. The other five are moved onto the object, so reading them
    // would produce a hit, and the car position at the origin makes sure the distance gate does
    // not hide it.
    hit.nOutline = 3;
    for (int i = 3; i < 8; ++i) hit.vOutline[i][0] = hit.vOutline[i][2] = 0.0f;
    clTestObject object = Make();
    EXPECT_FALSE(object.CheckCollision1(clVector3f(), hit));
    EXPECT_FALSE(object.CheckCollision2(clVector3f(), hit));
}

TEST_F(BOBaseTest, WithoutSpreadTheBlowFollowsTheCarsAxisOnly) {
    // The z axis is held in entries 8 to 10 and becomes (1, 0, 0). The velocity passed in lies
    // along world z, yet the blow must go along x: the direction comes from the matrix.
    clMatrix44f car = clMatrix44f::Identity();  // turned 90 degrees: its z axis along world x
    car[0] = 0.0f;
    car[2] = -1.0f;
    car[8] = 1.0f;
    car[10] = 0.0f;
    car[12] = -20.0f;
    clTestObject object = Make();
    object.SetBlowPower(car, clVector3f(0.0f, 0.0f, -150.0f));
    EXPECT_EQ(object.velocity.z, 0.0f) << "no lateral part";
    EXPECT_GT(object.velocity.x, 0.0f) << "pushed along the car's way";
    EXPECT_LE(object.velocity.y, 1.5f);
    // The weight in the table is 10, so the roll rate is 1.8 / 10 = 0.18.
    EXPECT_FLOAT_EQ(object.rollRate, 1.8f / 10.0f);
}

TEST_F(BOBaseTest, AGentleSlopeLeavesTheVerticalSpeedAndASteepOneLiftsACarComingUphill) {
    // Holds the blow without any ground layer, as the measure for the gentle slope.
    clVector3f before;
    {
        clTestObject flat = Make();
        flat.SetBlowPower(CarAt(0.0f, -10.0f), clVector3f(0.0f, 30.0f, -150.0f));
        before = flat.velocity;
    }
    {
        // The layer removes the ground again when its block ends. A slope of 1.4 degrees is small
        // enough to leave both the vertical speed and the upper clamp of 1.5 exactly unchanged.
        clGroundLayer const gentle(1.4f);
        ASSERT_TRUE(gentle.ok());
        clTestObject object = Make();
        object.SetBlowPower(CarAt(0.0f, -10.0f), clVector3f(0.0f, 30.0f, -150.0f));
        EXPECT_EQ(object.velocity.y, before.y);
        EXPECT_EQ(object.param().blowYMax, 1.5f);
    }
    clGroundLayer const steep(10.0f);
    clTestObject object = Make();
    clMatrix44f facing = CarAt(0.0f, -10.0f);
    // The ground rises towards +z, so a z axis of -1 points downhill. At 10 degrees the blow
    // changes the clamp kept in the object's own parameters.
    facing[10] = -1.0f;  // a car whose z axis points downhill
    object.SetBlowPower(facing, clVector3f(0.0f, 30.0f, -150.0f));
    EXPECT_NE(object.param().blowYMax, 1.5f) << "the clamp moved with the slope";
}

TEST_F(BOBaseTest, AFlyingObjectIsHiddenFromThe60thFrameAndExpiresAtThe61st) {
    clTestObject object = Make();
    object.flags |= clBO_Base::FLAG_HIT;
    object.HitMoment(CarAt(0.0f, -10.0f), clVector3f(0.0f, 0.0f, 150.0f));
    std::vector<int> shown;
    // Frames 58 to 61 leave 2, 1, 0 and 0: hidden, visible, hidden, hidden. The object expires one
    // frame after the count reaches 0, and the count stays there without going negative.
    for (int frame = 1; frame <= 61; ++frame) {
        object.BlowAction();
        if (frame >= 58) shown.push_back(object.IsLifeVisible() ? 1 : 0);
        EXPECT_EQ(object.IsExpired(), frame == 61) << frame;
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(object.lifeCount, 0);
}

TEST_F(BOBaseTest, OverAHoleAnObjectFallsOnAndNeverBounces) {
    nsAudio::SNDRecord record;
    new clObjectSoundManager();
    clTestObject object = Make();
    object.flags |= clBO_Base::FLAG_HIT;
    object.HitMoment(CarAt(0.0f, -10.0f), clVector3f(0.0f, 0.0f, 150.0f));
    float last = object.position.y;
    for (int frame = 0; frame < 40; ++frame) {
        object.Update();
        // The first frames are skipped because the blow may still carry the object upwards. After
        // that it must be strictly lower in each frame, with nothing to stop it.
        if (frame > 20) {
            EXPECT_LT(object.position.y, last) << frame;
        }
        last = object.position.y;
    }
    EXPECT_EQ(object.flags & clBO_Base::FLAG_GROUNDED, 0u);
    EXPECT_EQ(object.bounceCount, 0);
    EXPECT_TRUE(record.oneshots().empty());
    teSingleton<clObjectSoundManager>::destroyInstance();
}

TEST_F(BOBaseTest, OnFlatGroundABlownObjectLandsWithItsSoundAtMostTwiceAndStaysAboveTheGround) {
    clGroundLayer const ground(0.0f);
    ASSERT_TRUE(ground.ok());
    nsAudio::SNDRecord record;
    new clObjectSoundManager();
    clTestObject object = Make();
    object.flags |= clBO_Base::FLAG_HIT;
    object.HitMoment(CarAt(0.0f, -10.0f), clVector3f(0.0f, 0.0f, 150.0f));
    // Sixty frames end just before the object expires, so the whole flight is covered.
    for (int frame = 0; frame < 60; ++frame) object.Update();
    EXPECT_GE(object.bounceCount, 1);
    std::vector<int> const played = record.oneshots();
    EXPECT_GE(played.size(), 1u);
    // The object may bounce more often than it sounds, so the bounces have only a lower limit
    // while the sounds also have an upper one.
    EXPECT_LE(played.size(), 2u);
    for (int id : played) EXPECT_EQ(id, LANDING);
    EXPECT_GT(object.position.y, -HALF) << "pushed out of the ground";
    EXPECT_NE(object.flags & clBO_Base::FLAG_GROUNDED, 0u);
    teSingleton<clObjectSoundManager>::destroyInstance();
}

}  // namespace
