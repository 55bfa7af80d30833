/*
 * Moves a car's wheels frame by frame and counts the leaves clCarFallenLeaves adds to the effect
 * manager's pools. Frame fills the parameters and the ground under each wheel, then calls Update;
 * Live and First scan the pools for the result. Each wheel has a last emit point: a first frame
 * sets it, and later frames on leaf ground walk from it towards the wheel in whole spacings,
 * dropping leaves on the way. The pools belong to a singleton, so they are rebuilt for every test
 * and, in some tests, for every case.
 */
#include "effects/clCarFallenLeaves.h"

#include "common/FastMath.h"
#include "effects/clCarEffect.h"
#include "effects/clCarEffectData.h"
#include "effects/clEffectManager.h"
#include "effects/clLeavesManager.h"
#include "effects/clShadowManager.h"
#include "game/clCarConstructParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr uint32_t LEAVES = clCarEffect::GROUND_LEAVES;
constexpr int REAR_LEFT = 2;

class CarFallenLeaves : public ::testing::Test {
protected:
    void SetUp() override {
        fastmath_init();
        // The manager holds the pools that Update adds to, so it is created before the leaves
        // object and, in TearDown, destroyed after it.
        new clEffectManager(static_cast<enGameCourseId>(3));
        clCarEffectData const data{clCarConstructParam()};
        m_leaves = std::make_unique<clCarFallenLeaves>(data);
    }
    void TearDown() override {
        m_leaves.reset();
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
    }
    // Every wheel at x along the road (car and camera at the origin), moving along +x at speedMm.
    void Frame(float x, float speedMm, uint32_t wheelOnLeaves, float coverRate = 0.0f) {
        m_param.effectInfo.vVelocity[0] = speedMm;
        m_param.coverRate = coverRate;
        for (int w = 0; w < 4; ++w) {
            m_param.effectInfo.vContact[w][0] = x;
            // Each wheel keeps its own z from frame to frame, -18 for wheel 2, so the distance it
            // travels is the change in x alone.
            m_param.effectInfo.vContact[w][2] = -20.0f + static_cast<float>(w);
            // Passing 4 matches no wheel, which leaves all four off leaf ground.
            m_ground[w] = w == static_cast<int>(wheelOnLeaves) ? LEAVES : 0u;
        }
        m_leaves->Update(m_param, m_ground);
    }
    static int Live() {
        clLeavesManager const& leaves = clEffectManager::getInstance()->GetLeavesManager();
        int live = 0;
        for (int k = 0; k < clLeavesManager::POOLS; ++k)
            for (int i = 0; i < clLeavesManager::CAPACITY; ++i) live += leaves.GetParticle(k, i).IsLive() ? 1 : 0;
        return live;
    }
    // First in pool and index order, which need not be the oldest leaf; null when no leaf is live.
    static stParticleObject const* First() {
        clLeavesManager const& leaves = clEffectManager::getInstance()->GetLeavesManager();
        for (int k = 0; k < clLeavesManager::POOLS; ++k)
            for (int i = 0; i < clLeavesManager::CAPACITY; ++i)
                if (leaves.GetParticle(k, i).IsLive()) return &leaves.GetParticle(k, i);
        return nullptr;
    }

    std::unique_ptr<clCarFallenLeaves> m_leaves;
    clCarEffect::stUpdateParam m_param;
    uint32_t m_ground[4] = {};
};

TEST_F(CarFallenLeaves, TheSpacingGrowsWithTheCameraDistanceFrom4Point052To17) {
    struct stCase {
        float distance;
        float spacing;
    };
    // The cases fit 4 + 13 * t with t = (distance - 50) / 250 held between 0.004 and 1: 51 gives 1
    // / 250 = 0.004, 175 gives 125 / 250 = 0.5 and so 10.5, and from 300 on the spacing stays at
    // 17.
    stCase const cases[] = {{0.0f, 4.0f + 13.0f * 0.004f}, {51.0f, 4.0f + 13.0f * 0.004f},
                            {175.0f, 4.0f + 13.0f * 0.5f}, {300.0f, 17.0f}, {1000.0f, 17.0f}};
    for (stCase const& c : cases) EXPECT_NEAR(clCarFallenLeaves::Spacing(c.distance), c.spacing, 1e-5f) << c.distance;
}

TEST_F(CarFallenLeaves, OnlyAWheelOnLeafGroundAboveTheSpeedDropsLeavesAtWholeSpacings) {
    float const spacing = clCarFallenLeaves::Spacing(0.0f);
    struct stCase {
        float speedMm;
        uint32_t wheel;  // the wheel on attribute 64; 4: none
        float spacings;
        int leaves;
    };
    // The speed must exceed 2500, not just equal it. With a spacing of 4.052, a move of 3.5
    // spacings drops leaves at 4.052, 8.104 and 12.156, and the remaining half drops none; 0.9 of
    // a spacing is too short for even one.
    stCase const cases[] = {{2500.0f, REAR_LEFT, 3.5f, 0}, {2501.0f, REAR_LEFT, 3.5f, 3},
                            {9000.0f, 4, 3.5f, 0}, {9000.0f, REAR_LEFT, 0.9f, 0}};
    for (stCase const& c : cases) {
        // Empties the pools and forgets the last emit points between cases. The framework has
        // already run SetUp once, so tearing down first keeps the calls paired, and its own
        // TearDown ends the last case.
        TearDown();
        SetUp();
        Frame(0.0f, c.speedMm, c.wheel);
        EXPECT_EQ(Live(), 0) << "the first frame only marks where the trail starts";
        Frame(c.spacings * spacing, c.speedMm, c.wheel);
        EXPECT_EQ(Live(), c.leaves) << c.speedMm << " " << c.wheel << " " << c.spacings;
    }
}

TEST_F(CarFallenLeaves, AWheelOffLeafGroundDragsItsPointAlongSoANewTrailStartsWhereItReenters) {
    Frame(0.0f, 9000.0f, REAR_LEFT);
    Frame(100.0f, 9000.0f, 4);
    EXPECT_EQ(m_leaves->GetLastEmitPoint(REAR_LEFT).x, 100.0f);
    // From the dragged point at 100 this is a move of 1, less than a spacing. Had the point stayed
    // at 0, the 101 units would have held 24 whole spacings and dropped leaves.
    Frame(101.0f, 9000.0f, REAR_LEFT);
    EXPECT_EQ(Live(), 0);
}

TEST_F(CarFallenLeaves, LeavesFlySidewaysAndAreDarkUnderCover) {
    float const spacing = clCarFallenLeaves::Spacing(0.0f);
    struct stCase {
        float coverRate;
        float shade;
    };
    // A rate of 0.25, one step of the cover ramp, already gives the dark shade, which may lie
    // below zero.
    stCase const cases[] = {{0.0f, 1.0f}, {0.25f, -0.5f}};
    for (stCase const& c : cases) {
        TearDown();
        SetUp();
        Frame(0.0f, 9000.0f, REAR_LEFT, c.coverRate);
        // One and a half spacings hold one whole one, with half a spacing to spare against
        // rounding.
        Frame(spacing * 1.5f, 9000.0f, REAR_LEFT, c.coverRate);
        stParticleObject const* const leaf = First();
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->color.x, c.shade);
        EXPECT_EQ(leaf->color.w, 1.0f);
        EXPECT_EQ(leaf->positionSpeed.x, 0.0f);  // moving along +x: thrown along -z
        EXPECT_LT(leaf->positionSpeed.z, 0.0f);
        EXPECT_EQ(leaf->update, &clLeavesManager::UpdateLeaves);
        // Nothing here updates the leaf manager after the drop, so the leaf is still as it was
        // added.
        EXPECT_EQ(leaf->count, 0);
    }
}

// A car placed anew far away drops nothing; a long but real move fills the pools and then only
// walks on (the steps add up in float: within a unit of the exact end, well under one spacing).
TEST_F(CarFallenLeaves, ARefusedLeafEndsTheAddsButTheWalkStillReachesTheWheel) {
    Frame(0.0f, 9000.0f, REAR_LEFT);
    // A jump of 6000 counts as a new placement: the point moves straight to the wheel and no leaf
    // is dropped. The 4900 below is still walked, so the limit lies between the two.
    Frame(6000.0f, 9000.0f, REAR_LEFT);
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(m_leaves->GetLastEmitPoint(REAR_LEFT).x, 6000.0f);
    float const spacing = clCarFallenLeaves::Spacing(0.0f);
    Frame(6000.0f + 4900.0f, 9000.0f, REAR_LEFT);
    int const live = Live();
    EXPECT_GT(live, 0);
    EXPECT_LE(live, 3 * clLeavesManager::CAPACITY);
    // 4900 / 4.052 is about 1209.3, so the walk takes 1209 steps and ends near 10898.9. Had it
    // stopped at the first refused leaf, the point would lie far behind and the next frame would
    // walk the rest again.
    EXPECT_NEAR(m_leaves->GetLastEmitPoint(REAR_LEFT).x, 6000.0f + std::floor(4900.0f / spacing) * spacing, 1.0f);
}

}  // namespace
