// The car lights in the race scene on the generated New York at night: the auto-pilot's own car
// stepped frame by frame, the same frame drawn with and without the car light manager through the
// effect manager's draw seam. GL_TEST_PICTURES=DIR keeps the pictures.
#include "common/FastMath.h"
#include "common/Rand.h"
#include "effects/clCarLightDrawManager.h"
#include "effects/clEffectManager.h"
#include "effects/clOtherCarLightDraw.h"
#include "game/clLineManager.h"

#include "seq/util/RaceSceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

using nsRaceSceneTest::clPilotRace;
using nsRaceSceneTest::clScenePostTargets;
using nsRaceSceneTest::clSceneWorld;
using nsRaceSceneTest::RaceParam;
using nsRaceSceneTest::WithAndWithout;

constexpr int NEW_YORK = enGameCourseId_NewYork;

double Luminance(stRGBA const& p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

// How the lights change a frame: pixels brighter and darker with them (by more than the
// rounding of two draws), and how many of the brighter ones lie in a box. y counts up.
struct stLightGain {
    int brighter = 0;
    int darker = 0;
    double gain = 0.0;  // mean luminance gain over the brighter pixels
    double centreX = 0.0;
    double centreY = 0.0;
};

stLightGain Gain(RgbaImage const& with, RgbaImage const& without, int x0 = 0, int y0 = 0,
                 int x1 = GLTestWindow::WIDTH, int y1 = GLTestWindow::HEIGHT) {
    stLightGain g;
    for (int y = std::max(y0, 0); y < std::min(y1, GLTestWindow::HEIGHT); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, GLTestWindow::WIDTH); ++x) {
            double const delta = Luminance(with.at(x, y)) - Luminance(without.at(x, y));
            if (delta > 4.0) {
                ++g.brighter;
                g.gain += delta;
                g.centreX += x;
                g.centreY += y;
            } else if (delta < -4.0) {
                ++g.darker;
            }
        }
    }
    if (g.brighter > 0) {
        g.gain /= g.brighter;
        g.centreX /= g.brighter;
        g.centreY /= g.brighter;
    }
    return g;
}

// Where a point of the world lands in the window under the chase camera of this frame (y up),
// when it is in front of the camera.
std::optional<std::pair<double, double>> OnScreen(float const* at) {
    SInfoCarCamera camera;
    clGame::getInstance()->m_car_param.GetSInfoCarCamera(&camera);
    float const* const v = camera.mView;
    double eye[3];
    for (int r = 0; r < 3; ++r) eye[r] = v[r] * at[0] + v[4 + r] * at[1] + v[8 + r] * at[2] + v[12 + r];
    if (eye[2] > -1.0) return std::nullopt;
    double const focal = 1.0 / std::tan(camera.fFov / 2.0);
    double const x = GLTestWindow::WIDTH / 2.0 * (1.0 + focal * eye[0] / -eye[2]);
    double const y = GLTestWindow::HEIGHT / 2.0 * (1.0 + focal * eye[1] / -eye[2]);
    if (x < 0 || y < 0 || x >= GLTestWindow::WIDTH || y >= GLTestWindow::HEIGHT) return std::nullopt;
    return std::make_pair(x, y);
}

class RaceSceneLightTest : public GLTest {
protected:
    static void SetUpTestSuite() {
        sm_tree = std::make_unique<TempDir>();
        sm_written = true;
        for (char const* step : {"tracks", "models_animated", "tracks_map", "tracks_scenery", "tracks_display",
                                 "vehicle_sheets", "vehicle_models", "vehicle_textures", "vehicle_traffic",
                                 "tracks_effect_map", "shader_resource", "tables_car_effect", "images_effect_trails",
                                 "images_car_lights"}) {
            sm_written = sm_written && nsCourseTree::RunStep(sm_tree->path(), step);
        }
    }
    static void TearDownTestSuite() { sm_tree.reset(); }
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(sm_written) << "the sample files could not be written";
        fastmath_init();
        Rand::SetSeed(59);
        m_world = std::make_unique<clSceneWorld>(sm_tree->path());
        ASSERT_TRUE(m_world->HasGrounds());
        m_targets = std::make_unique<clScenePostTargets>();
        ASSERT_TRUE(m_targets->Resized());
        // The effect manager takes day or night from the course when the scene builds it.
        clGame::getInstance()->m_course = NEW_YORK;
        nsRaceSceneTest::TestCarRatesOff();
    }
    void TearDown() override {
        m_targets.reset();
        m_world.reset();
        GLTest::TearDown();
    }
    static float OwnSpeed() {
        SInfoCarEffect effect;
        clGame::getInstance()->m_car_param.GetSInfoCarEffect(static_cast<enGameEntry>(0), &effect);
        return std::hypot(effect.VelocityMm(0), effect.VelocityMm(2));
    }
    // A lit traffic head light that faces the chase camera (a flare shows from 0.3 on) and lands
    // in the window: where it lands.
    static std::optional<std::pair<double, double>> OncomingHeadLight() {
        SInfoCarCamera camera;
        clGame::getInstance()->m_car_param.GetSInfoCarCamera(&camera);
        float const* const v = camera.mView;
        // The camera looks along -z of its view: a light facing it points along the view's +z row.
        double const toward[3] = {v[2], v[6], v[10]};
        clCarLightDrawManager const& lights = clEffectManager::getInstance()->GetCarLightDrawManager();
        for (int slot = 0; slot < clCarLightDrawManager::OTHER_CAR_SLOTS; ++slot) {
            clOtherCarLightDraw const* const light = lights.GetOtherCarLight(slot);
            if (light == nullptr || !light->draw) continue;
            for (int node = 0; node < 2; ++node) {
                if (!light->headlightOn[node]) continue;
                clMatrix44f const& m = light->headlightMatrix[node];
                double const length = std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
                double const d = (m[8] * toward[0] + m[9] * toward[1] + m[10] * toward[2]) / length;
                float const at[3] = {m[12], m[13], m[14]};
                if (d < 0.6) continue;
                if (auto const where = OnScreen(at)) return where;
            }
        }
        return std::nullopt;
    }

    static inline std::unique_ptr<TempDir> sm_tree;
    static inline bool sm_written = false;
    std::unique_ptr<clSceneWorld> m_world;
    std::unique_ptr<clScenePostTargets> m_targets;
};

TEST_F(RaceSceneLightTest, AtNightTheSpotsLightTheRoadAheadAndOncomingTrafficFlares) {
    clRaceScene scene(RaceParam(NEW_YORK));
    ASSERT_FALSE(clEffectManager::getInstance()->GetCarLightDrawManager().GetDayFlag()) << "New York is at night";
    clPilotRace race(scene, NEW_YORK);
    ASSERT_TRUE(race.Started());
    // 25 s in, the pack has left the grid and drives on an open avenue.
    for (int frame = 0; frame < 60 * 25; ++frame) race.Step();
    ASSERT_GE(OwnSpeed(), 15000.0f) << "the auto-pilot's car is under way";

    auto const [with, without] = WithAndWithout(scene, "carlights", "race_scene_newyork_lights");
    stLightGain const whole = Gain(with, without);
    EXPECT_EQ(whole.darker, 0) << "light only adds";
    int const w = GLTestWindow::WIDTH;
    int const h = GLTestWindow::HEIGHT;
    // The chase camera sees the road ahead of the own car's bonnet in the band from a third of
    // the height to the middle, below the glow of the pack's fog cones further up: only the spots
    // light it.
    stLightGain const road = Gain(with, without, 0, h / 3, w, h / 2 - 2);
    EXPECT_GT(road.brighter, 100) << "the spots fall on the road ahead of the own car";
    EXPECT_GT(road.gain, 5.0);
    stLightGain const cones = Gain(with, without, w / 4, h / 2, 3 * w / 4, 3 * h / 4);
    EXPECT_GT(cones.brighter, 200) << "the fog cones glow ahead of the pack";
    EXPECT_NEAR(whole.centreX, w / 2.0, w / 5.0) << "in front of the car the camera follows";
    EXPECT_GT(whole.centreY, h / 3.0) << "ahead of the car, not under the camera";

    // Traffic drives both ways: step on until a traffic car comes towards the camera.
    std::optional<std::pair<double, double>> oncoming;
    for (int frame = 0; frame < 60 * 40 && !oncoming; ++frame) {
        race.Step();
        if (frame % 10 == 0 && frame > 60 * 5) oncoming = OncomingHeadLight();
    }
    ASSERT_TRUE(oncoming.has_value()) << "traffic comes towards the pack within 40 s";
    auto const [flaring, dark] = WithAndWithout(scene, "carlights", "race_scene_newyork_oncoming");
    int const x = static_cast<int>(std::lround(oncoming->first));
    int const y = static_cast<int>(std::lround(oncoming->second));
    // The flare is a bright peak on the head light, standing out of the rivals' softer fog cones.
    auto const gainAt = [&](int px, int py) {
        px = std::clamp(px, 0, w - 1);
        py = std::clamp(py, 0, h - 1);
        return Luminance(flaring.at(px, py)) - Luminance(dark.at(px, py));
    };
    double peak = 0.0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) peak = std::max(peak, gainAt(x + dx, y + dy));
    }
    double ring = 0.0;
    for (int i = -5; i <= 5; ++i) {
        ring += gainAt(x + i, y - 5) + gainAt(x + i, y + 5) + gainAt(x - 5, y + i) + gainAt(x + 5, y + i);
    }
    ring /= 44.0;
    EXPECT_GT(peak, 200.0) << "the oncoming head light flares at " << x << "," << y;
    EXPECT_GT(peak, ring + 60.0) << "a peak, not the glow around it";
    EXPECT_EQ(Gain(flaring, dark).darker, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// By day only a car inside a tunnel has its head lights on: the own car's spots light the road
// ahead of it in Chicago's tunnel and not on the way in or after its far end.
TEST_F(RaceSceneLightTest, ByDayTheHeadLightsComeOnInsideChicagosTunnelAndGoOffAtItsEnds) {
    constexpr int CHICAGO = enGameCourseId_Chicago;
    clGame::getInstance()->m_course = CHICAGO;
    clRaceScene scene(RaceParam(CHICAGO));
    ASSERT_TRUE(clEffectManager::getInstance()->GetCarLightDrawManager().GetDayFlag()) << "Chicago is by day";
    clPilotRace race(scene, CHICAGO);
    ASSERT_TRUE(race.Started());
    clLineManager const& line = *clLineManager::getInstance();
    auto const inTunnel = [&line] {
        clLineManager::stPoint const* const own = line.GetPointData(clPilotRace::OWN_ENTRY);
        return own != nullptr && (line.GetAttribute(own->m_point) & clLineManager::ATTRIBUTE_TUNNEL) != 0;
    };
    int frames = 0;
    auto const stepUntil = [&](auto const& done) {
        while (!done() && frames < 60 * 600) {
            race.Step();
            ++frames;
        }
        return done();
    };
    int const w = GLTestWindow::WIDTH;
    int const h = GLTestWindow::HEIGHT;
    // The road ahead of the own car's bonnet, below the rivals further on.
    auto const roadGain = [&](char const* name) {
        auto const [with, without] = WithAndWithout(scene, "carlights", name);
        return Gain(with, without, w / 4, h / 3, 3 * w / 4, h / 2 - 2);
    };
    ASSERT_TRUE(stepUntil([&] { return frames > 60 * 5; }));
    stLightGain const outside = roadGain("race_scene_chicago_before_tunnel_lights");
    ASSERT_TRUE(stepUntil(inTunnel)) << "the auto-pilot reaches the tunnel";
    int const entered = frames;
    ASSERT_TRUE(stepUntil([&] { return frames >= entered + 60 || !inTunnel(); }));
    ASSERT_TRUE(inTunnel()) << "a second inside";
    stLightGain const inside = roadGain("race_scene_chicago_tunnel_lights");
    ASSERT_TRUE(stepUntil([&] { return !inTunnel(); })) << "the auto-pilot leaves the tunnel";
    int const left = frames;
    ASSERT_TRUE(stepUntil([&] { return frames >= left + 30; }));
    stLightGain const after = roadGain("race_scene_chicago_after_tunnel_lights");
    EXPECT_GT(inside.brighter, 100) << "the spots light the road ahead inside the tunnel";
    EXPECT_LT(outside.brighter, inside.brighter / 10) << "on the way there the lights are off";
    EXPECT_LT(after.brighter, inside.brighter / 10) << "past the far end they are off again";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
