/*
 * Checks the sparks a car throws on touching a wall or another car, and the burst picture shown
 * for the own car. Frame places the car, fills in at most one contact and calls Update; the sparks
 * go to the spark manager, where Live counts them, while the burst stays in the emitter. The
 * emitter takes the car's speed from its move between two frames, so most tests begin with a frame
 * without contact. Sparks outlive the emitter that threw them, so tests that build several in a
 * loop call ClearSparks for each case.
 */
#include "effects/clCarSpark.h"

#include "common/Rand.h"
#include "draw/clDrawObject.h"
#include "effects/EffectVectors.h"
#include "effects/clCarEffectData.h"
#include "effects/clEffectManager.h"
#include "effects/clShadowManager.h"
#include "effects/clSparkManager.h"
#include "game/clCarConstructParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace nsEffectVectors;

// The car drives along -z in front of the camera (which sits at the origin looking down -z).
class CarSpark : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed gives the random spread of the sparks the same values on each run.
        Rand::SetSeed(114);
        new clEffectManager(static_cast<enGameCourseId>(1));
    }
    void TearDown() override {
        m_spark.reset();
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
    }
    void Build(bool own) {
        clCarEffectData const data{clCarConstructParam()};
        // A second call replaces the emitter but leaves the manager and its sparks as they are.
        m_spark = std::make_unique<clCarSpark>(data, own);
    }
    // One frame with the car at z; source `source` touches at level, the point 3 to the car's
    // left, with the contact velocity given (display units per second).
    void Frame(float z, int source, float level, clVector3f const& velocity = clVector3f(0.0f, 0.0f, 2400.0f),
               bool hidden = false) {
        m_param.matrix = clMatrix44f::Identity();
        // Elements 12 and 14 are the x and z of the car's position; the rest stays identity, so
        // the car never turns.
        m_param.matrix[14] = z;
        m_param.matrix[12] = 0.0f;
        SInfoCarEffect& e = m_param.effectInfo;
        // Clearing the record first makes a contact last for this frame only, unless the next call
        // gives it again.
        e = SInfoCarEffect();
        // The source number indexes these three tables, wall first and car second; -1 skips them
        // and means no contact.
        float* const levels[2] = {&e.fSparkWall, &e.fSparkCar};
        float* const points[2] = {e.vSparkWallPos, e.vSparkCarPos};
        float* const velocities[2] = {e.vSparkWallVel, e.vSparkCarVel};
        if (source >= 0) {
            *levels[source] = level;
            points[source][0] = m_pointX;
            points[source][2] = z;
            velocities[source][0] = velocity.x;
            velocities[source][1] = velocity.y;
            velocities[source][2] = velocity.z;
        }
        // The hidden flag decides whether a contact may place a burst; the sparks do not need it.
        m_param.flags = hidden ? clCarEffect::FLAG_HIDDEN : 0;
        m_spark->Update(m_param);
    }
    static clSparkManager& Sparks() { return clEffectManager::getInstance()->GetSparkManager(); }
    static int Live() {
        int live = 0;
        for (int slot = 0; slot < clSparkManager::CAPACITY; ++slot) live += Sparks().GetParticle(slot).IsLive() ? 1 : 0;
        return live;
    }
    static void ClearSparks() {
        // A spark lives 30 frames at most under UpdateSpark, so 40 updates outlast it; the outer
        // loop goes on until no slot is live.
        while (Live() > 0) {
            for (int i = 0; i < 40; ++i) Sparks().Update();
        }
    }

    std::unique_ptr<clCarSpark> m_spark;
    clCarEffect::stUpdateParam m_param;
    // A test changes this to tell a later burst from an earlier one by its offset.
    float m_pointX = 3.0f;
};

TEST_F(CarSpark, AContactWhileTheCarStandsStillEmitsNothingAndPlacesNoBurst) {
    Build(true);
    Frame(-50.0f, -1, 0.0f);
    // The contact is as strong as in the tests that do place a burst, and the hidden flag is set.
    // Only the car's move, which is zero, holds the sparks and the burst back.
    for (int frame = 0; frame < 5; ++frame) Frame(-50.0f, clCarSpark::SOURCE_WALL, 1.0f, {0, 0, 2400}, true);
    EXPECT_EQ(Live(), 0);
    Frame(-50.0f, clCarSpark::SOURCE_CAR, 1.0f);
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(m_spark->GetBurst()->timer, -1);
    // A timer of -1 means that no burst is shown, and a pending timer of -1 that none is waiting.
    EXPECT_EQ(m_spark->GetBurst()->pendingTimer, -1);
}

// The table gives the most sparks per level step; the car's speed factor (half its move, at most
// 1) scales it down.
TEST_F(CarSpark, TheLevelPicksTheSparkCountAndTheCarsSpeedScalesIt) {
    struct stCase {
        float level;
        float move;
        int sparks;
    };
    // At level 1 the table gives 3. A move of 1 halves that to 1.5, which is cut to 1; a move of
    // 0.5 leaves 0.75, which is cut to 0. Level 0.05 gives nothing at any speed, and levels
    // outside 0 to 1 behave like the nearest end.
    stCase const cases[] = {{0.05f, 2.0f, 0}, {0.05f, 40.0f, 0}, {0.1f, 2.0f, 1}, {0.3f, 2.0f, 2},
                            {0.6f, 2.0f, 3}, {1.0f, 2.0f, 3},    {1.0f, 1.0f, 1}, {1.0f, 0.5f, 0},
                            {3.0f, 2.0f, 3}, {-1.0f, 2.0f, 0}};
    for (stCase const& c : cases) {
        ClearSparks();
        clCarSpark::stWakeParam wake;
        wake.level = c.level;
        wake.position = clVector3f(0.0f, 0.0f, -50.0f);
        wake.velocity = clVector3f(0.0f, 0.0f, 3.0f);
        // A static call that takes the car's move directly, so this test needs the manager but no
        // emitter.
        clCarSpark::WakeSpark(clVector3f(0.0f, 0.0f, -c.move), 0.0f, wake);
        EXPECT_EQ(Live(), c.sparks) << c.level << " " << c.move;
    }
}

// Source B flies out along the car's path only: its direction against the car's backward move.
TEST_F(CarSpark, SourceBEmitsOnlyNearlyParallelToTheCarsMove) {
    struct stCase {
        float degrees;
        bool emits;
    };
    // The limit lies between 50 and 52 degrees from the line of travel. 180 degrees passes as
    // well, so only the line counts and not which way along it.
    stCase const cases[] = {{0.0f, true}, {45.0f, true}, {50.0f, true}, {52.0f, false}, {90.0f, false}, {180.0f, true}};
    for (stCase const& c : cases) {
        Build(false);
        ClearSparks();
        float const a = c.degrees * 3.14159265f / 180.0f;
        // At 0 degrees the velocity points along -z, the way the car drives; larger angles turn it
        // towards -x.
        clVector3f const velocity(std::sin(a) * -2400.0f, 0.0f, std::cos(a) * -2400.0f);
        Frame(0.0f, -1, 0.0f);
        Frame(-2.0f, clCarSpark::SOURCE_CAR, 0.66f, velocity);
        EXPECT_EQ(Live() > 0, c.emits) << c.degrees;
        if (!c.emits) {
            // A contact refused for its angle still leaves one follow-up frame, and the next frame
            // without contact uses it up.
            EXPECT_EQ(m_spark->GetSource(clCarSpark::SOURCE_CAR).frames, 1) << c.degrees;
            Frame(-4.0f, -1, 0.0f);
            EXPECT_EQ(m_spark->GetSource(clCarSpark::SOURCE_CAR).frames, 0) << c.degrees;
        }
    }
}

// A scrape of any speed keeps emitting at most four frames after it ended, on both sources.
TEST_F(CarSpark, BothSourcesFollowUpAtMostFourFrames) {
    for (int source : {clCarSpark::SOURCE_WALL, clCarSpark::SOURCE_CAR}) {
        Build(false);
        Frame(0.0f, -1, 0.0f);
        // This speed is far beyond any real scrape, so only the upper limit can bring the count
        // down to 4.
        Frame(-2.0f, source, 1.0f, {0.0f, 0.0f, 1.0e6f});
        EXPECT_EQ(m_spark->GetSource(source).frames, 4) << source;
        Frame(-4.0f, source, 1.0f, {0.0f, 0.0f, 200.0f});
        // The slow contact sets the count afresh, so the follow-up frames left from the fast one
        // are dropped.
        EXPECT_EQ(m_spark->GetSource(source).frames, 0) << source << ": a slow scrape gives none";
    }
}

TEST_F(CarSpark, ASparkDoesNotMoveInItsFirstFrameAndDiesAtThirtyFrames) {
    clSparkManager::stObject spark;
    spark.position = clVector3f(0.0f, 100.0f, -50.0f);
    spark.positionSpeed = clVector3f(1.0f, 0.0f, 0.0f);
    // The floor is so far below that only age can end this spark.
    spark.floorY = -1000.0f;
    spark.update = &clCarSpark::UpdateSpark;
    ASSERT_TRUE(Sparks().AddObject(spark));
    Sparks().Update();
    EXPECT_EQ(Sparks().GetParticle(0).position.x, 0.0f);
    Sparks().Update();
    EXPECT_EQ(Sparks().GetParticle(0).position.x, 1.0f);
    // Two updates are done already and these 27 make 29, so the spark must still be live; the next
    // one is its thirtieth.
    for (int age = 3; age < 30; ++age) Sparks().Update();
    EXPECT_TRUE(Sparks().GetParticle(0).IsLive());
    Sparks().Update();
    EXPECT_FALSE(Sparks().GetParticle(0).IsLive()) << "dead at 30 frames, far above its floor";

    spark.positionSpeed = clVector3f(0.0f, -4.0f, 0.0f);
    // The floor is now at the spark's own start height, so the fall is measured from there.
    spark.floorY = 100.0f;
    ASSERT_TRUE(Sparks().AddObject(spark));
    int frames = 0;
    // By its start speed alone the spark has fallen 0, 4 and 8 after the three frames, and 8 is
    // the first value past the limit of 7. The bound of 30 stops the loop should the spark never
    // reach it.
    while (Sparks().GetParticle(0).IsLive() && frames < 30) {
        Sparks().Update();
        ++frames;
    }
    EXPECT_EQ(frames, 3) << "freed on falling 7 below its floor";
}

// Bursts in two frames in a row show one after the other; a third replaces the one waiting.
TEST_F(CarSpark, BurstsQueueOneBehindTheShownAndALaterOneReplacesTheWaiting) {
    Build(true);
    Frame(0.0f, -1, 0.0f);
    Frame(-2.0f, clCarSpark::SOURCE_WALL, 1.0f, {0, 0, 2400}, true);
    clCarSpark::stBurst const& burst = *m_spark->GetBurst();
    // A burst starts at 4 and is counted down in the same Update, so 3 is the first value seen
    // from outside.
    EXPECT_EQ(burst.timer, 3);
    EXPECT_EQ(burst.pendingTimer, -1);
    Frame(-4.0f, clCarSpark::SOURCE_WALL, 1.0f, {0, 0, 2400}, true);
    EXPECT_EQ(burst.timer, 2);
    // The waiting burst is not counted down; it keeps its full 4 until it is shown.
    EXPECT_EQ(burst.pendingTimer, 4);
    m_pointX = 5.0f;
    Frame(-6.0f, clCarSpark::SOURCE_WALL, 1.0f, {0, 0, 2400}, true);
    EXPECT_EQ(burst.pendingTimer, 4) << "the third waits in the second's place";
    EXPECT_EQ(burst.pendingOffset.x, 5.0f);
    // The first burst runs out at 0, then the waiting one moves up with its full 4 and is not
    // counted down in that frame. The final -1 shows that nothing is left in the queue.
    int const expected[] = {0, 4, 3, 2, 1, 0, -1};
    for (int t : expected) {
        Frame(-8.0f, -1, 0.0f);
        EXPECT_EQ(burst.timer, t);
        if (t == 4) {
            EXPECT_EQ(burst.pendingTimer, -1);
            EXPECT_EQ(burst.offset.x, 5.0f) << "the third shows after the first";
        }
    }
}

TEST_F(CarSpark, TheShownBurstGrowsAndFadesOverItsFourFrames) {
    Build(true);
    Frame(0.0f, -1, 0.0f);
    Frame(-2.0f, clCarSpark::SOURCE_WALL, 1.0f, {0, 0, 2400}, true);
    // The scale grows by 0.7 a frame: 4.8 - 0.7 x timer, so 2.7 at timer 3 and 4.8 at timer 0.
    float const scales[] = {2.7f, 3.4f, 4.1f, 4.8f};
    // The alpha is half the timer, at most 1: timers 3 and 2 give 1, timer 1 gives 0.5 and timer 0
    // gives 0.
    float const alphas[] = {1.0f, 1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        clCarSpark::stBurst const& burst = *m_spark->GetBurst();
        ASSERT_EQ(burst.timer, 3 - i);
        clMatrix44f const& world = *burst.model->getMatrix();
        // The length of an axis row of the matrix is the scale along that axis; row 3 holds the
        // position.
        EXPECT_NEAR(Length(Row(world, 1)), scales[i], 1e-4f) << i;
        EXPECT_NEAR(burst.model->alpha, alphas[i], 1e-6f) << i;
        EXPECT_NEAR(Row(world, 3).x, 3.0f, 1e-5f) << "at the contact point";
        Frame(-2.0f - 2.0f * static_cast<float>(i + 1), -1, 0.0f);
    }
}

TEST_F(CarSpark, OtherCarsAndShownBodiesPlaceNoBurst) {
    Build(false);
    // Another car has no burst object at all, so callers must expect null here. The own car always
    // has one, and there only the timer tells whether it shows.
    EXPECT_EQ(m_spark->GetBurst(), nullptr);
    Build(true);
    Frame(0.0f, -1, 0.0f);
    Frame(-2.0f, clCarSpark::SOURCE_WALL, 1.0f, {0, 0, 2400}, false);
    EXPECT_EQ(m_spark->GetBurst()->timer, -1);
}

TEST_F(CarSpark, AVerticalOrZeroContactVelocityGivesNoNaNAnywhere) {
    // The first velocity has no horizontal part and the second no length at all, so scaling either
    // to a unit direction would divide by zero.
    for (clVector3f const velocity : {clVector3f(0.0f, -3000.0f, 0.0f), clVector3f()}) {
        Build(true);
        ClearSparks();
        Frame(0.0f, -1, 0.0f);
        Frame(-2.0f, clCarSpark::SOURCE_WALL, 1.0f, velocity, true);
        Frame(-4.0f, clCarSpark::SOURCE_CAR, 1.0f, velocity, true);
        clCarSpark::stWakeParam wake;
        wake.level = 1.0f;
        wake.position = clVector3f(0.0f, 0.0f, -50.0f);
        wake.velocity = Times(velocity, 0.01f);
        wake.sideSpread = 1.0f;
        // This direct call makes sure that there are sparks to check, whatever the two contacts
        // above gave.
        clCarSpark::WakeSpark(clVector3f(0.0f, 0.0f, -2.0f), 0.0f, wake);
        ASSERT_GT(Live(), 0);
        // A spark does not move in its first frame, so several updates are needed before the
        // velocity reaches the position.
        for (int i = 0; i < 3; ++i) Sparks().Update();
        int const drawn = Sparks().PrepareDraw();
        for (int slot = 0; slot < clSparkManager::CAPACITY; ++slot) {
            clSparkManager::stObject const& p = Sparks().GetParticle(slot);
            if (!p.IsLive()) continue;
            for (float v : {p.position.x, p.position.y, p.position.z, p.positionSpeed.x, p.positionSpeed.z, p.scale.x,
                            p.scale.y, p.startDirection.x, p.startDirection.z}) {
                EXPECT_TRUE(std::isfinite(v)) << velocity.y;
            }
        }
        // Only the first `drawn` matrices belong to this frame's sparks, so the check stops there.
        for (int k = 0; k < drawn; ++k) {
            for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(Sparks().GetInstanceMatrix(k)[i])) << velocity.y;
        }
        clMatrix44f const& burst = *m_spark->GetBurst()->model->getMatrix();
        for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(burst[i]));
    }
}

TEST_F(CarSpark, WithoutAnEffectManagerNothingHappens) {
    Build(true);
    // The manager goes after the emitter was built, so Update itself has to look for it each
    // frame.
    teSingleton<clEffectManager>::destroyInstance();
    Frame(0.0f, -1, 0.0f);
    Frame(-2.0f, clCarSpark::SOURCE_WALL, 1.0f, {0, 0, 2400}, true);
    // The contact is not even recorded, so no follow-up frames are left over for a later manager.
    EXPECT_EQ(m_spark->GetSource(clCarSpark::SOURCE_WALL).frames, 0);
    EXPECT_EQ(m_spark->GetBurst()->timer, -1);
}

}  // namespace
