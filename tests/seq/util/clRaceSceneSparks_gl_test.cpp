// Sparks and nitro fire in the race scene on the generated Chicago: the auto-pilot's own car at
// speed, its spark and nitro-fire levels forced through the test car display's rates, drawn with
// and without each effect through the effect manager's draw seam. GL_TEST_PICTURES=DIR keeps the
// pictures.
#include "common/FastMath.h"
#include "common/Rand.h"
#include "common/clShaderManager.h"
#include "effects/clEffectManager.h"
#include "effects/clNitroFireManager.h"
#include "effects/clSparkManager.h"
#include "graphics/clFrameBufferObjectManager.h"

#include "seq/util/RaceSceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

using nsRaceSceneTest::clPilotRace;
using nsRaceSceneTest::clScenePostTargets;
using nsRaceSceneTest::clSceneWorld;
using nsRaceSceneTest::Keep;
using nsRaceSceneTest::Picture;
using nsRaceSceneTest::RaceParam;
using nsRaceSceneTest::WithAndWithout;

// Where an effect changes a frame: the pixels that differ between the frame drawn with and
// without it, their centre and box, and how much brighter they are with it. y counts up.
struct stDifference {
    // Left and right start inside out (WIDTH and -1), so the first differing pixel sets both. With
    // no differing pixel right - left is negative, which is why the tests assert the pixel count
    // before they look at the box.
    int pixels = 0;
    double centreX = 0.0;
    double centreY = 0.0;
    int left = GLTestWindow::WIDTH;
    int right = -1;
    int lowest = GLTestWindow::HEIGHT;
    int highest = -1;
    double brighter = 0.0;  // mean luminance gain over the differing pixels
};

// The weights add up to 1, so a grey pixel of 100, 100, 100 gives 100.
double Luminance(stRGBA const& p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

// Sums positions and gains over the differing pixels and divides at the end. The gain is signed:
// pixels that change by +40 and -10 give a mean of 15, so darkening counts against the effect.
stDifference Difference(clRaceScene& scene, char const* member, std::string const& name) {
    auto const [with, without] = WithAndWithout(scene, member, name);
    stDifference d;
    for (int y = 0; y < GLTestWindow::HEIGHT; ++y) {
        for (int x = 0; x < GLTestWindow::WIDTH; ++x) {
            if (PixelNear(with.at(x, y), without.at(x, y), 6)) continue;
            ++d.pixels;
            d.centreX += x;
            d.centreY += y;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.lowest = std::min(d.lowest, y);
            d.highest = std::max(d.highest, y);
            d.brighter += Luminance(with.at(x, y)) - Luminance(without.at(x, y));
        }
    }
    // Without a differing pixel there is nothing to divide by; the centre and the gain stay 0.
    if (d.pixels > 0) {
        d.centreX /= d.pixels;
        d.centreY /= d.pixels;
        d.brighter /= d.pixels;
    }
    return d;
}

class RaceSceneSparkTest : public GLTest {
protected:
    static void SetUpTestSuite() {
        sm_tree = std::make_unique<TempDir>();
        sm_written = true;
        for (char const* step : {"tracks", "models_animated", "models_effect_flames", "tracks_map", "tracks_scenery",
                                 "tracks_display", "vehicle_sheets", "vehicle_models", "vehicle_textures",
                                 "vehicle_traffic", "tracks_effect_map", "shader_resource", "tables_car_effect"}) {
            // After the first failed step the && skips the remaining ones, and SetUp then fails
            // every test of the suite with its message.
            sm_written = sm_written && nsCourseTree::RunStep(sm_tree->path(), step);
        }
    }
    static void TearDownTestSuite() { sm_tree.reset(); }
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(sm_written) << "the sample files could not be written";
        fastmath_init();
        // A fixed seed, so that the random numbers start from the same place in each test.
        Rand::SetSeed(59);
        m_world = std::make_unique<clSceneWorld>(sm_tree->path());
        ASSERT_TRUE(m_world->HasGrounds());
        m_targets = std::make_unique<clScenePostTargets>();
        ASSERT_TRUE(m_targets->Resized());
        nsRaceSceneTest::TestCarRatesOff();
    }
    void TearDown() override {
        // The reverse of the order in SetUp: the targets go before the world, and the base class
        // ends last.
        m_targets.reset();
        m_world.reset();
        GLTest::TearDown();
    }
    // Speed over the ground: the vertical component, index 1, is left out.
    static float OwnSpeed() {
        SInfoCarEffect effect;
        clGame::getInstance()->m_car_param.GetSInfoCarEffect(static_cast<enGameEntry>(0), &effect);
        return std::hypot(effect.VelocityMm(0), effect.VelocityMm(2));
    }
    // Counts over the whole pool, so the rivals' flames are in the number as well as the own
    // car's.
    static int LiveNitroFlames() {
        clNitroFireManager const& fire = clEffectManager::getInstance()->GetNitroFireManager();
        int live = 0;
        for (int slot = 0; slot < clNitroFireManager::NITRO_CAPACITY; ++slot) {
            live += fire.GetNitroParticle(slot).IsLive() ? 1 : 0;
        }
        return live;
    }

    static inline std::unique_ptr<TempDir> sm_tree;
    static inline bool sm_written = false;
    std::unique_ptr<clSceneWorld> m_world;
    std::unique_ptr<clScenePostTargets> m_targets;
};

TEST_F(RaceSceneSparkTest, AtSpeedSparksStreakBehindTheOwnCarAndNitroFireStaysOnTheRoad) {
    clRaceScene::stConstructParam param = RaceParam(1);
    // The forced rates below act through the test car display, so the scene is built as a test car
    // scene.
    param.m_test_car = true;
    clRaceScene scene(param);
    clPilotRace race(scene, 1);
    ASSERT_TRUE(race.Started());
    int frames = 0;
    // The cap of 60 * 30 = 1800 frames ends the loop for a car that never gets fast; the assertion
    // after it then reports the failure.
    while (OwnSpeed() < 20000.0f && frames < 60 * 30) {
        race.Step();
        ++frames;
    }
    ASSERT_GE(OwnSpeed(), 20000.0f) << "the auto-pilot's car is at speed within 30 s";
    clConfig& config = *clConfig::getInstance();

    // Sparks: the wall level forced at full for a few frames.
    config.SPARK_RATE_PARM = 1.0f;
    for (int frame = 0; frame < 4; ++frame) race.Step();
    // A negative rate ends the forcing, so the later frames run with the engine's own levels.
    config.SPARK_RATE_PARM = -1.0f;
    stDifference const sparks = Difference(scene, "sparks", "race_scene_sparks");
    ASSERT_GT(sparks.pixels, 20) << "the sparks show";
    EXPECT_GT(sparks.brighter, 20.0) << "bright streaks";
    // A fifth of the width to either side of the middle: the centre must lie between 30% and 70%
    // of the picture's width.
    EXPECT_NEAR(sparks.centreX, GLTestWindow::WIDTH / 2.0, GLTestWindow::WIDTH / 5.0) << "at the car the camera follows";
    EXPECT_LT(sparks.right - sparks.left, GLTestWindow::WIDTH / 2) << "nothing else changes";
    EXPECT_LT(sparks.highest - sparks.lowest, GLTestWindow::HEIGHT / 2);

    // Nitro fire: the rear wheels' level forced for a few frames, then the car drives on.
    config.NITRO_FIRE_RATE_PARM = 1.0f;
    for (int frame = 0; frame < 8; ++frame) race.Step();
    config.NITRO_FIRE_RATE_PARM = -1.0f;
    // Checked before the pictures, so that a failure tells flames that were never made from flames
    // that do not show.
    ASSERT_GT(LiveNitroFlames(), 0);
    stDifference const burning = Difference(scene, "nitrofire", "race_scene_nitro_fire");
    ASSERT_GT(burning.pixels, 20) << "the flames show";
    EXPECT_GT(burning.brighter, 10.0);
    EXPECT_NEAR(burning.centreX, GLTestWindow::WIDTH / 2.0, GLTestWindow::WIDTH / 5.0) << "at the own car";
    EXPECT_LT(burning.centreY, GLTestWindow::HEIGHT / 2.0) << "behind the car, nearer the chase camera";
    clNitroFireManager const& fire = clEffectManager::getInstance()->GetNitroFireManager();
    // Reads the car's position afresh at each call, so the distance to a fixed point grows as the
    // car drives on. Elements 12 and 14 are the body's x and z; height is ignored.
    auto const ownCarDistance = [](clVector3f const& at) {
        SInfoCarDisp disp;
        clGame::getInstance()->m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(0), &disp);
        return std::hypot(disp.mBody[12] - at.x, disp.mBody[14] - at.z);
    };
    // The own car's newest flame: the live flame nearest to it (the rivals burn too).
    int slot = -1;
    // The first live flame is taken as it is, later ones only if they are nearer. At least one
    // flame was live above and no race step came in between, so slot ends as a valid index.
    for (int s = 0; s < clNitroFireManager::NITRO_CAPACITY; ++s) {
        if (!fire.GetNitroParticle(s).IsLive()) continue;
        if (slot < 0 || ownCarDistance(fire.GetNitroParticle(s).position) <
                            ownCarDistance(fire.GetNitroParticle(slot).position)) {
            slot = s;
        }
    }
    // A copy, not a reference into the pool: the checks below compare the slot after four more
    // steps with the position it had here.
    clVector3f const dropped = fire.GetNitroParticle(slot).position;
    auto const carDistance = [&] { return ownCarDistance(dropped); };
    float const before = carDistance();
    EXPECT_LT(before, 40.0f) << "at the own car's wheels";
    for (int frame = 0; frame < 4; ++frame) race.Step();
    ASSERT_TRUE(fire.GetNitroParticle(slot).IsLive());
    // Exact equality on purpose: the position must not be touched at all, not merely stay close.
    // Height is not compared.
    EXPECT_EQ(fire.GetNitroParticle(slot).position.x, dropped.x) << "a flame stays where it was dropped";
    EXPECT_EQ(fire.GetNitroParticle(slot).position.z, dropped.z);
    EXPECT_GT(carDistance(), before + 5.0f) << "while the car drives away from it";
    Keep(Picture(scene), "race_scene_nitro_fire_left");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
