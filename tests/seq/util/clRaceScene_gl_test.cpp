// The race scene: which singletons it makes and deletes, the order of its update and draw steps
// (with and without FINISH_CALL), the finish, the wheel geometry it hands the race engine, and
// pictures of races driven by the auto-pilot over the generated cities. GL_TEST_PICTURES=DIR keeps
// the pictures.
#include "seq/util/clRaceScene.h"

#include "break_object/clBOManager.h"
#include "common/FastMath.h"
#include "common/Rand.h"
#include "common/clShaderManager.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/clEffectManager.h"
#include "effects/clVaporManager.h"
#include "effects/clBlackMarkManager.h"
#include "draw/clLightControl.h"
#include "effects/clOtherCar.h"
#include "effects/clOtherCarManager.h"
#include "effects/clShadowManager.h"
#include "effects/clSmokeManager.h"
#include "game/clCarManager.h"
#include "game/clCarObject.h"
#include "game/clLineManager.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "race_console/clRaceConsole.h"
#include "seq/util/clRaceSceneResourceManager.h"
#include "seq/util/clTestCarDisp.h"
#include "support/GLCallRecorder.h"
#include "effects/clBlur.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"

#include "seq/util/RaceSceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using nsRaceSceneTest::CarParam;
using nsRaceSceneTest::clPilotRace;
using nsRaceSceneTest::clScenePostTargets;
using nsRaceSceneTest::clSceneWorld;
using nsRaceSceneTest::Keep;
using nsRaceSceneTest::MiddleThirdDifference;
using nsRaceSceneTest::Picture;
using nsRaceSceneTest::RaceParam;
using nsRaceSceneTest::WithAndWithout;

// The log of the StepLog that is alive, or null. The scene's trace hook takes a plain function,
// which cannot carry an object, so Record finds its log through this pointer.
std::vector<std::string>* g_steps = nullptr;

// Copies the step's name into the current log, and drops it when no log is alive.
void Record(char const* step) {
    if (g_steps != nullptr) g_steps->push_back(step);
}

// Collects the scene's steps while it lives.
class StepLog {
public:
    // One log at a time: a second would redirect the steps to itself, and its destructor would
    // switch the trace off for the first. The tests declare the log after the scene, so it holds
    // no step from the scene's construction and is gone before the scene's destructor runs.
    StepLog() {
        g_steps = &m_steps;
        clRaceScene::sm_trace = &Record;
    }
    ~StepLog() {
        clRaceScene::sm_trace = nullptr;
        g_steps = nullptr;
    }
    // A reference to the growing log, not a copy: later scene calls add to what the caller sees.
    std::vector<std::string> const& steps() const { return m_steps; }
    void clear() { m_steps.clear(); }
    // The steps from the first `from` on, up to and including the first `to` after it.
    std::vector<std::string> between(std::string const& from, std::string const& to) const {
        // If `from` is missing, both searches end at the end and the result is empty; if `to` is
        // missing, the result runs to the end of the log. For the steps a, b, c, b the range from
        // b to c is b, c.
        auto begin = std::find(m_steps.begin(), m_steps.end(), from);
        auto end = std::find(begin, m_steps.end(), to);
        return std::vector<std::string>(begin, end == m_steps.end() ? end : end + 1);
    }

private:
    std::vector<std::string> m_steps;
};

// Scenes over a directory without data: every part of the scene is built and runs empty.
class RaceSceneOrderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_world = std::make_unique<clSceneWorld>(m_dir.path());
    }
    void TearDown() override {
        m_world.reset();
        GLTest::TearDown();
    }
    // Declared before m_world, so the directory is destroyed after the world that is built over
    // its path.
    TempDir m_dir;
    std::unique_ptr<clSceneWorld> m_world;
};

TEST_F(RaceSceneOrderTest, TheSingletonsTheSceneMakesDieWithIt) {
    // A light control left by an earlier test would make the non-null check below prove nothing
    // about the scene.
    ASSERT_EQ(clLightControl::getInstance(), nullptr);
    {
        // The block ends the scene's life before the null checks that follow it.
        clRaceScene scene(RaceParam(1));
        EXPECT_NE(clLightControl::getInstance(), nullptr);
        EXPECT_NE(clEffectManager::getInstance(), nullptr);
        EXPECT_NE(clLineManager::getInstance(), nullptr);
        EXPECT_NE(clShadowManager::getInstance(), nullptr);
        // The effects and the breakable objects work with the scene's own course light; the
        // pointers are compared, so an equal copy would fail.
        EXPECT_EQ(clEffectManager::getInstance()->GetCourseLight(), scene.GetCourseLight());
        EXPECT_NE(scene.GetRaceConsole(), nullptr);
        EXPECT_NE(scene.GetOtherCarManager(), nullptr);
        EXPECT_NE(scene.GetBOManager(), nullptr);
        EXPECT_EQ(scene.GetBOManager()->getStageLight(), scene.GetCourseLight());
        EXPECT_TRUE(scene.GetPreDraw());
    }
    EXPECT_EQ(clLightControl::getInstance(), nullptr);
    EXPECT_EQ(clEffectManager::getInstance(), nullptr);
    EXPECT_EQ(clLineManager::getInstance(), nullptr);
    EXPECT_EQ(clShadowManager::getInstance(), nullptr);
}

// Live textures, buffers and frame buffers among the first names OpenGL hands out.
std::vector<int> LiveObjects() {
    // Index 0 counts textures, 1 buffers and 2 frame buffers. The names are probed one by one from
    // 1 to 4095, so an object with a higher name is not seen. A name that was generated but never
    // bound does not count as an object yet.
    std::vector<int> live(3, 0);
    for (GLuint name = 1; name < 4096; ++name) {
        live[0] += glIsTexture(name) ? 1 : 0;
        live[1] += glIsBuffer(name) ? 1 : 0;
        live[2] += glIsFramebufferEXT(name) ? 1 : 0;
    }
    return live;
}

int TexturesInUse() {
    int used = 0;
    // The slot table may not exist; the loop then does not run and the result is 0.
    for (int i = 0; mm_control_texture != nullptr && i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        used += mm_control_texture[i].refCount > 0 ? 1 : 0;
    }
    return used;
}

TEST_F(RaceSceneOrderTest, FiveScenesLeaveNoTextureNoGLObjectAndNoEffectManagerBehind) {
    // Made before the two counts, so that its own textures and frame buffers are in the number
    // before and in the number after.
    auto* const buffers = new clFrameBufferObjectManager();
    int const textures = TexturesInUse();
    std::vector<int> const objects = LiveObjects();
    // 1 + i % 4 gives the courses 1, 2, 3, 4, 1, so one course is also built a second time after
    // the others.
    for (int i = 0; i < 5; ++i) {
        {
            clRaceScene scene(RaceParam(1 + i % 4));
            ASSERT_NE(clEffectManager::getInstance(), nullptr);
            ASSERT_NE(clEffectManager::getInstance()->GetSceneBuffer(), nullptr);
            // One update and one draw, so that whatever is made on first use is also part of the
            // count.
            scene.Update();
            scene.Draw();
        }
        EXPECT_EQ(clEffectManager::getInstance(), nullptr) << i;
    }
    // Counted once after all five scenes: even a single object left behind by one of them changes
    // the number.
    EXPECT_EQ(TexturesInUse(), textures);
    EXPECT_EQ(LiveObjects(), objects);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The scenes must leave a manager they did not make alone. The test made this one, so the test
    // destroys it, after the counts.
    ASSERT_EQ(clFrameBufferObjectManager::getInstance(), buffers);
    clFrameBufferObjectManager::destroyInstance();
}

TEST_F(RaceSceneOrderTest, WithoutShadowsNoShadowManagerIsMade) {
    clRaceScene::stConstructParam param = RaceParam(2);
    param.m_shadow = false;
    clRaceScene scene(param);
    EXPECT_EQ(clShadowManager::getInstance(), nullptr);
}

TEST_F(RaceSceneOrderTest, TheRaceResourcesAreTakenOverAndDeletedOnce) {
    auto* const resources = new clRaceSceneResourceManager();
    // The course is named before the resources are made, and it is the one the scene below is
    // built for.
    clGame::getInstance()->m_course = 3;
    resources->CreateGameRuleSingle1();
    clLightControl* const light = clLightControl::getInstance();
    clLineManager* const line = clLineManager::getInstance();
    ASSERT_NE(light, nullptr);
    ASSERT_NE(line, nullptr);
    // Called with false the getter leaves the console with the resource manager: the scene below
    // can still take it over, and only then does the same call return null.
    clRaceConsole* const console = resources->GetRaceConsole(false);
    ASSERT_NE(console, nullptr);
    int destroyed = 0;
    // The hook is a lambda without captures and cannot reach the local counter, so it goes through
    // a static pointer. The pointer is set anew on each run, and the hook is removed at the end
    // because the counter dies with the test.
    static int* s_destroyed = nullptr;
    s_destroyed = &destroyed;
    g_singletonDestroyed = [] { ++*s_destroyed; };
    {
        clRaceScene scene(RaceParam(3));
        EXPECT_EQ(clLightControl::getInstance(), light) << "the prepared light control is used";
        EXPECT_EQ(clLineManager::getInstance(), line) << "the prepared course line is used";
        EXPECT_EQ(scene.GetRaceConsole(), console) << "the prepared console is taken over";
        EXPECT_EQ(resources->GetRaceConsole(false), nullptr);
        // Zeroed as the last statement of the block, so the count holds just what the scene's
        // destructor destroys.
        destroyed = 0;
    }
    // The resource manager is still alive at this point and is not one of the six.
    EXPECT_EQ(destroyed, 6) << "course line, shadow manager, effect manager, light control and the roadside "
                               "objects' two sound managers";
    EXPECT_EQ(clLightControl::getInstance(), nullptr);
    EXPECT_EQ(clLineManager::getInstance(), nullptr);
    // A fresh count for the resource manager's own end. If it still held a pointer to one of the
    // race's singletons and destroyed it, the count would go above 1.
    destroyed = 0;
    clRaceSceneResourceManager::destroyInstance();
    EXPECT_EQ(destroyed, 1) << "only the manager itself: nothing of the race is deleted twice";
    g_singletonDestroyed = nullptr;
}

TEST_F(RaceSceneOrderTest, AnAttractSceneHasNoTrafficNoBreakableObjectsAndNoPreDraw) {
    clRaceScene::stConstructParam param = RaceParam(2);
    // The kind and the attract flag are set together; the scene then builds its map but neither
    // traffic nor breakable objects.
    param.m_kind = 1;
    param.m_attract = true;
    clRaceScene scene(param);
    EXPECT_EQ(scene.GetOtherCarManager(), nullptr);
    EXPECT_EQ(scene.GetBOManager(), nullptr);
    EXPECT_NE(scene.GetMap(), nullptr);
    EXPECT_FALSE(scene.GetPreDraw());
    StepLog log;
    scene.Update();
    scene.Draw();
    // The parts that were not built must not appear as steps either: the scene has to skip them,
    // not call them empty.
    for (std::string const& step : log.steps()) {
        EXPECT_NE(step, "traffic.Update");
        EXPECT_NE(step, "traffic.Draw");
        EXPECT_NE(step, "bo.Update");
        EXPECT_NE(step, "bo.Draw");
    }
}

TEST_F(RaceSceneOrderTest, UpdateRunsItsStepsInOrder) {
    clRaceScene scene(RaceParam(1));
    // Started after the scene is built, so the log holds the steps of this one Update and nothing
    // from the constructor.
    StepLog log;
    scene.Update();
    std::vector<std::string> const expected{"car.Update",   "traffic.Update", "line.Update",    "map.Update",
                                            "effect.Update", "light.Update",   "console.Update", "bo.Update"};
    // Compares the whole log: a missing, added, repeated or swapped step fails, so a new update
    // step has to be entered in the list.
    EXPECT_EQ(log.steps(), expected);
}

TEST_F(RaceSceneOrderTest, WithoutFinishCallTheFirstEffectPassAndTheTranslucentCarsShareOneFlush) {
    // Set before the scene is built, so it holds for everything the scene does.
    clConfig::getInstance()->FINISH_CALL = false;
    clRaceScene scene(RaceParam(1));
    StepLog log;
    scene.Draw();
    std::vector<std::string> const cars{"DrawCar", "car.Draw", "car.DrawEffectFirst", "car.DrawAlpha", "alpha.Draw"};
    // A single alpha.Draw closes both car.DrawEffectFirst and car.DrawAlpha: what the two passes
    // queue goes out in one flush.
    EXPECT_EQ(log.between("DrawCar", "alpha.Draw"), cars);
    EXPECT_EQ(std::count(log.steps().begin(), log.steps().end(), "finish"), 0);
    std::vector<std::string> const stages{"DrawStartScene", "effect.BeginScene", "DrawMap", "traffic.Draw",
                                          "shadow.Draw", "DrawCar", "bo.Draw", "DrawEffect", "DrawEndScene",
                                          "effect.DrawFrameBuffer", "console.Draw"};
    // Keeps the named stages in the order of the log and drops the rest. Other steps may lie
    // between the stages, but a stage that is missing, repeated or out of place makes the lists
    // differ.
    std::vector<std::string> seen;
    for (std::string const& step : log.steps()) {
        if (std::find(stages.begin(), stages.end(), step) != stages.end()) seen.push_back(step);
    }
    EXPECT_EQ(seen, stages);
}

TEST_F(RaceSceneOrderTest, WithFinishCallTheTranslucentCarsAreFlushedBeforeTheFirstEffectPass) {
    clConfig::getInstance()->FINISH_CALL = true;
    clRaceScene scene(RaceParam(1));
    StepLog log;
    scene.Draw();
    std::vector<std::string> const cars{"car.DrawAlpha", "finish", "alpha.Draw", "finish",
                                        "car.DrawEffectFirst", "alpha.Draw", "finish"};
    // Two entries mean that the finish follows car.DrawAlpha directly, with no step in between.
    EXPECT_EQ(log.between("car.DrawAlpha", "finish").size(), 2u);
    auto const start = std::find(log.steps().begin(), log.steps().end(), "car.DrawAlpha");
    ASSERT_NE(start, log.steps().end());
    // At most seven steps from car.DrawAlpha on. With fewer left in the log the range ends at the
    // log's end, and the comparison fails instead of reading past it.
    std::vector<std::string> const passes(start, start + std::min<long>(7, log.steps().end() - start));
    EXPECT_EQ(passes, cars);
    // The passes above hold three of the finishes, so more than ten in total means that others
    // stand elsewhere in the frame.
    EXPECT_GT(std::count(log.steps().begin(), log.steps().end(), "finish"), 10) << "between the stages too";
}

TEST_F(RaceSceneOrderTest, ASingularViewGivesAZeroCameraAxis) {
    // A zero matrix has no inverse; the axis must come back as zero, not as infinite or undefined
    // numbers.
    clMatrix44f singular;  // all zero
    clVector3f const zero = clRaceScene::CameraAxis(singular);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    clMatrix44f turned = clMatrix44f::Identity();  // looking down the world's x axis
    turned[0] = 0.0f;
    turned[2] = -1.0f;
    turned[8] = 1.0f;
    turned[10] = 0.0f;
    // The matrix is a pure rotation, so its inverse is its transpose, and the inverse's third axis
    // is made of elements 2, 6 and 10: -1, 0, 0. Taken from the matrix itself, elements 8 to 10,
    // it would be +1 on x, so the sign shows that the view is inverted.
    clVector3f const axis = clRaceScene::CameraAxis(turned);
    EXPECT_NEAR(axis.x, -1.0f, 1e-6f);
    EXPECT_NEAR(axis.z, 0.0f, 1e-6f);
}

TEST_F(RaceSceneOrderTest, TheMapFarCullStaysAtMostAMillion) {
    struct stCase {
        float configured;
        float expected;
    };
    // One value below the limit, one above it and one exactly on it: 38000 passes through, while
    // 5,000,000 comes back as 1,000,000. Each case builds its own scene after setting the
    // configured distance.
    for (stCase const& c : {stCase{38000.0f, 38000.0f}, stCase{5.0e6f, 1.0e6f}, stCase{1.0e6f, 1.0e6f}}) {
        clConfig::getInstance()->MAP_MESH_FAR_CLIP = c.configured;
        clRaceScene scene(RaceParam(1));
        EXPECT_EQ(scene.GetMapFarClip(), c.expected) << c.configured;
    }
}

TEST_F(RaceSceneOrderTest, ASceneWithoutConsoleSkipsTheConsoleCalls) {
    clRaceScene::stConstructParam param = RaceParam(1);
    param.m_console = false;
    clRaceScene scene(param);
    EXPECT_EQ(scene.GetRaceConsole(), nullptr);
    StepLog log;
    // Every call that would otherwise reach the console, one after the other: with a null console
    // each must still run through.
    scene.SetupFirst();
    scene.StartReady();
    scene.SetTimeUp();
    scene.SetFinish(vx::EPlayState_Goal);
    scene.SetFinishRanking(vx::EPlayState_Goal);
    scene.Update();
    scene.Draw();
    // The finish is the scene's own state and is reached without a console too.
    EXPECT_TRUE(scene.IsFinished());
    // rfind with position 0 can match only at the start of the name, so this tests for the prefix
    // "console." and not for the word somewhere inside.
    for (std::string const& step : log.steps()) EXPECT_EQ(step.rfind("console.", 0), std::string::npos) << step;
}

TEST_F(RaceSceneOrderTest, TheFinishShowsTheGoalDisplayOnlyInStateGoal) {
    struct stCase {
        vx::EPlayState state;
        bool goal;
    };
    for (stCase const& c : {stCase{vx::EPlayState_Goal, true}, stCase{vx::EPlayState_TimeUp, false},
                            stCase{vx::EPlayState_GoalWait, false}}) {
        // A new scene for each state, because a finish stays set once it is given.
        clRaceScene scene(RaceParam(1));
        StepLog log;
        EXPECT_FALSE(scene.IsFinished());
        scene.SetFinish(c.state);
        EXPECT_TRUE(scene.IsFinished()) << c.state;
        // Exactly one call counts as shown; a goal display set twice would fail the Goal case.
        bool const shown = std::count(log.steps().begin(), log.steps().end(), "console.SetGoal") == 1;
        EXPECT_EQ(shown, c.goal) << c.state;
    }
}

TEST_F(RaceSceneOrderTest, TheSceneClearsTheFullFlipWhileItExists) {
    // Made before the scene and outliving it, so the flag can be read before, during and after the
    // scene's life.
    auto* const graphics = new clGraphics();
    EXPECT_TRUE(graphics->isFullFlip());
    {
        clRaceScene scene(RaceParam(1));
        // The constructor clears the flag and the destructor sets it again, as the check after the
        // block shows.
        EXPECT_FALSE(graphics->isFullFlip());
    }
    EXPECT_TRUE(graphics->isFullFlip());
    clGraphics::destroyInstance();
}

// Scenes over the generated cities, cars and traffic, written once for the suite.
class RaceScenePictureTest : public GLTest {
protected:
    // The tree is written once and shared by the tests of the suite, while world and scene are
    // made for each test.
    static void SetUpTestSuite() {
        sm_tree = std::make_unique<TempDir>();
        std::string const& root = sm_tree->path();
        sm_written = true;
        for (char const* step : {"tracks", "models_animated", "tracks_map", "tracks_scenery", "tracks_display",
                                 "vehicle_sheets", "vehicle_models", "vehicle_textures", "vehicle_traffic", "tracks_effect_map",
                                 "shader_resource", "models_smoke_puffs", "tables_car_effect", "images_effect_trails",
                                 "images_car_lights"}) {
            // Once a step has failed the && skips those after it; SetUp reports the failure for
            // each test.
            sm_written = sm_written && nsCourseTree::RunStep(root, step);
        }
    }
    static void TearDownTestSuite() { sm_tree.reset(); }
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(sm_written) << "the sample files could not be written";
        fastmath_init();
        // The same seed before each test, so its random numbers do not depend on the tests that
        // ran before.
        Rand::SetSeed(59);
        m_world = std::make_unique<clSceneWorld>(sm_tree->path());
        ASSERT_TRUE(m_world->HasGrounds());
    }
    void TearDown() override {
        m_world.reset();
        GLTest::TearDown();
    }

    // The picture of this frame without the entry's car.
    static RgbaImage PictureWithout(clRaceScene& scene, int entry) {
        SInfoCarDisp disp;
        SInfoCarEffect effect;
        // The car's present record is read first, so that everything but its visibility stays as
        // it is.
        clGame::getInstance()->m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(entry), &disp);
        disp.bVisible = 0;
        scene.SetCarParam(entry, disp, effect);
        // Only the car manager is updated, to take over the changed record. The race does not
        // step, so the picture differs from one taken just before by the hidden car.
        scene.GetCarManager().Update();
        return Picture(scene);
    }
    static int ActiveTraffic(clRaceScene const& scene) {
        // A scene may have no traffic manager; both loops then stop at once and the count is 0.
        // Otherwise the cars of the pool and those placed at the start are counted together.
        clOtherCarManager const* const traffic = scene.GetOtherCarManager();
        int active = 0;
        for (int i = 0; traffic != nullptr && i < clOtherCarManager::POOL_SIZE; ++i) {
            active += traffic->GetPoolCar(i).IsActive() ? 1 : 0;
        }
        for (int i = 0; traffic != nullptr && i < traffic->GetInitialCarCount(); ++i) {
            active += traffic->GetInitialCar(i).IsActive() ? 1 : 0;
        }
        return active;
    }

    static inline std::unique_ptr<TempDir> sm_tree;
    static inline bool sm_written = false;
    std::unique_ptr<clSceneWorld> m_world;
};

TEST_F(RaceScenePictureTest, GetSConfigCarTypeGivesEachCarsRowAndTheEngineTakesIt) {
    clRaceScene scene(RaceParam(1));
    for (int car = 1; car <= 8; ++car) {
        // Puts another car into entry 0 on each pass, so one scene serves for all eight car types.
        scene.CreateCar(0, CarParam(car, 1), true);
        SConfigCarType type;
        ASSERT_TRUE(scene.GetSConfigCarType(enGameEntry(0), &type)) << car;
        // The reference row is looked up by the same car number. Wheel positions are compared
        // within 0.01, the identifier and the wheel's nSpork exactly.
        SConfigCarType const& row = CarTypeRow(car);
        EXPECT_EQ(type.eCarId, row.eCarId);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(type.fFront[i], row.fFront[i], 0.01f) << car << " front " << i;
            EXPECT_NEAR(type.fRear[i], row.fRear[i], 0.01f) << car << " rear " << i;
        }
        EXPECT_EQ(type.nSpork, row.nSpork) << "the standard wheel of car " << car;
    }
    // An entry without a car is refused before anything is written, so even a null target is
    // accepted here.
    EXPECT_FALSE(scene.GetSConfigCarType(enGameEntry(5), nullptr));
    SConfigCarType none;
    EXPECT_FALSE(scene.GetSConfigCarType(enGameEntry(5), &none)) << "an entry without a car";
    clPilotRace race(scene, 1);
    EXPECT_TRUE(race.Started()) << "the engine accepts the scene's car types";
}

TEST_F(RaceScenePictureTest, OnChicagoTheOwnCarIsInTheMiddleAndTrafficComesByPoint30) {
    clRaceScene scene(RaceParam(1));
    clPilotRace race(scene, 1);
    ASSERT_TRUE(race.Started());
    int frames = 0;
    // -1 until the line manager has a point for the car, which keeps the loop below running.
    auto const ownPoint = [] {
        clLineManager::stPoint const* const own = clLineManager::getInstance()->GetPointData(0);
        return own != nullptr ? own->m_point : -1;
    };
    int mostTraffic = 0;
    // Ends at point 31 or after 60 * 120 = 7200 frames, whichever comes first; the assertion below
    // tells the two apart.
    while (ownPoint() <= 30 && frames < 60 * 120) {
        race.Step();
        ++frames;
        // The highest count of the whole drive is kept, because at the moment the car reaches the
        // point there may be no active traffic.
        mostTraffic = std::max(mostTraffic, ActiveTraffic(scene));
        // Stepping alone does not draw, so a frame is drawn every 120 steps; an OpenGL error is
        // then reported close to the frame that caused it.
        if (frames % 120 == 0) {
            scene.Draw();
            ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frames;
        }
    }
    ASSERT_GT(ownPoint(), 30) << "the own car passes course point 30 within two minutes";
    RgbaImage const with = Picture(scene);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Keep(with, "race_scene_chicago_point30");
    EXPECT_GT(mostTraffic, 0) << "traffic cars drive on Chicago by then";
    int drawnTraffic = 0;
    {
        // The recorder lives for this one call, so the draw calls of the road and the racing cars
        // are not counted as traffic.
        ScopedGLCallRecorder recorder(false);
        scene.DrawOtherCar();
        drawnTraffic = recorder->count("glDrawElements") + recorder->count("glDrawArrays");
    }
    EXPECT_GT(drawnTraffic, 0) << "the traffic draws";
    // Taken after the full picture with no step in between: the camera and the other cars stand
    // where they were, and the difference is the own car.
    RgbaImage const without = PictureWithout(scene, 0);
    Keep(without, "race_scene_chicago_point30_no_own_car");
    EXPECT_GT(MiddleThirdDifference(with, without), 40) << "the own car covers the middle third";
}

TEST_F(RaceScenePictureTest, AfterTheGoalOnlyTheOwnCarsDisplayDraws) {
    clRaceScene scene(RaceParam(2));
    clPilotRace race(scene, 2);
    ASSERT_TRUE(race.Started());
    // 600 frames, ten seconds at 60 a second, take the race past its start before the finish is
    // set.
    for (int frame = 0; frame < 600; ++frame) race.Step();
    scene.SetFinish(vx::EPlayState_Goal);
    // One more step after the finish, so that the scene has updated its cars with it before they
    // are drawn.
    race.Step();
    RgbaImage const finished = Picture(scene);
    Keep(finished, "race_scene_london_finished");
    scene.DrawStartScene();  // the race view, as the car pass sees it
    for (int entry = 0; entry < clCarManager::ENTRY_COUNT; ++entry) {
        clCarObject* const car = scene.GetCarManager().GetCarObject(entry);
        // Entries without a car are passed over.
        if (car == nullptr) continue;
        // A recorder of its own for each car, so the number of draw calls belongs to that entry
        // alone.
        ScopedGLCallRecorder recorder(false);
        car->Draw(clCarDispInterface::emDrawID(0));
        int const draws = recorder->count("glDrawElements") + recorder->count("glDrawArrays");
        if (entry == 0) {
            EXPECT_GT(draws, 0) << "the own car stays";
        } else {
            EXPECT_EQ(draws, 0) << "entry " << entry << " is hidden";
        }
    }
    // Closes the scene that DrawStartScene opened above.
    scene.DrawEndScene();
}

TEST_F(RaceScenePictureTest, SixHundredFramesOnEachCourseDrawTheOwnCarWithoutGLError) {
    for (int course = 1; course <= 4; ++course) {
        // Each course gets a scene and a race of its own; both are gone before the next course is
        // built.
        clRaceScene scene(RaceParam(course));
        clPilotRace race(scene, course);
        ASSERT_TRUE(race.Started()) << course;
        for (int frame = 1; frame <= 600; ++frame) {
            race.Step();
            // Draws at frames 150, 300, 450 and 600, so an OpenGL error is narrowed down to a
            // quarter of the run.
            if (frame % 150 == 0) {
                scene.Draw();
                ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << course << " frame " << frame;
            }
        }
        RgbaImage const with = Picture(scene);
        Keep(with, "race_scene_course" + std::to_string(course));
        RgbaImage const without = PictureWithout(scene, 0);
        EXPECT_GT(MiddleThirdDifference(with, without), 40) << "course " << course;
    }
}

// The picture chain with the composite programs: the shader table from the tree and the frame
// buffers with the scene at the window's size.
class RaceSceneEffectTest : public RaceScenePictureTest {
protected:
    void SetUp() override {
        RaceScenePictureTest::SetUp();
        // After the base class has made the window and the world; TearDown releases the targets
        // before both.
        m_targets = std::make_unique<clScenePostTargets>();
        ASSERT_TRUE(m_targets->Resized());
    }
    void TearDown() override {
        m_targets.reset();
        RaceScenePictureTest::TearDown();
    }

    // The mean over all pixels, with weights that add up to 1: a picture half black and half 200
    // grey gives 100.
    static double MeanLuminance(RgbaImage const& image) {
        double sum = 0.0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                stRGBA const p = image.at(x, y);
                sum += 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
            }
        }
        return sum / (image.width * image.height);
    }
    // The frame's mean luminance over that of the same frame drawn with tone mapping off.
    static double ToneRatio(clRaceScene& scene, std::string const& name) {
        clEffectManager& effects = *clEffectManager::getInstance();
        // The sky's glow shows a pass late, drawn through the scene depth of the frame before:
        // both pictures are to have the glow of this frame.
        Picture(scene);
        // Two pictures are drawn and thrown away; the third is the first to be kept.
        Picture(scene);
        RgbaImage const toned = Picture(scene);
        // Only the switch changes between the two kept pictures; the race does not step. It is
        // always left on afterwards, even if it was off before the call.
        effects.SetToneMapParameter(false);
        RgbaImage const plain = Picture(scene);
        effects.SetToneMapParameter(true);
        Keep(toned, name);
        Keep(plain, name + "_tone_off");
        // A plain picture of 100 and a toned one of 90 give 0.9, so values below 1 mean darker.
        // The lower bound of 1 keeps a black picture from dividing by zero.
        return MeanLuminance(toned) / std::max(MeanLuminance(plain), 1.0);
    }

    std::unique_ptr<clScenePostTargets> m_targets;
};

// The Chicago file's zone covers the tunnel's course-line points: on entering, the exposure ramps
// to its flash (a darker picture) and holds it, then eases to the zone's brighter rate.
TEST_F(RaceSceneEffectTest, InChicagosTunnelThePictureFlashesHoldsAndEasesToTheZonesExposure) {
    clRaceScene scene(RaceParam(1));
    clPilotRace race(scene, 1);
    ASSERT_TRUE(race.Started());
    clEffectManager& effects = *clEffectManager::getInstance();
    ASSERT_EQ(effects.GetToneMapData().size(), 1u) << "one zone for the one tunnel";
    // A copy, so the zone's numbers stay the same for the whole drive.
    stToneMapData const zone = effects.GetToneMapData()[0];
    int frames = 0;
    // Steps the race until the condition holds. All calls share one frame counter, so 60 * 600 =
    // 36000 frames is the limit for the whole test. The condition is evaluated once more at the
    // end: after a timeout it gives false and the assertion around the call fails.
    auto const stepUntil = [&](auto const& done) {
        while (!done() && frames < 60 * 600) {
            race.Step();
            ++frames;
        }
        return done();
    };
    // From four course points before the zone the car is still outside it, which gives the neutral
    // picture to compare with.
    ASSERT_TRUE(stepUntil([&] { return effects.GetLinePoint() >= zone.StartPoint - 4; }));
    double const before = ToneRatio(scene, "race_scene_chicago_before_tunnel");
    // Zone 0 is the only one there is, as the size check above makes sure.
    ASSERT_TRUE(stepUntil([&] { return effects.GetToneZone() == 0; }));
    int const entered = frames;
    ASSERT_TRUE(stepUntil([&] { return frames >= entered + 30; }));
    double const hold = ToneRatio(scene, "race_scene_chicago_tunnel_flash");
    // Counted from the entry, not from the flash, with 5 frames to spare: a FocusReverse of 90
    // would put the picture at least 95 frames after the entry.
    ASSERT_TRUE(stepUntil([&] { return frames >= entered + static_cast<int>(zone.FocusReverse) + 5; }));
    // Checked before the picture is taken: out of the tunnel the ratio would say nothing about the
    // zone's rate.
    EXPECT_EQ(effects.GetToneZone(), 0) << "still in the tunnel";
    double const eased = ToneRatio(scene, "race_scene_chicago_tunnel_eased");
    EXPECT_NEAR(before, 1.0, 0.02) << "outside the zone the exposure is neutral";
    EXPECT_LT(hold, 0.9) << "the flash darkens the picture";
    EXPECT_GT(eased, 1.05) << "the zone's rate brightens it";
    // ToneRatio left the switch on, so it is turned off here. Its first pictures are then drawn
    // with the switch off as well, both kept pictures are alike and the ratio is 1.
    effects.SetToneMapParameter(false);
    race.Step();
    EXPECT_NEAR(ToneRatio(scene, "race_scene_chicago_tone_off"), 1.0, 0.01) << "with tone mapping off the picture stays as drawn";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Mean luminance difference of two pictures over the pixels where inside(x, y) holds.
template <typename F>
double MeanDifference(RgbaImage const& a, RgbaImage const& b, F const& inside) {
    // The absolute difference is summed pixel by pixel, so brighter and darker places do not
    // cancel out. If no pixel is inside, the result is 0. Both pictures must have the same size,
    // as the loops go by the first.
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!inside(x, y)) continue;
            stRGBA const p = a.at(x, y);
            stRGBA const q = b.at(x, y);
            sum += std::abs((0.299 * p.r + 0.587 * p.g + 0.114 * p.b) - (0.299 * q.r + 0.587 * q.g + 0.114 * q.b));
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

// The same race frame drawn with and without each post effect: the sky's glow only brightens, and
// where it does is next to the sky; a nitro burn streaks the border and leaves the middle sharp.
TEST_F(RaceSceneEffectTest, OnChicagoTheSkyGlowsOverTheSceneryEdgesAndANitroBurnStreaksOnlyTheBorder) {
    clRaceScene scene(RaceParam(1));
    clPilotRace race(scene, 1);
    ASSERT_TRUE(race.Started());
    clEffectManager& effects = *clEffectManager::getInstance();
    bool bloom = false;
    float rev = 0.0f, sun = 0.0f, skyMin = 0.0f, skyMax = 0.0f, attenuation = 0.0f, bright = 0.0f;
    clVector3f colour;
    // Reads the course's own glow values, so that they can be handed back unchanged when just the
    // switch is turned below. The second value is not asked for.
    effects.GetBloomParameter(&bloom, nullptr, &rev, &sun, &skyMin, &skyMax, &attenuation, &bright, &colour);
    ASSERT_TRUE(bloom) << "Chicago's course file switches the glow on";
    for (int frame = 0; frame < 120; ++frame) race.Step();
    // The glow's pass reads the scene depth of the frame before and shows a pass late.
    Picture(scene);
    Picture(scene);
    RgbaImage const glowing = Picture(scene);
    // The same values with the switch off; the race does not step, so the two pictures differ by
    // the glow alone.
    effects.SetBloomParameter(false, rev, sun, skyMin, skyMax, attenuation, bright, colour);
    RgbaImage const plain = Picture(scene);
    // Switched on again for the pictures of the blur, so that both of them have the glow.
    effects.SetBloomParameter(true, rev, sun, skyMin, skyMax, attenuation, bright, colour);
    Keep(glowing, "race_scene_chicago_glow");
    Keep(plain, "race_scene_chicago_glow_off");
    int brighter = 0;
    int darker = 0;
    for (int y = 0; y < GLTestWindow::HEIGHT; ++y) {
        for (int x = 0; x < GLTestWindow::WIDTH; ++x) {
            stRGBA const a = glowing.at(x, y);
            stRGBA const b = plain.at(x, y);
            // Only the green channel is compared. Brighter asks for more than 6 steps, so small
            // noise does not count; darker is stricter and allows no more than 2: from 103 down to
            // 100 counts as darker, from 102 down to 100 does not.
            brighter += (a.g > b.g + 6) ? 1 : 0;
            darker += (a.g + 2 < b.g) ? 1 : 0;
        }
    }
    // At least a twentieth, 5%, of the picture's pixels.
    EXPECT_GT(brighter, GLTestWindow::WIDTH * GLTestWindow::HEIGHT / 20) << "the sky and the edges beside it glow";
    EXPECT_EQ(darker, 0) << "the glow only adds";

    RgbaImage streaked;
    for (int frame = 0; frame < 24; ++frame) {
        race.Step();
        // Set after every step and right before the picture, so the picture is drawn at full blur
        // whatever the step has set.
        effects.SetBlurParameter(1.0f, 1.0f);
        streaked = Picture(scene);
    }
    // Amount 0 and no further step: the sharp picture shows the same moment as the last streaked
    // one.
    effects.SetBlurParameter(0.0f, 1.0f);
    RgbaImage const sharp = Picture(scene);
    Keep(streaked, "race_scene_chicago_nitro_blur");
    Keep(sharp, "race_scene_chicago_nitro_blur_off");
    int const w = GLTestWindow::WIDTH;
    int const h = GLTestWindow::HEIGHT;
    // A frame one eighth of the width and height deep on each side: for a picture of 640 by 480
    // that is 80 columns and 60 rows.
    double const border = MeanDifference(streaked, sharp, [&](int x, int y) {
        return x < w / 8 || x >= w - w / 8 || y < h / 8 || y >= h - h / 8;
    });
    // A box in the middle reaching a tenth of the width and height to each side, well clear of the
    // border band.
    double const centre = MeanDifference(streaked, sharp, [&](int x, int y) {
        return std::abs(x - w / 2) < w / 10 && std::abs(y - h / 2) < h / 10;
    });
    EXPECT_GT(border, 4.0) << "the border streaks";
    // Measured against the border instead of a fixed number: with a border difference of 8 the
    // middle may differ by less than 2.
    EXPECT_LT(centre, border / 4.0) << "the middle stays sharp; centre " << centre << ", border " << border;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

// Where the smoke changes a frame: the pixels that differ between the frame drawn with and without
// the smoke layers (through the effect manager's draw seam), their centre and extent. y counts up.
struct stSmokeDifference {
    // The extent starts inside out, lowest at HEIGHT and highest at -1, so that the first
    // differing pixel sets both.
    int pixels = 0;
    double centreX = 0.0;
    double centreY = 0.0;
    int lowest = GLTestWindow::HEIGHT;
    int highest = -1;
};

// The sky glow lags a pass behind and alternates with the blur, so that two pictures of one frame
// differ over the whole sky: the smoke's pictures leave it out.
bool DrawsButGlow(char const* member) { return std::string(member) != "bloom"; }
// The effect manager asks with the name of a member and draws it on true: this leaves out the glow
// and the smoke and lets everything else through.
bool DrawsButGlowAndSmoke(char const* member) { return DrawsButGlow(member) && std::string(member) != "smoke"; }

// Adds up the positions of the pixels that differ by more than the tolerance of 6 and divides by
// their number at the end.
stSmokeDifference SmokeDifference(clRaceScene& scene, std::string const& name) {
    auto const [with, without] = WithAndWithout(scene, "smoke", name);
    stSmokeDifference d;
    for (int y = 0; y < GLTestWindow::HEIGHT; ++y) {
        for (int x = 0; x < GLTestWindow::WIDTH; ++x) {
            if (PixelNear(with.at(x, y), without.at(x, y), 6)) continue;
            ++d.pixels;
            d.centreX += x;
            d.centreY += y;
            d.lowest = std::min(d.lowest, y);
            d.highest = std::max(d.highest, y);
        }
    }
    // With no smoke on the picture the centre stays at 0, so a test must look at the pixel count
    // before it uses the centre.
    if (d.pixels > 0) {
        d.centreX /= d.pixels;
        d.centreY /= d.pixels;
    }
    return d;
}

// Where the own car covers the picture.
struct stCarRows {
    // Also starts inside out; the values hold once at least one pixel of the car has been found.
    int left = GLTestWindow::WIDTH;
    int right = -1;
    double centreY = 0.0;
};

using RaceSceneSmokeTest = RaceSceneEffectTest;

TEST_F(RaceSceneSmokeTest, BrakingIntoTheFirstCornerLeavesRisingSmokeAboveAndBehindTheRearWheels) {
    clRaceScene scene(RaceParam(1));
    clPilotRace race(scene, 1);
    ASSERT_TRUE(race.Started());
    clGame& game = *clGame::getInstance();
    // The smoke level of the two rear tyres, 2 and 3, added up. It counts as 0 unless the race is
    // running and the car is faster than 15000, so wheel spin at the start is not taken for
    // braking.
    auto const rearSmoke = [&game] {
        SInfoCarEffect effect;
        game.m_car_param.GetSInfoCarEffect(static_cast<enGameEntry>(0), &effect);
        float const speed = std::hypot(effect.VelocityMm(0), effect.VelocityMm(2));
        bool const braking = game.m_play_state.eState == vx::EPlayState_Run && speed > 15000.0f;  // not the launch
        return braking ? effect.TyreSmokeLevel(2) + effect.TyreSmokeLevel(3) : 0.0f;
    };
    int frames = 0;
    int sliding = 0;
    while (sliding < 12 && frames < 60 * 90) {
        race.Step();
        ++frames;
        // Counts frames in a row: one frame without smoke sets it back to 0. Twelve in a row leave
        // enough puffs to see.
        sliding = rearSmoke() > 0.0f ? sliding + 1 : 0;
    }
    // The loop stops as soon as the count is 12, so any other value means that the limit of 5400
    // frames was reached.
    ASSERT_EQ(sliding, 12) << "the auto-pilot slides into a corner within 90 s";
    stSmokeDifference const first = SmokeDifference(scene, "race_scene_smoke_braking");
    // The puffs of that moment, left to rise: the scene goes on without the car moving on. The own
    // car's puffs fade within about 20 frames.
    for (int frame = 0; frame < 10; ++frame) scene.Update();
    stSmokeDifference const later = SmokeDifference(scene, "race_scene_smoke_braking_10");
    // The same frame with the car hidden and no smoke: where the car is on the picture.
    clEffectManager::sm_drawFilter = &DrawsButGlowAndSmoke;
    // Drawn before the next picture, which hides the car; both use the same filter, so that smoke
    // cannot pass for a part of the car.
    RgbaImage const noSmoke = Picture(scene);
    RgbaImage const noCar = PictureWithout(scene, 0);
    // The filter is static and would stay on for later tests. It is cleared here, before the
    // assertions, because a failed one leaves the test at once.
    clEffectManager::sm_drawFilter = nullptr;
    stCarRows car;
    int carPixels = 0;
    for (int y = 0; y < GLTestWindow::HEIGHT; ++y) {
        for (int x = 0; x < GLTestWindow::WIDTH; ++x) {
            if (PixelNear(noSmoke.at(x, y), noCar.at(x, y), 8)) continue;
            ++carPixels;
            car.left = std::min(car.left, x);
            car.right = std::max(car.right, x);
            car.centreY += y;
        }
    }
    ASSERT_GT(carPixels, 40);
    // The assertion before this makes sure that there are pixels to divide by.
    car.centreY /= carPixels;
    // The chase camera looks over the smoke: behind the car is below it on the picture.
    ASSERT_GT(first.pixels, 20) << "the rear wheels smoke";
    // y counts up, so a smaller y is lower on the picture and nearer to the camera.
    EXPECT_LT(first.centreY, car.centreY) << "the smoke is behind the car";
    EXPECT_GT(first.centreX, car.left) << "between the rear wheels";
    EXPECT_LT(first.centreX, car.right);
    ASSERT_GT(later.pixels, 0);
    // The race did not step between the two pictures, so a centre more than one pixel higher comes
    // from the puffs and not from the camera.
    EXPECT_GT(later.centreY, first.centreY + 1.0) << "the smoke rises";
}

TEST_F(RaceSceneSmokeTest, DuringTheCountDownWithTheAcceleratorHeldTheRearWheelsSmoke) {
    clRaceScene scene(RaceParam(1));
    clPilotRace race(scene, 1);
    ASSERT_TRUE(race.Started());
    clGame& game = *clGame::getInstance();
    int frames = 0;
    float burnOut = 0.0f;
    // Goes on until the count-down is reached and at least 90 frames have passed, so the revs have
    // time to build up. Were the count-down over before frame 90, the loop would run to its limit
    // of 600 frames and the assertion on the state would fail.
    while (frames < 60 * 10 && (game.m_play_state.eState != vx::EPlayState_CountDown || frames < 90)) {
        race.Step();
        ++frames;
        SInfoCarEffect effect;
        game.m_car_param.GetSInfoCarEffect(static_cast<enGameEntry>(0), &effect);
        // The peak over all frames: the level may already have dropped again when the loop ends.
        burnOut = std::max(burnOut, effect.BurnOutLevel());
    }
    ASSERT_EQ(game.m_play_state.eState, vx::EPlayState_CountDown);
    EXPECT_GT(burnOut, 0.0f) << "the held accelerator revs the engine";
    // Checks that the start layer was filled, apart from whether it shows: if just the picture
    // check fails, the drawing is to be looked at and not the making of the puffs.
    EXPECT_GT(clEffectManager::getInstance()->GetSmokeManager().GetBufferUsed(clSmokeManager::LAYER_START), 0);
    stSmokeDifference const d = SmokeDifference(scene, "race_scene_smoke_countdown");
    EXPECT_GT(d.pixels, 20) << "the start smoke shows";
}

// How one effect changes a frame: the frame drawn with and without it through the draw seam (the
// lagging sky glow left out of both), pixels darker and brighter by more than a small tolerance,
// and the centre of the changed ones (y counts up).
struct stEffectChange {
    // A pixel counts as darker or as brighter, never both; the centre is taken over the two groups
    // together.
    int darker = 0;
    int brighter = 0;
    double centreY = 0.0;
};

// The name of the effect that the filter below leaves out. The draw seam takes a plain function,
// so the name has to be set here before the filter is installed.
std::string g_leftOut;
bool DrawsButGlowAndLeftOut(char const* member) { return DrawsButGlow(member) && g_leftOut != member; }

// Like SmokeDifference, but it separates pixels by the direction of the change, for effects that
// may only darken or only brighten.
stEffectChange EffectChange(clRaceScene& scene, char const* member, std::string const& name) {
    auto const [with, without] = WithAndWithout(scene, member, name);
    stEffectChange change;
    int changed = 0;
    for (int y = 0; y < GLTestWindow::HEIGHT; ++y) {
        for (int x = 0; x < GLTestWindow::WIDTH; ++x) {
            stRGBA const a = with.at(x, y);
            stRGBA const b = without.at(x, y);
            // The sum of the three channels is compared: 3 more on each gives 9 and is still
            // ignored, 10 counts. A shift of colour that leaves the sum as it was is not seen.
            int const delta = (a.r + a.g + a.b) - (b.r + b.g + b.b);
            if (std::abs(delta) <= 9) continue;
            (delta < 0 ? change.darker : change.brighter) += 1;
            change.centreY += y;
            ++changed;
        }
    }
    if (changed > 0) change.centreY /= changed;
    return change;
}

// The visible vertices of the own car's tyre marks.
std::vector<clVector3f> OwnMarkPoints() {
    // Returns copies of the positions, so a list taken now can be compared with the strips after
    // the race has gone on.
    std::vector<clVector3f> points;
    clBlackMarkManager const& marks = clEffectManager::getInstance()->GetBlackMarkManager();
    for (int entry = 0; entry < 4; ++entry) {  // the own car's strips come first: wheels 0..3
        clBlackMark const* const strip = marks.GetStrip(entry);
        // A wheel without a strip is passed over. Of a strip, the vertices with an alpha above 0
        // count; the others do not show.
        for (int i = 0; strip != nullptr && i < strip->GetCapacity(); ++i) {
            if (strip->GetVertex(i).alpha > 0.0f) points.push_back(strip->GetVertex(i).position);
        }
    }
    return points;
}

using RaceSceneTrailTest = RaceSceneEffectTest;

// The auto-pilot's slides on the sample Chicago stay below the engine's mark threshold, so the
// test car's mark rate stands in for a hard slide: 20 frames at 0.8 on every wheel, then the
// engine's own levels again.
TEST_F(RaceSceneTrailTest, AForcedSlideOnChicagoLeavesDarkMarksBehindTheWheelsThatStayOnTheRoad) {
    clConfig& config = *clConfig::getInstance();
    // The configuration outlives the test, so the old rate is put back by a destructor, which also
    // runs when an assertion leaves the test early. It is declared before the scene and therefore
    // runs after the scene is gone.
    float const savedRate = config.BLACKMARK_RATE_PARM;
    struct stRestore {
        clConfig& config;
        float rate;
        ~stRestore() { config.BLACKMARK_RATE_PARM = rate; }
    } const restore{config, savedRate};
    // No forcing at first, so that no forced marks are laid on the way to the slide.
    config.BLACKMARK_RATE_PARM = -1.0f;
    clRaceScene::stConstructParam param = RaceParam(1);
    param.m_test_car = true;
    clRaceScene scene(param);
    clPilotRace race(scene, 1);
    ASSERT_TRUE(race.Started());
    clGame& game = *clGame::getInstance();
    int frames = 0;
    // At least 400 frames and the running state, so the car is already moving when the slide is
    // forced; the limit is 1200 frames.
    while (frames < 60 * 20 && (game.m_play_state.eState != vx::EPlayState_Run || frames < 400)) {
        race.Step();
        ++frames;
    }
    ASSERT_EQ(game.m_play_state.eState, vx::EPlayState_Run);
    config.BLACKMARK_RATE_PARM = 0.8f;
    for (int frame = 0; frame < 20; ++frame) race.Step();
    config.BLACKMARK_RATE_PARM = -1.0f;
    // One step with the forcing off, so that the pictured frame already runs with the engine's own
    // level.
    race.Step();
    stEffectChange const marked = EffectChange(scene, "marks", "race_scene_marks_slide");
    EXPECT_GT(marked.darker, 30) << "the marks darken the road";
    // Marks can only darken; a brighter pixel would mean that something else differs between the
    // two pictures.
    EXPECT_EQ(marked.brighter, 0) << "and nothing else changes";
    // Where the car is: the same frame without the car and without the marks.
    g_leftOut = "marks";
    // Both pictures of the car leave out the marks and the glow, so what differs between them is
    // the car itself.
    clEffectManager::sm_drawFilter = &DrawsButGlowAndLeftOut;
    RgbaImage const noMarks = Picture(scene);
    RgbaImage const noCar = PictureWithout(scene, 0);
    // Cleared before the next assertion, since the filter is static and a failed assertion would
    // leave it set for later tests.
    clEffectManager::sm_drawFilter = nullptr;
    double carY = 0.0;
    int carPixels = 0;
    for (int y = 0; y < GLTestWindow::HEIGHT; ++y) {
        for (int x = 0; x < GLTestWindow::WIDTH; ++x) {
            if (PixelNear(noMarks.at(x, y), noCar.at(x, y), 8)) continue;
            carY += y;
            ++carPixels;
        }
    }
    ASSERT_GT(carPixels, 40);
    // The division is safe after the check on carPixels. y counts up, so the smaller value is the
    // one lower on the picture.
    EXPECT_LT(marked.centreY, carY / carPixels) << "the marks lie behind the car, below it on the picture";
    // The car drives on; the marks it left stay where they were laid.
    std::vector<clVector3f> const laid = OwnMarkPoints();
    ASSERT_FALSE(laid.empty());
    SInfoCarDisp start;
    game.m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(0), &start);
    // Two seconds at 60 frames a second, in which the car must get more than 20 away from where it
    // was.
    for (int frame = 0; frame < 120; ++frame) race.Step();
    SInfoCarDisp later;
    game.m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(0), &later);
    EXPECT_GT(std::hypot(later.mBody[12] - start.mBody[12], later.mBody[14] - start.mBody[14]), 20.0f)
        << "the car has driven on";
    std::vector<clVector3f> const kept = OwnMarkPoints();
    int stayed = 0;
    for (clVector3f const& p : laid) {
        // Exact equality on all three coordinates: a vertex that was shifted even slightly does
        // not count as having stayed. One match is enough, because a vertex may fade or be laid
        // anew in the meantime.
        stayed += std::any_of(kept.begin(), kept.end(), [&](clVector3f const& q) {
            return q.x == p.x && q.y == p.y && q.z == p.z;
        }) ? 1 : 0;
    }
    EXPECT_GT(stayed, 0) << "of " << laid.size() << " visible mark vertices, some are still on the road";
    Keep(Picture(scene), "race_scene_marks_120_later");
}

TEST_F(RaceSceneTrailTest, WithTheTestCarsNitroRateLightVapourTrailsStreamFromTheWingTips) {
    clConfig& config = *clConfig::getInstance();
    struct stRestore {
        clConfig& config;
        float rate;
        // Runs on every way out of the test, and after the scene's block has ended, so no scene
        // sees the rate change back.
        ~stRestore() { config.NITRO_FIRE_RATE_PARM = rate; }
    } const restore{config, config.NITRO_FIRE_RATE_PARM};
    // Set before the scene is built and kept for the whole drive, so the ribbons have been fed
    // from the start.
    config.NITRO_FIRE_RATE_PARM = 0.8f;
    clRaceScene::stConstructParam param = RaceParam(1);
    param.m_test_car = true;
    {
        clRaceScene scene(param);
        clPilotRace race(scene, 1);
        ASSERT_TRUE(race.Started());
        clGame& game = *clGame::getInstance();
        int frames = 0;
        while (frames < 60 * 20 && (game.m_play_state.eState != vx::EPlayState_Run || frames < 400)) {
            race.Step();
            ++frames;
        }
        // One more second of driving, to lay enough cross-sections for a ribbon that shows.
        for (int frame = 0; frame < 60; ++frame) race.Step();
        SInfoCarEffect effect;
        game.m_car_param.GetSInfoCarEffect(static_cast<enGameEntry>(0), &effect);
        clVapor const* const ribbon = clEffectManager::getInstance()->GetVaporManager().GetRibbon(0);
        ASSERT_NE(ribbon, nullptr) << "the own car's left ribbon";
        int live = 0;
        // Counts the live points over the whole capacity; the ribbon need not be filled in order
        // from slot 0.
        for (int slot = 0; slot < ribbon->GetCapacity(); ++slot) live += ribbon->GetPoint(slot).live ? 1 : 0;
        EXPECT_GT(live, 10) << "cross-sections were laid";
        stEffectChange const vapour = EffectChange(scene, "vapor", "race_scene_vapour");
        EXPECT_GT(vapour.brighter, 30) << "light ribbons";
        // Adding light cannot lower a channel, so a single darker pixel would mean another way of
        // blending or another change in the frame.
        EXPECT_EQ(vapour.darker, 0) << "drawn additively";
    }
}

}  // namespace

namespace {

// The test car display over a scene without data: the effect test settings and the formation.
class TestCarDisplayTest : public RaceSceneOrderTest {};

// A record that counts as having contact points: x is 10, 11, 12 and 13 for the four tyres. The
// smoke level 0.25 on tyre 2 is a marker: it shows whether a call has kept or overwritten what was
// given.
SInfoCarEffect WithContacts() {
    SInfoCarEffect effect;
    for (int t = 0; t < 4; ++t) effect.vContact[t][0] = 10.0f + static_cast<float>(t);
    effect.SetTyreSmokeLevel(2, 0.25f);
    return effect;
}

TEST_F(TestCarDisplayTest, WithoutSettingsOnlyCarsWithoutContactPointsChange) {
    nsRaceSceneTest::TestCarRatesOff();
    // Makes entry 0 the own car, so that entries 5 and 6 below are rivals.
    clGame::getInstance()->m_own_pcb = 0;
    clRaceScene scene(RaceParam(1));
    clTestCarDisp const& test = scene.GetTestCarDisp();
    SInfoCarDisp disp;
    disp.mBody = clMatrix44f::Identity();
    // A different value for each coordinate, so that swapped axes show in the checks.
    disp.mBody[12] = 100.0f;
    disp.mBody[13] = 5.0f;
    disp.mBody[14] = -40.0f;
    clCarObject::stNitroInfo nitro;

    SInfoCarEffect given = WithContacts();
    SInfoCarEffect effect = given;
    test.SetupCarParam(&disp, &effect, &nitro, 5, scene);
    // Compares the records byte by byte, so a change in any field is found and not just in the
    // contact points.
    EXPECT_EQ(std::memcmp(&effect, &given, sizeof effect), 0) << "a car with contact points keeps its record";

    // A fresh record without contact points; entry 6 has no car object to take wheel positions
    // from, so the body's x and z are used for all four tyres.
    SInfoCarEffect none;
    test.SetupCarParam(&disp, &none, &nitro, 6, scene);
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(none.vContact[t][0], 100.0f) << "no car object: the body's position, tyre " << t;
        EXPECT_EQ(none.vContact[t][2], -40.0f);
    }
    EXPECT_EQ(none.TyreSmokeLevel(2), 0.0f);

    SInfoCarEffect untouched = given;
    // First without the display record, then without the effect record: neither call may crash,
    // and the record that is given stays as it was.
    test.SetupCarParam(nullptr, &untouched, &nitro, 5, scene);
    test.SetupCarParam(&disp, nullptr, &nitro, 5, scene);
    EXPECT_EQ(std::memcmp(&untouched, &given, sizeof untouched), 0) << "a missing record changes nothing";
}

TEST_F(TestCarDisplayTest, RatesSetTheEffectLevelsAndTheBurnOutOnlyInTheCountDown) {
    clConfig& config = *clConfig::getInstance();
    // A different value for each rate, so a rate that lands in the wrong field is noticed.
    config.SMOKE_RATE_PARM = 0.5f;
    config.BLACKMARK_RATE_PARM = 0.25f;
    config.NITRO_FIRE_RATE_PARM = 0.75f;
    config.SPARK_RATE_PARM = 0.125f;
    config.BURNOUT_RATE_PARAM = 0.6f;
    config.RIVAL_BURNOUT_MEMBER = 2;  // entries 1 and 2 of the list 1, 2, 5, ...
    clGame& game = *clGame::getInstance();
    game.m_own_pcb = 0;
    clRaceScene scene(RaceParam(1));
    clTestCarDisp const& test = scene.GetTestCarDisp();
    SInfoCarDisp disp;
    disp.mBody = clMatrix44f::Identity();
    clCarObject::stNitroInfo nitro;

    game.m_play_state.eState = vx::EPlayState_Run;
    SInfoCarEffect own = WithContacts();
    test.SetupCarParam(&disp, &own, &nitro, 0, scene);
    float const smoke[4] = {own.TyreSmokeLevel(0), own.TyreSmokeLevel(1), own.TyreSmokeLevel(2), own.TyreSmokeLevel(3)};
    float const marks[4] = {own.TyreMarkLevel(0), own.TyreMarkLevel(1), own.TyreMarkLevel(2), own.TyreMarkLevel(3)};
    float const fire[4] = {own.NitroFireLevel(0), own.NitroFireLevel(1), own.NitroFireLevel(2), own.NitroFireLevel(3)};
    // The forced 0.5 replaces the 0.25 that the record came with on tyre 2, and the front tyres
    // stay at 0.
    EXPECT_THAT(smoke, ::testing::ElementsAre(0.0f, 0.0f, 0.5f, 0.5f)) << "the rear tyres smoke";
    // The rear marks end at 0.75, the nitro fire's level, and not at 1.0: the mark rate of 0.25 is
    // not added to it.
    EXPECT_THAT(marks, ::testing::ElementsAre(0.25f, 0.25f, 0.75f, 0.75f)) << "the nitro fire raises the rear marks";
    EXPECT_THAT(fire, ::testing::ElementsAre(0.0f, 0.0f, 0.75f, 0.75f));
    EXPECT_EQ(own.fVapor, 0.75f) << "the own car's nitro level";
    EXPECT_EQ(own.fSparkWall, 0.125f);
    EXPECT_EQ(own.bNitro, 1);
    SInfoCarEffect rival = WithContacts();
    // The same settings on entry 5, which is not the own car: the wall sparks and the vapour stay
    // at 0.
    test.SetupCarParam(&disp, &rival, &nitro, 5, scene);
    EXPECT_EQ(rival.fSparkWall, 0.0f) << "sparks only for the own car";
    EXPECT_EQ(rival.fVapor, 0.0f);

    // The same rates are still set, but in the count-down only the burn-out may act.
    game.m_play_state.eState = vx::EPlayState_CountDown;
    for (int entry : {0, 1, 2, 5}) {
        SInfoCarEffect effect = WithContacts();
        test.SetupCarParam(&disp, &effect, &nitro, entry, scene);
        // Entry 0 is the own car, and the member count of 2 takes in entries 1 and 2; entry 5 is
        // third in the list and gets nothing.
        EXPECT_EQ(effect.fStartAid, entry == 5 ? 0.0f : 0.6f) << entry;
        // The record's own 0.25 is kept, where the same rate of 0.5 replaced it in the running
        // race.
        EXPECT_EQ(effect.TyreSmokeLevel(2), 0.25f) << "no other rate in the count-down";
        EXPECT_EQ(effect.TyreMarkLevel(2), 0.0f);
    }
}

// The test car scene's debug switch turns the nitro blur on at full strength and size, and off
// again at the next press.
TEST_F(TestCarDisplayTest, TheDebugBlurSwitchTurnsTheNitroBlurOnAndOff) {
    clRaceScene::stConstructParam param = RaceParam(1);
    param.m_test_car = true;
    clRaceScene scene(param);
    clInputDevice::create()->addDevice(clInputDevice::DEVICE_KEYBOARD);
    clInputDevice& input = *clInputDevice::getInstance();
    clBlur const& blur = clEffectManager::getInstance()->GetBlur();
    // One frame of input: the scripted button first, then the device update that makes it current,
    // then the scene that reads it. In another order the scene would see the button a frame late.
    auto const press = [&](bool down) {
        input.setScriptedButtons(clInputDevice::DEVICE_KEYBOARD, down ? clRaceScene::DEBUG_BLUR_TRIGGER : 0);
        input.update();
        scene.Update();
    };
    press(true);
    EXPECT_EQ(blur.GetAmount(), 1.0f);
    EXPECT_EQ(blur.GetSizeX(), 1.0f);
    // The release in between is needed: the switch acts on a new press, and a button that stays
    // down would not be one.
    press(false);
    EXPECT_EQ(blur.GetAmount(), 1.0f) << "held on between presses";
    press(true);
    EXPECT_FALSE(blur.IsActive());
    // The device was created by this test, so it is destroyed here and the following tests start
    // without it.
    clInputDevice::destroyInstance();
}

TEST_F(TestCarDisplayTest, TheFormationPlacesTheGhostSlotsAroundTheOwnCar) {
    clConfig::getInstance()->RIVAL_CAR_OVER_WRITE = true;
    clRaceScene::stConstructParam param = RaceParam(1);
    param.m_test_car = true;
    clRaceScene scene(param);
    // Formation car k drives in entry 4 + k, so the cars have to be there before the display
    // places them.
    for (int entry = 4; entry <= 10; ++entry) scene.CreateCar(entry, CarParam(1, 1), false);
    clMatrix44f posture = clMatrix44f::Identity();  // turned a quarter round: forward is +x
    posture[0] = 0.0f;
    posture[2] = -1.0f;
    posture[8] = 1.0f;
    posture[10] = 0.0f;
    posture[12] = 500.0f;
    posture[14] = 200.0f;
    // The posture first, then the update: the update places the cars around the posture it finds.
    scene.GetTestCarDisp().SetPosture(posture);
    scene.GetTestCarDisp().Update(scene);
    for (int k = 0; k < clTestCarDisp::FORMATION_CARS; ++k) {
        clCarObject* const car = scene.GetCarManager().GetCarObject(4 + k);
        ASSERT_NE(car, nullptr);
        clMatrix44f const& body = car->GetDisp()->GetMatrix();
        float const lateral = clTestCarDisp::FORMATION[k][0];
        float const forward = clTestCarDisp::FORMATION[k][1];
        // The posture's forward axis, elements 8 to 10, is (1, 0, 0) and its sideways axis,
        // elements 0 to 2, is (0, 0, -1). An offset of 3 sideways and 10 forward from (500, 200)
        // therefore gives x = 510 and z = 197.
        EXPECT_FLOAT_EQ(body[12], 500.0f + forward) << k;
        EXPECT_FLOAT_EQ(body[14], 200.0f - lateral) << k;
    }
}

}  // namespace
