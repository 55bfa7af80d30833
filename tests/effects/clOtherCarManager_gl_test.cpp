// The traffic drawn over the generated Chicago map: with the camera behind the player at course
// point 40, the cars sent from line point 161 come towards it on the oncoming (left) half of the
// road. GL_TEST_PICTURES=DIR keeps the pictures.
#include "effects/clOtherCarManager.h"

#include "common/FastMath.h"
#include "common/MathUtil.h"
#include "common/Rand.h"
#include "draw/clDrawManager.h"
#include "draw/clMMVIEW.h"
#include "effects/clEffectManager.h"
#include "effects/clMap.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"
#include "support/GLCallRecorder.h"

#include "draw/DrawTestSupport.h"
#include "effects/MapTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;

// The city maps with the traffic lines and the traffic cars, written once for the suite.
class TrafficPictureTest : public GLTest {
protected:
    // The steps are chained with &&, so a failed one stops those after it and leaves sm_written
    // false. SetUp then fails each test with a clear message instead of letting it run on half a
    // tree.
    static void SetUpTestSuite() {
        sm_tree = std::make_unique<TempDir>();
        std::string const& root = sm_tree->path();
        sm_written = nsMapTest::WriteCityMaps(root) && nsCourseTree::RunStep(root, "tracks_display") &&
                     nsCourseTree::RunStep(root, "vehicle_traffic");
    }
    static void TearDownTestSuite() { sm_tree.reset(); }
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(sm_written) << "the course files could not be written";
        fastmath_init();
        // A fixed seed makes the random choices of the traffic the same on each run, which the
        // pixel counts below depend on.
        Rand::SetSeed(40);
        m_world = std::make_unique<nsMapTest::clMapWorld>(sm_tree->path(), 1);
        clLineManager::Initialize();
        // The existing instance goes before the Chicago one is made, so that getInstance() in
        // PlayerAtPoint40 hands out Chicago's course line.
        teSingleton<clLineManager>::destroyInstance();
        new clLineManager(enGameCourseId_Chicago);
        new clEffectManager(enGameCourseId_Chicago);
    }
    void TearDown() override {
        // The effect manager is destroyed first, while the world and the OpenGL context it was
        // created in are still there.
        teSingleton<clEffectManager>::destroyInstance();
        m_world.reset();
        GLTest::TearDown();
    }

    // The own car at course point 40 with its display record; the camera 60 units behind it and
    // 25 above, looking along the course. The view is kept by the effect manager as a frame begins.
    void PlayerAtPoint40() {
        clLineManager const& line = *clLineManager::getInstance();
        clVector3f const at = line.GetPos(40);
        clVector3f const ahead = line.GetPos(44);
        // The direction is taken in the ground plane only, from point 40 to point 44, and scaled
        // to length 1. Leaving out y keeps the 60 units behind the car horizontal on a slope. The
        // two points must not share the same x and z, or the division below has no valid result.
        float dx = ahead.x - at.x;
        float dz = ahead.z - at.z;
        float const length = std::sqrt(dx * dx + dz * dz);
        dx /= length;
        dz /= length;
        nsMapTest::clMapWorld::PutOwnCar(40);
        nsMapTest::clMapWorld::PutOwnBody(at.x, at.y, at.z);
        clMatrix44f view;
        // The camera drops 25 units over 360 units of ground, so it looks down by about 4 degrees
        // and the road far ahead stays in the picture.
        CreateLookAtMatrix(&view, at.x - 60.0f * dx, at.y + 25.0f, at.z - 60.0f * dz, at.x + 300.0f * dx, at.y,
                           at.z + 300.0f * dz, 0.0f, 1.0f, 0.0f);
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, view);
        // This has to follow LoadMatrix, since it is the view on the stack at this moment that
        // gets kept for the traffic.
        clEffectManager::getInstance()->DrawFrameBuffer();
    }

    static inline std::unique_ptr<TempDir> sm_tree;
    static inline bool sm_written = false;
    std::unique_ptr<nsMapTest::clMapWorld> m_world;
};

TEST_F(TrafficPictureTest, ChicagoTrafficComesTowardsTheCameraOnTheLeftHalfOfTheRoad) {
    clMap map(enGameCourseId_Chicago, false);
    clOtherCarManager traffic(enGameCourseId_Chicago);
    clMMVIEW view(0, 0, W, H, 53.08f, 1.0f, 10000000.0f);
    view.setupView();
    view.setCullFar(1e9f);
    nsDrawTest::clDrawEnvironment::UseLighting(true, {0.3f, 0.8f, 0.5f});
    PlayerAtPoint40();
    map.Update();
    // The cars are sent one at a time with pauses between them, so many updates run before
    // anything is drawn. The check for three active cars keeps the picture from being judged on an
    // almost empty road.
    for (int frame = 0; frame < 240; ++frame) traffic.Update();
    int active = 0;
    for (int i = 0; i < clOtherCarManager::POOL_SIZE; ++i) active += traffic.GetPoolCar(i).IsActive() ? 1 : 0;
    ASSERT_GE(active, 3);

    // Both pictures go through the same clear, map and alpha mesh calls and no update runs between
    // them, so the traffic is what differs.
    auto const picture = [&](bool withTraffic) {
        ClearWindow(0.5f, 0.7f, 0.9f, 1.0f);
        map.Draw();
        clDrawManager::getInstance()->drawAlphaMesh();
        if (withTraffic) traffic.Draw();
        return ReadPixels(0, 0, W, H);
    };
    RgbaImage const without = picture(false);
    RgbaImage const with = picture(true);
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
        with.SavePPM(std::string(dir) + "/traffic_chicago_40.ppm");
        without.SavePPM(std::string(dir) + "/traffic_chicago_40_empty.ppm");
    }
    // Where the cars are: the pixels the traffic changed.
    int changed = 0;
    int left = 0;
    int lowest = H;
    int paint = 0;  // the blue, red and green bodies of ot_m1 to ot_m3
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            stRGBA const p = with.at(x, y);
            // The tolerance of 8 keeps small colour differences from being counted as cars.
            if (PixelNear(p, without.at(x, y), 8)) continue;
            ++changed;
            // A pixel counts as paint when one channel clearly leads: (40, 50, 120) passes as blue
            // because 120 > 40 + 40, while a grey such as (90, 90, 95) passes none of the three
            // tests.
            paint += (p.b > p.r + 40 || p.r > p.g + 60 || p.g > p.r + 40) ? 1 : 0;
            left += x < W / 2 ? 1 : 0;
            lowest = std::min(lowest, y);
        }
    }
    EXPECT_GT(changed, 40) << "the traffic shows";
    EXPECT_GT(paint, 10) << "in its body colours";
    // Integer form of more than 80 percent: with 200 changed pixels, more than 160 have to lie in
    // the left half.
    EXPECT_GT(left * 10, changed * 8) << left << " of " << changed << " changed pixels on the left";
    EXPECT_GT(lowest, H / 8) << "the cars stand ahead, not under the camera";
}

TEST_F(TrafficPictureTest, EachModelInUseIsBoundOnceAndDrawsAllItsCars) {
    clOtherCarManager traffic(enGameCourseId_Chicago);
    clMMVIEW view(0, 0, W, H, 53.08f, 1.0f, 10000000.0f);
    view.setupView();
    // With this check at 0 the draw count can be compared with the number of active cars, wherever
    // they stand relative to the view.
    view.frustumCheck = 0;
    PlayerAtPoint40();
    {
        // The inner scope ends this recorder before the second one is made, so the empty draw and
        // the full one are counted separately.
        ScopedGLCallRecorder recorder(true);
        traffic.Draw();
        EXPECT_EQ(recorder->count("glDrawElements") + recorder->count("glDrawArrays"), 0) << "no car yet";
    }
    for (int frame = 0; frame < 240; ++frame) traffic.Update();
    int active = 0;
    bool models[4] = {};
    for (int i = 0; i < clOtherCarManager::POOL_SIZE; ++i) {
        clOtherCar const& car = traffic.GetPoolCar(i);
        if (!car.IsActive()) continue;
        ++active;
        models[car.GetModel()] = true;
    }
    // Adding the flags gives the number of different models. Three cars with models 0, 0 and 2
    // give used = 2 but active = 3, so the test expects two vertex set-ups and three draws.
    int const used = models[0] + models[1] + models[2] + models[3];
    ASSERT_GE(active, 3);
    ScopedGLCallRecorder recorder(true);
    traffic.Draw();
    // The two kinds of draw call are added together so that the test does not depend on whether a
    // mesh is indexed.
    EXPECT_EQ(recorder->count("glDrawElements") + recorder->count("glDrawArrays"), active);
    EXPECT_EQ(recorder->count("glVertexPointer"), used) << "one set-up per model in use";
}

}  // namespace
