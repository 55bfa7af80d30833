// The traffic: where and when cars appear, how they drive and leave, New York's start cars and
// head lights. The own car's line point, its display record and the camera are scripted; the
// traffic lines come from the generated course files or from small line models written here.
#include "effects/clOtherCarManager.h"

#include "common/FastMath.h"
#include "common/MathUtil.h"
#include "common/Rand.h"
#include "effects/OtherCarWakeData.h"
#include "effects/clCarLightDrawManager.h"
#include "effects/clEffectManager.h"
#include "effects/clOtherCarLightDraw.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/GLCallRecorder.h"
#include "toolkit/ModelWriter.h"
#include "toolkit/TrafficLines.h"

#include "effects/MapTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using nsMapTest::clMapWorld;
using Lines = std::vector<std::vector<nsToolkit::stRoadPoint>>;

// A straight line of count points along +z from z0, step units apart.
std::vector<nsToolkit::stRoadPoint> Straight(int count, float z0 = 0.0f, float step = 10.0f, float x = 0.0f) {
    // Point i lies at z0 + step * i, so the default line of 300 points ends at z 2990 and spawn
    // point 161 is at z 1610.
    std::vector<nsToolkit::stRoadPoint> points;
    for (int i = 0; i < count; ++i) points.push_back({x, 0.0f, z0 + step * static_cast<float>(i)});
    return points;
}

// A traffic model of nodes only: the head lamps where given (a missing lamp is left out).
std::string TrafficModel(bool left, bool right, clVector3f lamp) {
    // The right lamp mirrors the left one in x: a lamp of (3, 2, 20) gives the left node x = 3 and
    // the right node x = -3. The nodes take their names from the manager's own table, so the
    // lookup by name finds them.
    nsToolkit::stModelDesc model;
    model.materials.resize(1);
    nsToolkit::stNodeDesc body;
    body.name = "body";
    model.topNodes.push_back(body);
    for (int side = 0; side < 2; ++side) {
        if (side == 0 ? !left : !right) continue;
        nsToolkit::stNodeDesc node;
        node.name = clOtherCarManager::HEAD_LIGHT_NAME[side];
        node.translation = {side == 0 ? lamp.x : -lamp.x, lamp.y, lamp.z};
        model.topNodes.push_back(node);
    }
    return nsToolkit::WriteModel(model);
}

// The managers the traffic reads, in a directory: play state, course line, effect manager, camera.
// The own entry is 0; the camera stands behind the player (towards -z) unless moved.
class TrafficTest : public ::testing::Test {
protected:
    // Runs before Open, because Camera loads its view into the matrix stack made here. Seeding the
    // generator makes the random choices repeatable.
    void SetUp() override {
        fastmath_init();
        Rand::SetSeed(1234);
        new clRenderState();
        new clMatrixStack();
    }
    // The traffic goes first because it hands its light slots back to the effect manager, which
    // must still exist then. Tests that loop over cases call this by hand before setting up again,
    // so it also has to work when no world has been opened yet.
    void TearDown() override {
        m_traffic.reset();
        teSingleton<clEffectManager>::destroyInstance();
        m_world.reset();
        teSingleton<clMatrixStack>::destroyInstance();
        teSingleton<clRenderState>::destroyInstance();
    }

    // The order matters: Player writes into the game state of the world, and Camera can leave its
    // view only with an effect manager that already exists. The traffic is built last, when the
    // managers it reads are in place. With effects set to false no view is kept and no light slots
    // can be taken.
    void Open(std::string const& directory, int course, bool effects = true) {
        m_world = std::make_unique<clMapWorld>(directory, course);
        if (effects) new clEffectManager(static_cast<enGameCourseId>(course));
        Player(0, {0.0f, 0.0f, 0.0f});
        Camera({0.0f, 20.0f, -60.0f}, {0.0f, 0.0f, 100.0f});
        m_traffic = std::make_unique<clOtherCarManager>(static_cast<enGameCourseId>(course));
    }
    // The own car at a line point and position, its display record valid.
    static void Player(int point, clVector3f at, bool valid = true) {
        clMapWorld::PutOwnCar(point);
        if (valid) {
            clMapWorld::PutOwnBody(at.x, at.y, at.z);
        } else {
            // Clears only the display record; the line point set above stays, so a test can have a
            // known course position without a known body position.
            clGame::getInstance()->m_car_param.Init();
        }
    }
    // The view of a camera at eye looking at target, kept by the effect manager as a frame is composited.
    static void Camera(clVector3f eye, clVector3f target) {
        clMatrix44f view;
        CreateLookAtMatrix(&view, eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0f, 1.0f, 0.0f);
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, view);
        // The manager is absent when a test opens the world without effects; the view then stays
        // on the matrix stack only.
        if (clEffectManager* effects = clEffectManager::getInstance()) effects->DrawFrameBuffer();
    }
    int ActiveCars() const {
        int active = 0;
        for (int i = 0; i < clOtherCarManager::POOL_SIZE; ++i) active += m_traffic->GetPoolCar(i).IsActive() ? 1 : 0;
        return active;
    }
    // Compares addresses, not contents, because the lines in a test are often identical apart from
    // their place in the list. The result is -1 for a car that has no line of this manager.
    int LineOf(clOtherCar const& car) const {
        for (int l = 0; l < m_traffic->GetLineCount(); ++l) {
            if (car.GetLine() == &m_traffic->GetLine(l)) return l;
        }
        return -1;
    }

    // Members are destroyed in reverse order, so the recorder, declared first, outlives the
    // traffic and the world and still covers calls made while they are torn down.
    ScopedGLCallRecorder m_recorder;
    std::unique_ptr<clMapWorld> m_world;
    std::unique_ptr<clOtherCarManager> m_traffic;
};

// Small worlds with line models written by the test; no traffic model files unless written.
class SmallTrafficTest : public TrafficTest {
protected:
    // Courses count from 1 and the path table from 0, hence the - 1. The file has to be written
    // before Open, because the traffic reads its lines when it is constructed.
    void Lines(int course, Lines const& lines) {
        nsMapTest::WriteFile(m_dir.file(OTHER_CAR_LINE_MODEL[course - 1]), nsToolkit::MakeTrafficLineModel(lines));
    }
    void Open(int course, bool effects = true) { TrafficTest::Open(m_dir.path(), course, effects); }

    TempDir m_dir;
};

// The generated course files with their traffic lines.
class GeneratedTrafficTest : public TrafficTest {
protected:
    // The fatal check stops a test before its body when the shared course files are missing, so
    // Open never gets an empty directory.
    void SetUp() override {
        TrafficTest::SetUp();
        ASSERT_FALSE(nsMapTest::CourseDisplayTree().empty()) << "the course files could not be written";
    }
    void Open(int course) { TrafficTest::Open(nsMapTest::CourseDisplayTree(), course); }
};

TEST_F(GeneratedTrafficTest, ChicagoAtPoint40SendsEveryCarFromLinePoint161OnLinesAToD) {
    Open(1);
    Player(40, {0.0f, 0.0f, 0.0f});
    std::set<int> lines;
    for (int frame = 0; frame < 400; ++frame) {
        int const before = ActiveCars();
        m_traffic->Update();
        // Only frames on which the number of active cars rose are looked at. A frame in which one
        // car leaves as another appears is skipped, which costs a sample but gives no wrong
        // result.
        if (ActiveCars() <= before) continue;
        for (int i = 0; i < clOtherCarManager::POOL_SIZE; ++i) {
            clOtherCar const& car = m_traffic->GetPoolCar(i);
            // A car placed during this Update still has a count of 0 and has not moved yet, so its
            // position can be compared exactly with the line point.
            if (!car.IsActive() || car.GetFramesSinceSpawn() != 0) continue;
            int const line = LineOf(car);
            ASSERT_GE(line, 0);
            EXPECT_LT(line, 4) << "line " << line;
            EXPECT_EQ(car.GetPoint(), 161);
            clVector3f const& at = m_traffic->GetLine(line).points[161];
            EXPECT_EQ(car.GetPosition().x, at.x);
            EXPECT_EQ(car.GetPosition().y, at.y);
            EXPECT_EQ(car.GetPosition().z, at.z);
            EXPECT_FLOAT_EQ(car.GetSpeed(), 3.7037036f);
            lines.insert(line);
        }
    }
    // Checks that the cars are spread over the four lines; the limit on the line number above
    // would also hold if a single line got them all.
    EXPECT_EQ(lines, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(GeneratedTrafficTest, PlayersWithoutSpawnRowGetNoTrafficAndOthersGetTheirSpawnPoint) {
    struct stCase {
        int course;
        int point;
        int spawn;  // -1: none
    };
    // The rows sit on both sides of the borders between ranges: on course 1 point 269 gives no
    // traffic and 270 gives spawn point 123, and on course 3 point 89 gives none while 90 gives
    // 91.
    stCase const cases[] = {
        {1, 19, -1},  {1, 107, -1}, {1, 200, -1}, {1, 269, -1}, {1, 270, 123}, {1, 40, 161},
        {2, 94, -1},  {2, 125, -1}, {2, 100, 31}, {3, 89, -1},  {3, 141, -1},  {3, 90, 91},
        {4, 5, -1},   {4, 77, -1},  {4, 105, -1}, {4, 167, -1}, {4, 87, 21},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE("course " + std::to_string(c.course) + " point " + std::to_string(c.point));
        TearDown();
        // Calls the base set-up directly: the course files were already checked when the test
        // began, and they do not change between cases.
        TrafficTest::SetUp();
        Open(c.course);
        Player(c.point, {0.0f, 0.0f, 0.0f});
        int spawned = -1;
        // Stops at the first car, whose point is then still its spawn point. A row without traffic
        // has to stay at -1 for the full 60 frames.
        for (int frame = 0; frame < 60 && spawned < 0; ++frame) {
            m_traffic->Update();
            for (int i = 0; i < clOtherCarManager::POOL_SIZE; ++i) {
                if (m_traffic->GetPoolCar(i).IsActive()) spawned = m_traffic->GetPoolCar(i).GetPoint();
            }
        }
        EXPECT_EQ(spawned, c.spawn);
    }
}

TEST_F(GeneratedTrafficTest, LondonHasSixModelsAndNeverUsesOtM3) {
    Open(2);
    EXPECT_EQ(m_traffic->GetModelCount(), 6);
    Player(100, {0.0f, 0.0f, 0.0f});
    std::vector<int> uses(6, 0);
    // The model is a random choice, so a long run is needed before a count of zero for model 3
    // means anything. Counting a car only at 0 frames since its spawn adds it once, not once for
    // each frame it drives.
    for (int frame = 0; frame < 20000; ++frame) {
        m_traffic->Update();
        for (int i = 0; i < clOtherCarManager::POOL_SIZE; ++i) {
            clOtherCar const& car = m_traffic->GetPoolCar(i);
            if (car.IsActive() && car.GetFramesSinceSpawn() == 0) ++uses[static_cast<std::size_t>(car.GetModel())];
        }
    }
    EXPECT_EQ(uses[3], 0);
    for (int m : {0, 1, 2, 4}) EXPECT_GT(uses[static_cast<std::size_t>(m)], 0) << m;
    // Model 5 has its own share plus the one that would go to model 3, so over many cars it has to
    // come out ahead of model 0, which has a single share.
    EXPECT_GT(uses[5], uses[0]) << "ot_ll takes ot_m3's share";
}

TEST_F(GeneratedTrafficTest, OtherCoursesHaveFourModels) {
    for (int course : {1, 3, 4}) {
        TearDown();
        TrafficTest::SetUp();
        Open(course);
        EXPECT_EQ(m_traffic->GetModelCount(), 4) << course;
    }
}

TEST_F(SmallTrafficTest, WhileEveryCandidateLineCoolsDownNoCarIsPlacedAndNoCooldownSet) {
    // With one line in the model there is no other candidate to fall back on, so the cooldown of
    // line A alone decides whether a car can be placed.
    Lines(2, {Straight(400)});  // London: line A only
    Open(2);
    Player(100, {0.0f, 0.0f, 0.0f});
    m_traffic->Update();
    ASSERT_EQ(ActiveCars(), 1);
    int waited = 0;
    while (m_traffic->GetSpawnCooldown() > 0) {
        m_traffic->Update();
        ++waited;
    }
    // Without some line cooldown left at this point, the loop below would not run and the test
    // would prove nothing.
    ASSERT_GT(m_traffic->GetLineCooldown(0), 0) << "line A cools down at least as long as the spawn";
    // The loop stops at 1 and not at 0, because an update lowers the cooldowns before it tries to
    // spawn: the update that takes line A from 1 to 0 may already place the car. Until then a
    // failed attempt must leave the spawn cooldown at 0, so that it is tried again on the next
    // frame.
    for (int frame = 0; m_traffic->GetLineCooldown(0) > 1; ++frame) {
        int const line = m_traffic->GetLineCooldown(0);
        m_traffic->Update();
        EXPECT_EQ(m_traffic->GetSpawnCooldown(), 0);
        EXPECT_EQ(m_traffic->GetLineCooldown(0), line - 1);
        EXPECT_EQ(ActiveCars(), 1);
    }
    m_traffic->Update();  // line A free again: the waiting attempt succeeds
    EXPECT_EQ(ActiveCars(), 2);
    EXPECT_GT(m_traffic->GetSpawnCooldown(), 0);
}

TEST_F(SmallTrafficTest, ASpawnPointPastTheLinesEndPlacesTheCarOnTheLastPointAndItLeavesAtItsFirstUpdate) {
    // Ten points per line give the last index 9 at z 90, far short of spawn point 161, so the
    // index has to be limited to the line.
    Lines(1, {Straight(10), Straight(10, 0, 10, 20), Straight(10, 0, 10, 40), Straight(10, 0, 10, 60)});
    Open(1);
    Player(40, {0.0f, 0.0f, 0.0f});  // spawn point 161
    m_traffic->Update();
    clOtherCar const& car = m_traffic->GetPoolCar(0);
    ASSERT_TRUE(car.IsActive());
    EXPECT_EQ(car.GetPoint(), 9);
    EXPECT_EQ(car.GetPosition().z, 90.0f);
    // Standing on the last point, the car has no next point to drive to and is switched off.
    m_traffic->Update();
    EXPECT_FALSE(car.IsActive());
}

TEST_F(SmallTrafficTest, AMissingLineTakesItsTurnAndCooldownButPlacesNoCar) {
    Lines(1, {{}, Straight(300), Straight(300), Straight(300)});  // Chicago without Line_A
    Open(1);
    EXPECT_EQ(m_traffic->GetLine(0).GetCount(), 0);
    EXPECT_EQ(m_traffic->GetLine(4).GetCount(), 0);
    Player(40, {0.0f, 0.0f, 0.0f});
    m_traffic->Update();
    EXPECT_EQ(ActiveCars(), 0);
    EXPECT_GE(m_traffic->GetLineCooldown(0), 50);
    EXPECT_GE(m_traffic->GetSpawnCooldown(), 10);
}

TEST_F(SmallTrafficTest, AMissingPointNodeIsThePointAtTheOrigin) {
    nsToolkit::stModelDesc model;
    model.materials.resize(1);
    nsToolkit::stNodeDesc group;
    group.name = "Line_A";
    // The number of children, 3, sets the length of the line, and the points are then looked up by
    // name from a_1 to a_3. The missing a_2 becomes the origin at index 1, a_3 lands at index 2,
    // and a_4 is not reached.
    for (char const* name : {"a_1", "a_3", "a_4"}) {
        nsToolkit::stNodeDesc point;
        point.name = name;
        point.translation = {5.0f, 1.0f, 7.0f};
        group.children.push_back(point);
    }
    model.topNodes.push_back(group);
    nsMapTest::WriteFile(m_dir.file(OTHER_CAR_LINE_MODEL[1]), nsToolkit::WriteModel(model));
    Open(2);
    stLineData const& line = m_traffic->GetLine(0);
    ASSERT_EQ(line.GetCount(), 3);
    EXPECT_EQ(line.points[0].x, 5.0f);
    EXPECT_EQ(line.points[1].x, 0.0f);
    EXPECT_EQ(line.points[1].z, 0.0f);
    EXPECT_EQ(line.points[2].z, 7.0f);  // "a_3"
}

TEST_F(SmallTrafficTest, WithTwentyActiveCarsNoSpawnIsTried) {
    std::vector<std::vector<nsToolkit::stRoadPoint>> lines;
    // Points 50 units apart make the lines long enough that no car finishes during the test: from
    // spawn point 91 about 25400 units remain, some 6800 updates at the car's speed, against at
    // most 2300 run here. The cars also drive away from the camera, so none is recycled and the
    // pool can fill.
    for (int l = 0; l < 6; ++l) lines.push_back(Straight(600, 0.0f, 50.0f, 20.0f * static_cast<float>(l)));
    Lines(3, lines);  // San Francisco: lines A-F
    Open(3);
    Player(90, {0.0f, 0.0f, 0.0f});
    int frame = 0;
    for (; frame < 2000 && ActiveCars() < 20; ++frame) m_traffic->Update();
    ASSERT_EQ(ActiveCars(), 20);
    int couldSpawn = 0;  // frames on which a free slot would have been given a car
    for (int more = 0; more < 300; ++more) {
        // Seeding just before the update makes a random draw visible: if the update took a number,
        // the next value would be the second of the sequence and would differ from the first one
        // after reseeding below.
        Rand::SetSeed(77u + static_cast<unsigned>(more));
        std::vector<int> cooldowns;
        bool lineFree = false;
        for (int l = 0; l < 6; ++l) {
            // The expected value is worked out before the update: one less than now, but not below
            // 0. A new car would set a higher one, so an exact match also shows that no cooldown
            // was started.
            cooldowns.push_back(std::max(0, m_traffic->GetLineCooldown(l) - 1));
            lineFree = lineFree || cooldowns.back() == 0;
        }
        int const spawnCooldown = std::max(0, m_traffic->GetSpawnCooldown() - 1);
        // Counts the frames on which the cooldowns alone would have allowed a spawn. If there were
        // few of them, the full pool would not be the reason for the missing cars, hence the
        // demand for more than 100 at the end.
        couldSpawn += spawnCooldown == 0 && lineFree ? 1 : 0;
        m_traffic->Update();
        for (int l = 0; l < 6; ++l) EXPECT_EQ(m_traffic->GetLineCooldown(l), cooldowns[static_cast<std::size_t>(l)]);
        EXPECT_EQ(m_traffic->GetSpawnCooldown(), spawnCooldown);
        int const next = Rand::Get(0, 1 << 30);
        Rand::SetSeed(77u + static_cast<unsigned>(more));
        EXPECT_EQ(next, Rand::Get(0, 1 << 30)) << "no random draw";
        ASSERT_EQ(ActiveCars(), 20);
    }
    EXPECT_GT(couldSpawn, 100);
}

TEST_F(SmallTrafficTest, WithoutCourseLineOrEffectManagerNothingHappensAndWithoutDisplayRecordOnlyTimeRuns) {
    Lines(1, {Straight(300), Straight(300), Straight(300), Straight(300)});
    // Opened without an effect manager, so the first update has to return before it even counts
    // the frame. The second part swaps the gap: an effect manager but no course line.
    Open(1, false);
    Player(40, {0.0f, 0.0f, 0.0f});
    m_traffic->Update();
    EXPECT_EQ(m_traffic->GetFrame(), 0);
    new clEffectManager(enGameCourseId_Chicago);
    teSingleton<clLineManager>::destroyInstance();
    m_traffic->Update();
    EXPECT_EQ(m_traffic->GetFrame(), 0);
    new clLineManager(enGameCourseId_Chicago);
    Player(40, {0.0f, 0.0f, 0.0f});
    m_traffic->Update();
    EXPECT_EQ(m_traffic->GetFrame(), 1);
    ASSERT_EQ(ActiveCars(), 1);
    clVector3f const at = m_traffic->GetPoolCar(0).GetPosition();
    int const cooldown = m_traffic->GetSpawnCooldown();
    // Only the display record is taken away, while the line point stays valid. The frame count and
    // the cooldowns go on, but the cars stand still until the record is back.
    Player(40, {0.0f, 0.0f, 0.0f}, false);
    m_traffic->Update();
    EXPECT_EQ(m_traffic->GetFrame(), 2);
    EXPECT_EQ(m_traffic->GetSpawnCooldown(), cooldown - 1);
    EXPECT_EQ(m_traffic->GetPoolCar(0).GetPosition().z, at.z) << "no car moves";
}

TEST_F(SmallTrafficTest, ACarIsRecycledOnlyWhenBehindTheCameraAndFurtherThan1000Units) {
    struct stCase {
        float cameraZ;  // the camera looks towards +z; the car spawns at z 1610 on line A
        float playerZ;
        bool kept;
    };
    // The car stands at z 1610. From a camera at 0 it is 1610 ahead, so distance alone does not
    // remove it; from 2100 it is 490 behind and stays; from 3100 it is 1490 behind and goes. The
    // few units it drives in one update do not change any of these outcomes.
    stCase const cases[] = {
        {0.0f, 10.0f, true},        // far ahead
        {2100.0f, 2110.0f, true},   // behind the camera, within 1000
        {3100.0f, 3110.0f, false},  // behind the camera, beyond 1000
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.cameraZ);
        TearDown();
        TrafficTest::SetUp();
        Lines(1, {Straight(300), Straight(300), Straight(300), Straight(300)});
        Open(1);
        Player(40, {0.0f, 0.0f, c.playerZ});
        Camera({0.0f, 20.0f, c.cameraZ}, {0.0f, 0.0f, c.cameraZ + 100.0f});
        // The player ahead of the camera: forward is towards -z from the player.
        m_traffic->Update();
        // The spawn itself does not look at the camera distance, so even the third case starts
        // with an active car, and its removal in the next update is due to the recycling rule.
        ASSERT_TRUE(m_traffic->GetPoolCar(0).IsActive());
        Camera({0.0f, 20.0f, c.cameraZ}, {0.0f, 0.0f, c.cameraZ + 100.0f});
        m_traffic->Update();
        EXPECT_EQ(m_traffic->GetPoolCar(0).IsActive(), c.kept);
    }
}

TEST_F(SmallTrafficTest, NewYorksStartCarsStandOnTheirPointsLeaveOnePerFrameFrom801AndTheLastTwoHaveNoLights) {
    std::vector<std::vector<nsToolkit::stRoadPoint>> lines;
    for (int l = 0; l < 4; ++l) lines.push_back(Straight(400, 0.0f, 10.0f, 20.0f * static_cast<float>(l)));
    Lines(4, lines);
    // Every model gets both lamps, so a dark light in this test comes from the state of its car
    // and not from a missing node.
    for (int m = 0; m < 4; ++m) {
        nsMapTest::WriteFile(m_dir.file(clOtherCarManager::MODEL_PATH_LIST[m]),
                             TrafficModel(true, true, {3.0f, 2.0f, 20.0f}));
    }
    Open(4);
    // With no spawn row for this point the pool stays empty, which leaves the start cars as the
    // only traffic and keeps the pool's lights dark throughout.
    Player(40, {0.0f, 0.0f, 0.0f});  // no new traffic from 5 to 77
    ASSERT_EQ(m_traffic->GetInitialCarCount(), 12);
    for (int k = 0; k < 12; ++k) {
        clOtherCar const& car = m_traffic->GetInitialCar(k);
        EXPECT_TRUE(car.IsActive()) << k;
        EXPECT_TRUE(car.IsPathFacing()) << k;
        EXPECT_EQ(car.GetPoint(), car_pos[k]) << k;
        EXPECT_EQ(LineOf(car), line_pos[k]) << k;
        // The pool takes light slots 0 to 19 and the first ten start cars 20 to 29. No slot is
        // left for the last two, whose lights report -1.
        EXPECT_EQ(car.GetLight().getSlot(), k < 10 ? 20 + k : -1) << k;
    }
    for (int i = 0; i < 20; ++i) EXPECT_EQ(m_traffic->GetPoolCar(i).GetLight().getSlot(), i);
    m_traffic->Update();
    clCarLightDrawManager const& lights = clEffectManager::getInstance()->GetCarLightDrawManager();
    clOtherCar const& first = m_traffic->GetInitialCar(0);
    clOtherCarLightDraw const* const lit = lights.GetOtherCarLight(20);
    ASSERT_NE(lit, nullptr);
    EXPECT_TRUE(lit->headlightOn[0]);
    EXPECT_TRUE(lit->headlightOn[1]);
    clMatrix44f const& m = first.GetMatrix();
    for (int c = 0; c < 3; ++c) {
        // The lamp's place in the model is carried into the world by the car's matrix: its
        // translation plus 3 times the side row, 2 times the up row and 20 times the forward row.
        // For a car turned along +z that is 3 to the side, 2 up and 20 ahead; the right lamp
        // differs only in the sign of the first term.
        EXPECT_NEAR(lit->headlightMatrix[0][12 + c], m[12 + c] + 3.0f * m[c] + 2.0f * m[4 + c] + 20.0f * m[8 + c], 1e-3f);
        EXPECT_NEAR(lit->headlightMatrix[1][12 + c], m[12 + c] - 3.0f * m[c] + 2.0f * m[4 + c] + 20.0f * m[8 + c], 1e-3f);
    }
    EXPECT_FALSE(lights.GetOtherCarLight(0)->headlightOn[0]) << "a free pool slot is dark";
    while (m_traffic->GetFrame() < 800) m_traffic->Update();
    for (int k = 0; k < 12; ++k) ASSERT_TRUE(m_traffic->GetInitialCar(k).IsActive()) << k;
    // While start cars remain to be sent off, the frame count is put back: an update takes it to
    // 801, removes one car and returns it to 800, so the next update does the same. After round k
    // the cars 0 to k are gone and the later ones still stand.
    for (int k = 0; k < 12; ++k) {
        m_traffic->Update();
        for (int j = 0; j < 12; ++j) EXPECT_EQ(m_traffic->GetInitialCar(j).IsActive(), j > k) << k << " " << j;
        EXPECT_EQ(m_traffic->GetFrame(), 800);
    }
    // The slot outlives its car: the light object is still registered, only switched off. It
    // disappears when the manager itself is destroyed.
    EXPECT_FALSE(lights.GetOtherCarLight(20)->headlightOn[0]) << "a gone car's lights go off";
    // The light manager belongs to the effect manager, so the reference to it stays valid here.
    // The pointer lit must not be used from now on, because its slot has been given up.
    m_traffic.reset();
    EXPECT_EQ(lights.GetOtherCarLight(0), nullptr) << "the slots are handed back";
    EXPECT_EQ(lights.GetOtherCarLight(29), nullptr);
}

TEST_F(SmallTrafficTest, AModelWithoutItsLeftLampLightsNeitherNode) {
    Lines(4, {Straight(400), Straight(400), Straight(400), Straight(400)});
    for (int m = 0; m < 4; ++m) {
        // Only model 2 lacks the left lamp; its right lamp is written as usual, so the test can
        // tell a missing node from a pair that is switched off together.
        nsMapTest::WriteFile(m_dir.file(clOtherCarManager::MODEL_PATH_LIST[m]),
                             TrafficModel(m != 2, true, {3.0f, 2.0f, 20.0f}));
    }
    Open(4);
    // The lookup records each side on its own, so the right lamp counts as found even though the
    // missing left one keeps both dark.
    EXPECT_FALSE(m_traffic->GetHeadLight(2, 0).found);
    EXPECT_TRUE(m_traffic->GetHeadLight(2, 1).found);
    EXPECT_EQ(m_traffic->GetHeadLight(1, 0).position.x, 3.0f);
    EXPECT_EQ(m_traffic->GetHeadLight(1, 1).position.x, -3.0f);
    Player(40, {0.0f, 0.0f, 0.0f});
    m_traffic->Update();
    clCarLightDrawManager const& lights = clEffectManager::getInstance()->GetCarLightDrawManager();
    // Only the first ten start cars own a light slot, so the loop ends before the two without one,
    // for which there would be nothing to read.
    for (int k = 0; k < 10; ++k) {
        clOtherCarLightDraw const& light = *lights.GetOtherCarLight(20 + k);
        bool const lamps = m_traffic->GetInitialCar(k).GetModel() != 2;
        EXPECT_EQ(light.headlightOn[0], lamps) << k;
        EXPECT_EQ(light.headlightOn[1], lamps) << k << ": the right node keeps its flag";
    }
}

// ----------------------------------------------------------------------------------------------
// One car's step.

class OtherCarStep : public ::testing::Test {
protected:
    void SetUp() override { fastmath_init(); }
    // The car keeps a pointer to m_line, which the fixture owns, so the line outlives the returned
    // copy. Tests fill the points before calling this, so that the start point exists.
    clOtherCar Car(int point = 0) {
        clOtherCar car;
        car.SetSpeed(clOtherCar::SPEED);
        car.Start(&m_line, point, 1, false);
        return car;
    }
    stLineData m_line;
};

// A car that has not been started is parked at -1000 in x and z with an unturned matrix, so its
// matrix is already valid before the first Start.
TEST_F(OtherCarStep, ANewCarStandsAwayFromTheWorldUntilItMoves) {
    clOtherCar const car;
    EXPECT_FALSE(car.IsActive());
    EXPECT_EQ(car.GetMatrix()[12], -1000.0f);
    EXPECT_EQ(car.GetMatrix()[14], -1000.0f);
    EXPECT_EQ(car.GetMatrix()[0], 1.0f);
    EXPECT_EQ(car.GetYaw(), 0.0f);
}

TEST_F(OtherCarStep, TheCarDrivesItsSpeedAndTurnsAtMostTheSettleRateThenTheCruiseRate) {
    // Yaw 0 looks along +z and the path runs along +x, so the car has a quarter turn to make. At a
    // right angle 1 - cosine is 1, far above the limit, and the first step is the full 0.1.
    for (int i = 0; i < 200; ++i) m_line.points.push_back({10.0f * static_cast<float>(i), 0.0f, 0.0f});  // along +x
    clOtherCar car = Car();
    car.Update();
    EXPECT_FLOAT_EQ(car.GetPosition().x, clOtherCar::SPEED);
    EXPECT_FLOAT_EQ(car.GetYaw(), 0.1f);
    // Facing its path: rows side, up, forward; drawn 0.5 above the line.
    clMatrix44f const& m = car.GetMatrix();
    // The matrix already points along +x although the yaw has only reached 0.1: during the first
    // updates it is built from the path, while the yaw catches up unseen.
    EXPECT_FLOAT_EQ(m[8], 1.0f);
    EXPECT_FLOAT_EQ(m[5], 1.0f);
    EXPECT_FLOAT_EQ(m[2], -1.0f);
    EXPECT_FLOAT_EQ(m[13], 0.5f);
    // The turn shrinks as the heading nears the path (1 - cosine of the angle between them).
    float last = car.GetYaw();
    for (int i = 1; i < 15; ++i) {
        car.Update();
        EXPECT_GT(car.GetYaw(), last) << i;
        EXPECT_LE(car.GetYaw() - last, 0.1f + 1e-6f) << i;
        last = car.GetYaw();
    }
    EXPECT_GT(car.GetYaw(), 1.0f);
    // Fifteen steps of at most 0.1 come to no more than 1.5, just under the quarter turn of about
    // 1.571, so the heading must not have overshot the path.
    EXPECT_LT(car.GetYaw(), 1.5707964f);
    // Brings the total to 41 updates, one past the 40 in which the car is drawn along its path.
    // From here the matrix has to agree with the yaw.
    for (int i = 15; i < 41; ++i) car.Update();
    EXPECT_EQ(car.GetFramesSinceSpawn(), 41);
    // Heading matrix from yaw and pitch.
    EXPECT_NEAR(car.GetMatrix()[0], std::cos(car.GetYaw()), 1e-3f);
    EXPECT_NEAR(car.GetMatrix()[8], std::sin(car.GetYaw()), 1e-3f);
    EXPECT_FLOAT_EQ(car.GetMatrix()[13], 0.5f);
}

TEST_F(OtherCarStep, AfterSettlingATurnIsAtMostTheCruiseRate) {
    for (int i = 0; i < 100; ++i) m_line.points.push_back({0.0f, 0.0f, 10.0f * static_cast<float>(i)});  // along +z
    for (int i = 1; i < 100; ++i) m_line.points.push_back({-10.0f * static_cast<float>(i), 0.0f, 990.0f});  // then -x
    clOtherCar car = Car();
    // Ten units take three updates: two full steps of about 3.7 and a shorter third one that ends
    // on the point. After 300 updates the car is therefore at point 100, just past the corner at
    // point 99, with most of the quarter turn still ahead, so the next turn is limited by the
    // cruise rate.
    for (int i = 0; i < 300; ++i) car.Update();
    ASSERT_GT(car.GetPoint(), 99);
    float const before = car.GetYaw();
    car.Update();
    EXPECT_NEAR(car.GetYaw(), before - 0.03f, 1e-6f) << "turning left towards -x";
}

TEST_F(OtherCarStep, ReachingAPointMovesOnlyToItAndTheLastPointIsNeverStoodOn) {
    // The gaps are chosen around the step of about 3.7. The first gap of 2 is shorter than a step,
    // so the car stops at z 2 and the rest of the step is lost. It then goes to about 5.7 and 9.4,
    // and the fourth update ends exactly on z 10.
    m_line.points = {{0, 0, 0}, {0, 0, 2}, {0, 0, 10}, {0, 0, 11}};
    clOtherCar car = Car();
    car.Update();
    EXPECT_EQ(car.GetPoint(), 1);
    EXPECT_FLOAT_EQ(car.GetPosition().z, 2.0f);
    car.Update();
    EXPECT_FLOAT_EQ(car.GetPosition().z, 2.0f + clOtherCar::SPEED);
    car.Update();
    car.Update();  // reaches point 2, the last but one
    EXPECT_EQ(car.GetPoint(), 2);
    EXPECT_FLOAT_EQ(car.GetPosition().z, 10.0f);
    ASSERT_TRUE(car.IsActive());
    // The next point is the last one, and reaching it ends the drive: the car is switched off
    // before its position is written, so it stays at z 10 and not at 11.
    car.Update();  // reaches the last point
    EXPECT_FALSE(car.IsActive());
    EXPECT_FLOAT_EQ(car.GetPosition().z, 10.0f) << "removed without moving";
}

TEST_F(OtherCarStep, ANextPointStraightAboveOrBelowKeepsTheHeading) {
    // The first two points coincide and the next two lie straight above and below, so there is no
    // horizontal direction to take a heading from. Normalising such a zero vector would give a
    // value that is not finite and would spread into the yaw and the matrix.
    m_line.points = {{0, 0, 0}, {0, 0, 0}, {0, 30, 0}, {0, -10, 0}, {10, -10, 0}, {20, -10, 0}};
    clOtherCar car = Car();
    for (int i = 0; i < 12 && car.IsActive(); ++i) {
        car.Update();
        EXPECT_TRUE(std::isfinite(car.GetYaw())) << i;
        for (int e = 0; e < 16; ++e) EXPECT_TRUE(std::isfinite(car.GetMatrix()[e])) << i << " " << e;
        // From point 3 on the path leads along +x and the car may turn, so the unchanged yaw is
        // only required before that.
        if (car.GetPoint() < 3) {
            EXPECT_EQ(car.GetYaw(), 0.0f) << i;
        }
    }
}

TEST_F(OtherCarStep, ACarTakenAgainFacesItsPathForItsFirst40Updates) {
    for (int i = 0; i < 200; ++i) m_line.points.push_back({0.0f, 0.0f, 10.0f * static_cast<float>(i)});
    clOtherCar car = Car();
    // Fifty updates take the count past the 40 in which a car faces its path. The zero after the
    // second Start shows that a reused car begins that phase again and does not carry on from its
    // previous drive.
    for (int i = 0; i < 50; ++i) car.Update();
    car.Start(&m_line, 150, 2, false);
    EXPECT_EQ(car.GetFramesSinceSpawn(), 0);
    EXPECT_EQ(car.GetPoint(), 150);
    car.Update();
    EXPECT_EQ(car.GetFramesSinceSpawn(), 1);
}

}  // namespace
