/*
 * Checks the car light drawing at three levels: static helpers fed plain values, one car's light
 * object driven by hand, and the manager that hands out slots. A trail runs from SampleTrail,
 * which stores screen positions newest first, through AgeTrails, which fades them, to TrailPoints,
 * which turns them into strip positions. The manager tests go through handles, which reach a light
 * by slot and serial. They share the effect manager singleton, so it must exist before a handle is
 * made and is destroyed after each test.
 */
#include "effects/clCarLightDrawManager.h"

#include "common/FastMath.h"
#include "effects/clCarEffectData.h"
#include "effects/clCarLightDrawObject.h"
#include "effects/clEffectManager.h"
#include "game/clCarConstructParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The expected values follow a straight ramp from 0.3 to 1: intensity is (d - 0.3) / 0.7 and the
// half size is 8 times that. For d = 0.65 this gives 0.35 / 0.7 = 0.5 and a half size of 4.
TEST(CarLightFlare, AFlareGrowsAsTheLightTurnsTowardsTheCameraAndNothingBelowThreeTenths) {
    struct stCase {
        float d;
        bool drawn;
        float halfSize;
        float intensity;
    };
    // The limit itself counts as drawn although its size is 0, so the return value, not the size,
    // tells 0.3 from 0.29.
    stCase const cases[] = {{1.0f, true, 8.0f, 1.0f}, {0.3f, true, 0.0f, 0.0f}, {0.65f, true, 4.0f, 0.5f},
                            {0.29f, false, 0.0f, 0.0f}, {-1.0f, false, 0.0f, 0.0f}};
    for (stCase const& c : cases) {
        float size = 0.0f;
        float intensity = 0.0f;
        EXPECT_EQ(clCarLightDrawManager::FlareOf(c.d, &size, &intensity), c.drawn) << c.d;
        EXPECT_NEAR(size, c.halfSize, 1e-5f) << c.d;
        EXPECT_NEAR(intensity, c.intensity, 1e-5f) << c.d;
    }
}

// Nodes 0 to 4 belong to the left side and 5 to 9 to the right; -1 means that the side has no lit
// node.
TEST(CarLightSpot, EachSideTakesItsFirstLitNodeAndOnlyItsOwnNodes) {
    std::array<bool, 10> nodes{};
    for (int i = 5; i < 10; ++i) nodes[static_cast<std::size_t>(i)] = true;
    EXPECT_EQ(clCarLightDrawManager::SpotNode(nodes, true), -1) << "no left spot from right nodes";
    EXPECT_EQ(clCarLightDrawManager::SpotNode(nodes, false), 5);
    nodes.fill(false);
    // With 3 and 4 both lit, the lower index wins.
    nodes[3] = true;
    nodes[4] = true;
    EXPECT_EQ(clCarLightDrawManager::SpotNode(nodes, true), 3);
    EXPECT_EQ(clCarLightDrawManager::SpotNode(nodes, false), -1);
}

class CarLightTrail : public ::testing::Test {
protected:
    void SetUp() override {
        fastmath_init();
        m_light.tailNodeFlag[0] = true;
    }
    // Must stay above m_light, which is constructed from it: members are initialised in the order
    // they are declared.
    clCarEffectData const m_data{clCarConstructParam()};
    clCarLightDrawObject m_light{m_data};
};

// Each level is read after AgeTrails, so entry 0 is the level after the first update. Six readings
// stay at 1, then the values match the cosines of 30, 60 and 90 degrees.
TEST_F(CarLightTrail, ANewSampleHoldsSixUpdatesThenFadesOverThree) {
    m_light.SampleTrail(0, {50.0f, 50.0f, 0.5f}, true);
    std::vector<float> levels;
    for (int update = 0; update < 10; ++update) {
        m_light.AgeTrails();
        levels.push_back(m_light.trail[0][0].level);
    }
    float const expected[] = {1, 1, 1, 1, 1, 1, 0.866f, 0.5f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(levels[static_cast<std::size_t>(i)], expected[i], 1e-3f) << i;
    // The end of the fade can land slightly below 0 instead of on it, so a test for a dead sample
    // has to accept negative levels. The update after that stores an exact 0.
    EXPECT_LE(levels[8], 0.0f);
    EXPECT_GT(levels[8], -1e-3f) << "a hair below 0";
    EXPECT_EQ(levels[9], 0.0f);
    EXPECT_EQ(m_light.trail[0][0].screenPos.x, 0.0f) << "a dead sample's place is cleared";
}

TEST_F(CarLightTrail, ALightStandingStillKeepsNoTrailOnceTheSampleBehindHasFaded) {
    m_light.SampleTrail(0, {10.0f, 10.0f, 0.5f}, true);
    m_light.SampleTrail(0, {30.0f, 10.0f, 0.5f}, true);
    // A known start value makes the drop visible: each SampleTrail call from here on takes 0.1
    // off, 0.5 to 0.4 to 0.3 to 0.2, and the ageing in between leaves the target alone.
    m_light.glowTarget[0] = 0.5f;
    m_light.SampleTrail(0, {32.0f, 11.0f, 0.5f}, true);  // moved less than sqrt(13): refreshes sample 0
    EXPECT_EQ(m_light.trail[0][0].screenPos.x, 32.0f);
    EXPECT_EQ(m_light.trail[0][1].screenPos.x, 10.0f);
    EXPECT_FLOAT_EQ(m_light.glowTarget[0], 0.4f);
    for (int update = 0; update < 10; ++update) m_light.AgeTrails();
    // The point is again within the limit of the last one given, (32, 11), and nothing behind it
    // is alive. Sample 0 therefore stays dead, whereas the first sample of a fresh trail starts at
    // level 1.
    m_light.SampleTrail(0, {31.0f, 10.0f, 0.5f}, true);
    EXPECT_EQ(m_light.trail[0][0].age, -1);
    EXPECT_EQ(m_light.trail[0][0].level, 0.0f);
    m_light.SampleTrail(0, {31.0f, 10.0f, 0.5f}, false);  // off screen: the glow falls, nothing else
    EXPECT_NEAR(m_light.glowTarget[0], 0.2f, 1e-6f);
}

TEST_F(CarLightTrail, ThreeLiveSamplesGiveAStraightTwoPointCurveAndThreeStripPositions) {
    m_light.SampleTrail(0, {10.0f, 10.0f, 0.5f}, true);
    m_light.SampleTrail(0, {40.0f, 10.0f, 0.5f}, true);
    m_light.SampleTrail(0, {70.0f, 40.0f, 0.5f}, true);  // newest first: 70, 40, 10
    std::array<clCarLightDrawObject::stTrailPoint, clCarLightDrawObject::SAMPLES> points;
    int const viewport[4] = {0, 0, 100, 100};
    int const count = m_light.TrailPoints(0, clMatrix44f::Identity(), clMatrix44f::Identity(), viewport, &points);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(m_light.curve.GetCount(), 2);
    // The parameter advances in thirds and stops short of 1, so the strip runs through (70, 40),
    // (60, 30) and (50, 20) and does not reach the second sample at (40, 10).
    float const t[3] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f};
    for (int k = 0; k < 3; ++k) {
        // On the segment from the newest sample to the one behind it.
        EXPECT_NEAR(points[static_cast<std::size_t>(k)].window.x, 70.0f - 30.0f * t[k], 1e-3f) << k;
        EXPECT_NEAR(points[static_cast<std::size_t>(k)].window.y, 40.0f - 30.0f * t[k], 1e-3f) << k;
    }
    m_light.AgeTrails();
    // Clearing the level alone is enough to take the sample out of the live count, and TrailPoints
    // then returns 0.
    m_light.trail[0][2].level = 0.0f;
    EXPECT_EQ(m_light.TrailPoints(0, clMatrix44f::Identity(), clMatrix44f::Identity(), viewport, &points), 0)
        << "two live samples draw nothing";
}

// Five control points make a curve of degree 4, whose weights are the row 1, 4, 6, 4, 1.
TEST_F(CarLightTrail, TheCurveWeightsAreTheBinomialCoefficients) {
    m_light.curve.SetCount(5);
    double const expected[] = {1, 4, 6, 4, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m_light.curve.GetCoefficient(i), expected[i]);
}

class CarLightManager : public ::testing::Test {
protected:
    // The pointer is not kept because the constructor registers the instance; the tests fetch it
    // with getInstance.
    void SetUp() override { new clEffectManager(static_cast<enGameCourseId>(4)); }
    void TearDown() override { teSingleton<clEffectManager>::destroyInstance(); }
    static clCarLightDrawManager& lights() { return clEffectManager::getInstance()->GetCarLightDrawManager(); }
    clCarEffectData const m_data{clCarConstructParam()};
};

TEST_F(CarLightManager, NewYorkIsNightAndTheNinthCarAndThirtyFirstTrafficLightAreEmpty) {
    EXPECT_FALSE(lights().GetDayFlag());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(lights().CreateCarLight(m_data).getSlot(), i);
    // When all eight slots are taken, creation still returns a handle, with slot -1 and no object,
    // and its setters can be called without effect.
    clCarLightDrawHandle const ninth = lights().CreateCarLight(m_data);
    EXPECT_EQ(ninth.getSlot(), -1);
    EXPECT_EQ(ninth.getObject(), nullptr);
    ninth.SetHeadlightNodeFlag(0, true);  // does nothing
    for (int i = 0; i < 30; ++i) lights().CreateOtherCarLight();
    EXPECT_EQ(lights().CreateOtherCarLight().getSlot(), -1);
}

TEST_F(CarLightManager, ARefilledSlotsOldHandleIsDead) {
    clCarLightDrawHandle old = lights().CreateCarLight(m_data);
    lights().ReleaseCarLight(&old);
    clCarLightDrawHandle const fresh = lights().CreateCarLight(m_data);
    ASSERT_EQ(fresh.getSlot(), old.getSlot());
    // Pairs the new object's address and slot with the old serial, so the serial is the one thing
    // that can give the handle away.
    clCarLightDrawHandle sameAddress(fresh.getObject(), old.getSlot(), old.getSerial());
    EXPECT_FALSE(lights().IsLive(sameAddress));
    // Both setters ask for the opposite of the new light's state, so a write that got through
    // would show below.
    sameAddress.SetHeadlightNodeFlag(2, true);
    sameAddress.SetTaillightDrawFlag(false);
    lights().ReleaseCarLight(&sameAddress);
    ASSERT_NE(lights().GetCarLight(fresh.getSlot()), nullptr) << "a stale release frees nothing";
    EXPECT_FALSE(lights().GetCarLight(fresh.getSlot())->headNodeFlag[2]);
    EXPECT_TRUE(lights().GetCarLight(fresh.getSlot())->tailDrawFlag);
    fresh.SetHeadlightNodeFlag(10, true);  // out of range: nothing
    fresh.SetHeadlightNodeFlag(9, true);
    EXPECT_TRUE(lights().GetCarLight(fresh.getSlot())->headNodeFlag[9]);
}

TEST_F(CarLightManager, TailLightsSwitchedOffAndOnStartEmpty) {
    fastmath_init();
    clCarLightDrawHandle const handle = lights().CreateCarLight(m_data);
    clCarLightDrawObject& light = *lights().GetCarLight(handle.getSlot());
    handle.SetTaillightNodeFlag(3, true);
    // The points lie 20 apart, well over the sqrt(13) limit, so each call adds a sample instead of
    // refreshing the newest.
    for (float x : {10.0f, 30.0f, 50.0f}) light.SampleTrail(3, {x, 10.0f, 0.5f}, true);
    // Lifts the glow above 0 first; without this the zero checks at the end would pass with no
    // clearing at all.
    lights().Update();
    EXPECT_GT(light.glowLevel[3], 0.0f);
    handle.SetTaillightDrawFlag(false);
    handle.SetTaillightDrawFlag(true);
    for (auto const& sample : light.trail[3]) {
        EXPECT_EQ(sample.age, -1);
        EXPECT_EQ(sample.level, 0.0f);
    }
    EXPECT_EQ(light.glowLevel[3], 0.0f);
    EXPECT_EQ(light.glowTarget[3], 0.0f);
}

TEST_F(CarLightManager, WithoutAnEffectManagerHandlesDoNothing) {
    clCarLightDrawHandle const handle = lights().CreateCarLight(m_data);
    clCarLightDrawObject const* const light = lights().GetCarLight(handle.getSlot());
    clEffectManager* const effects = clEffectManager::getInstance();
    // The manager is unhooked, not destroyed, so the light stays readable. It has to be put back
    // before TearDown, which destroys it through the singleton.
    clEffectManager::sm_instance = nullptr;
    handle.SetHeadlightDrawFlag(false);
    clEffectManager::sm_instance = effects;
    EXPECT_TRUE(light->headDrawFlag);
}

}  // namespace
