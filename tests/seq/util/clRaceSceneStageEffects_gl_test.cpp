// The stage effects in the race scene on the generated courses: New York's street steam and snow
// with the auto-pilot's own car driven to the stretch of the steam vents, San Francisco's leaves on
// the Embarcadero; each effect drawn with and without through the effect manager's draw seam. GL_TEST_PICTURES=DIR keeps the pictures.
#include "common/FastMath.h"
#include "common/Rand.h"
#include "common/clShaderManager.h"
#include "effects/clEffectManager.h"
#include "effects/clLeavesManager.h"
#include "effects/clSnowEffect.h"
#include "effects/clStageSteamer.h"
#include "game/clLineManager.h"
#include "graphics/clFrameBufferObjectManager.h"

#include "seq/util/RaceSceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

using nsRaceSceneTest::clPilotRace;
using nsRaceSceneTest::clSceneWorld;
using nsRaceSceneTest::Keep;
using nsRaceSceneTest::Picture;
using nsRaceSceneTest::RaceParam;

char const* g_leftOut = "";

bool DrawsButGlow(char const* member) { return std::string(member) != "bloom"; }
bool DrawsButGlowAndLeftOut(char const* member) { return DrawsButGlow(member) && std::string(member) != g_leftOut; }

struct stDifference {
    int pixels = 0;
    int brighter = 0;  // of them, those brighter with the effect
};

stDifference Difference(clRaceScene& scene, char const* member, std::string const& name) {
    g_leftOut = member;
    clEffectManager::sm_drawFilter = &DrawsButGlow;
    RgbaImage const with = Picture(scene);
    clEffectManager::sm_drawFilter = &DrawsButGlowAndLeftOut;
    RgbaImage const without = Picture(scene);
    clEffectManager::sm_drawFilter = nullptr;
    Keep(with, name);
    Keep(without, name + "_without");
    stDifference d;
    for (int y = 0; y < GLTestWindow::HEIGHT; ++y) {
        for (int x = 0; x < GLTestWindow::WIDTH; ++x) {
            stRGBA const a = with.at(x, y);
            stRGBA const b = without.at(x, y);
            if (PixelNear(a, b, 6)) continue;
            ++d.pixels;
            d.brighter += a.r + a.g + a.b > b.r + b.g + b.b ? 1 : 0;
        }
    }
    return d;
}

class RaceSceneStageEffectTest : public GLTest {
protected:
    static void SetUpTestSuite() {
        sm_tree = std::make_unique<TempDir>();
        sm_written = true;
        for (char const* step : {"tracks", "models", "models_animated", "models_stage_effects", "tracks_map",
                                 "tracks_scenery", "tracks_display", "vehicle_sheets", "vehicle_models", "draw_shaders",
                                 "vehicle_textures", "vehicle_traffic", "tracks_effect_map", "shader_resource",
                                 "tables_car_effect"}) {
            sm_written = sm_written && nsCourseTree::RunStep(sm_tree->path(), step);
        }
    }
    static void TearDownTestSuite() { sm_tree.reset(); }
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(sm_written) << "the sample files could not be written";
        fastmath_init();
        Rand::SetSeed(61);
        m_world = std::make_unique<clSceneWorld>(sm_tree->path());
        ASSERT_TRUE(m_world->HasGrounds());
        new clShaderManager();
        for (emFrameBufferID id : {FBO_SCENE, FBO_POST}) {
            m_saved[id] = *GetFramBufferObjectParam(id);
            stFrameBufferObjectParam resized = m_saved[id];
            resized.width = GLTestWindow::WIDTH;
            resized.height = GLTestWindow::HEIGHT;
            ASSERT_TRUE(SetFramBufferObjectParam(id, resized));
        }
        new clFrameBufferObjectManager();
    }
    void TearDown() override {
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        for (auto const& [id, param] : m_saved) SetFramBufferObjectParam(id, param);
        teSingleton<clShaderManager>::destroyInstance();
        m_world.reset();
        GLTest::TearDown();
    }
    static int OwnPoint() {
        clLineManager const* const line = clLineManager::getInstance();
        clLineManager::stPoint const* const own = line != nullptr ? line->GetPointData(clPilotRace::OWN_ENTRY) : nullptr;
        return own != nullptr ? own->m_point : -1;
    }

    static int LiveLeaves(int* oldest = nullptr) {
        clLeavesManager const& leaves = clEffectManager::getInstance()->GetLeavesManager();
        int live = 0;
        for (int k = 0; k < clLeavesManager::POOLS; ++k) {
            for (int i = 0; i < clLeavesManager::CAPACITY; ++i) {
                stParticleObject const& leaf = leaves.GetParticle(k, i);
                if (!leaf.IsLive()) continue;
                ++live;
                if (oldest != nullptr) *oldest = std::max(*oldest, leaf.count);
            }
        }
        return live;
    }

    static inline std::unique_ptr<TempDir> sm_tree;
    static inline bool sm_written = false;
    std::unique_ptr<clSceneWorld> m_world;
    std::map<emFrameBufferID, stFrameBufferObjectParam> m_saved;
};

TEST_F(RaceSceneStageEffectTest, OnNewYorkSteamStandsAtTheVentsAndSnowFallsOnceAdded) {
    clGame::getInstance()->m_course = 4;  // the play state names the course before the scene is built
    clRaceScene scene(RaceParam(4));
    clPilotRace race(scene, 4);
    ASSERT_TRUE(race.Started());
    clStageSteamer const& steam = clEffectManager::getInstance()->GetStageSteamer();
    ASSERT_GE(steam.GetEmitters().size(), 2u) << "the placement models' vents";
    int frames = 0;
    while (OwnPoint() < 22 && frames < 60 * 60) {
        race.Step();
        ++frames;
    }
    ASSERT_GE(OwnPoint(), 22) << "the car reaches the vents' stretch within a minute";
    ASSERT_LE(OwnPoint(), 50);
    ASSERT_TRUE(steam.Active());
    // The steam finds the camera in the view the last drawn frame captured; stepping draws nothing.
    Picture(scene);
    race.Step();
    int inView = 0;
    for (auto const& e : steam.GetEmitters()) inView += e.inView ? 1 : 0;
    ASSERT_GT(inView, 0) << "at point " << OwnPoint() << " after " << frames << " frames";
    stDifference const plumes = Difference(scene, "steam", "race_scene_steam");
    EXPECT_GT(plumes.pixels, 50) << "the plumes show";
    // A plume a car stands over fades: at a fifth of its strength it barely shows.
    std::vector<clStageSteamer::stSteParam>& emitters = clEffectManager::getInstance()->GetStageSteamer().Emitters();
    for (auto& e : emitters) e.intensity = 0.2f;
    stDifference const faded = Difference(scene, "steam", "race_scene_steam_faded");
    EXPECT_LT(faded.pixels * 2, plumes.pixels) << "faded plumes";
    for (auto& e : emitters) e.intensity = 1.0f;

    // What the scenery calls from the second lap: one more flake slot every second frame.
    clSnowEffect const& snow = clEffectManager::getInstance()->GetSnowEffect();
    ASSERT_TRUE(snow.IsEnable()) << "the New York scenery switches the snow on";
    int const before = snow.GetFlakeCount();
    clEffectManager::getInstance()->SetAddSnow(true);
    // Flakes spawn around the camera of the last drawn frame: draw as the game does, every frame.
    for (int frame = 0; frame < 200; ++frame) {
        race.Step();
        Picture(scene);
    }
    EXPECT_NEAR(snow.GetFlakeCount(), before + 100, 1);
    SInfoCarDisp disp;
    clGame::getInstance()->m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(clPilotRace::OWN_ENTRY), &disp);
    int live = 0;
    for (int i = 0; i < snow.GetFlakeCount(); ++i) {
        if (!snow.GetFlake(i).live) continue;
        ++live;
        EXPECT_GE(snow.GetFlake(i).position.y, disp.mBody[13] - 5.0f) << "no flake below the car";
    }
    EXPECT_GT(live, 0);
    stDifference const flakes = Difference(scene, "snow", "race_scene_snow");
    EXPECT_GT(flakes.pixels, 10) << "the flakes show";
    EXPECT_GT(flakes.brighter * 2, flakes.pixels) << "bright flakes";
    EXPECT_EQ(LiveLeaves(), 0) << "no leaves off San Francisco";
}

TEST_F(RaceSceneStageEffectTest, OnSanFranciscosLeafStretchTheWheelsThrowUpLeavesThatSoonFade) {
    clGame::getInstance()->m_course = 3;
    clRaceScene scene(RaceParam(3));
    clPilotRace race(scene, 3);
    ASSERT_TRUE(race.Started());
    Picture(scene);
    int frames = 0;
    while (LiveLeaves() < 8 && frames < 60 * 30) {
        race.Step();
        // The leaves' spacing and speed read the camera of the last drawn frame (the origin before
        // the first): a few frames' lag is harmless.
        if (++frames % 4 == 0) Picture(scene);
    }
    ASSERT_GE(LiveLeaves(), 8) << "the car reaches the Embarcadero's leaves within 30 s";
    for (int frame = 0; frame < 6; ++frame) {  // leaves thrown as the game throws them, drawn every frame
        race.Step();
        Picture(scene);
    }
    stDifference const thrown = Difference(scene, "leaves", "race_scene_leaves");
    EXPECT_GT(thrown.pixels, 5) << "the leaves show";
    int oldest = 0;
    for (int frame = 0; frame < 30; ++frame) {
        race.Step();
        LiveLeaves(&oldest);
    }
    EXPECT_LE(oldest, 21) << "a leaf fades out within about 20 frames";
}

}  // namespace
