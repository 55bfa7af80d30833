/*
 * Follows leaf particles from being added to one of three pools, through moving, fading and being
 * freed, to their instance matrices. AddObject picks a single pool at random and refuses the leaf
 * if that one is full. Update has to run before PrepareDraw counts a leaf, and PrepareDraw leaves
 * out those behind the camera. The motion and fade tests call UpdateLeaves directly and set the
 * leaf's count by hand before each step.
 */
#include "effects/clLeavesManager.h"

#include "common/FastMath.h"
#include "common/Rand.h"
#include "effects/EffectVectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using namespace nsEffectVectors;

class LeavesManager : public ::testing::Test {
protected:
    void SetUp() override { fastmath_init(); }

    // A leaf in front of the identity camera (which looks down -z from the origin).
    static stParticleObject Leaf(float x = 0.0f, float z = -20.0f) {
        stParticleObject leaf;
        leaf.position = clVector3f(x, 0.0f, z);
        leaf.scale = clVector3f(0.75f, 0.75f, 0.75f);
        leaf.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
        leaf.update = &clLeavesManager::UpdateLeaves;
        return leaf;
    }
    static int Live(clLeavesManager const& leaves) {
        int live = 0;
        for (int k = 0; k < clLeavesManager::POOLS; ++k)
            for (int i = 0; i < clLeavesManager::CAPACITY; ++i) live += leaves.GetParticle(k, i).IsLive() ? 1 : 0;
        return live;
    }
    static int Drawn(clLeavesManager& leaves) {
        // There is one count per pool, and a test cannot know which pool took its leaf, so it
        // looks at the sum.
        std::array<int, clLeavesManager::POOLS> const n = leaves.PrepareDraw();
        return std::accumulate(n.begin(), n.end(), 0);
    }
};

TEST_F(LeavesManager, WithAllThreePoolsFullEveryAddIsRefusedAndNothingChanges) {
    clLeavesManager leaves;
    int added = 0;
    // An add can fail while other pools have room, so filling takes more tries than there are
    // slots. The limit of 10000 turns a broken add into a failed ASSERT instead of an endless
    // loop.
    for (int tries = 0; tries < 10000 && added < 3 * clLeavesManager::CAPACITY; ++tries) {
        added += leaves.AddObject(Leaf(static_cast<float>(added))) ? 1 : 0;
    }
    ASSERT_EQ(added, 3 * clLeavesManager::CAPACITY);
    // The accepted leaves have x from 0 upwards, so an x of -1 in a pool would mean that a refused
    // leaf had overwritten one. Fifty tries make it likely that each pool is asked.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(leaves.AddObject(Leaf(-1.0f)));
    for (int k = 0; k < clLeavesManager::POOLS; ++k)
        for (int i = 0; i < clLeavesManager::CAPACITY; ++i) EXPECT_NE(leaves.GetParticle(k, i).position.x, -1.0f);
}

// One full pool refuses its share; the leaves that pick another pool still land.
TEST_F(LeavesManager, AFullPoolRefusesWithoutTryingTheOthers) {
    clLeavesManager leaves;
    // A fixed seed makes the first refusal come at the same point in each run. The count below the
    // full capacity relies on the pools filling unevenly.
    Rand::SetSeed(7);
    int refused = 0;
    int added = 0;
    // Fill until the first refusal: a pool was full while the others still had room.
    while (refused == 0) {
        if (leaves.AddObject(Leaf())) ++added; else ++refused;
    }
    EXPECT_LT(added, 3 * clLeavesManager::CAPACITY);
    EXPECT_EQ(Live(leaves), added);
}

TEST_F(LeavesManager, ALeafIsDrawnOnlyAfterItsFirstUpdate) {
    clLeavesManager leaves;
    ASSERT_TRUE(leaves.AddObject(Leaf()));
    EXPECT_EQ(Drawn(leaves), 0);
    leaves.Update();
    EXPECT_EQ(Drawn(leaves), 1);
}

TEST_F(LeavesManager, LeavesBehindTheCameraAreSkippedAndOneOnItIsDrawn) {
    struct stCase {
        float z;
        int drawn;
    };
    stCase const cases[] = {{-20.0f, 1}, {0.0f, 1}, {5.0f, 0}};
    for (stCase const& c : cases) {
        clLeavesManager leaves;
        ASSERT_TRUE(leaves.AddObject(Leaf(0.0f, c.z)));
        leaves.Update();
        // Looks for the pool that took the leaf. If none did, pool -1 is outside the range and
        // must give a particle that is not live, so the ASSERT below fails.
        stParticleObject const& first = [&]() -> stParticleObject const& {
            for (int k = 0; k < clLeavesManager::POOLS; ++k)
                if (leaves.GetParticle(k, 0).IsLive()) return leaves.GetParticle(k, 0);
            return leaves.GetParticle(-1, 0);
        }();
        ASSERT_TRUE(first.IsLive());
        EXPECT_EQ(Drawn(leaves), c.drawn) << c.z;
    }
}

TEST_F(LeavesManager, ALeafKeepsFullAlphaTill10FramesThenFadesAndIsFreedBelowZero) {
    stParticleObject leaf = Leaf();
    for (int frame = 1; frame <= 10; ++frame) {
        ++leaf.count;
        clLeavesManager::UpdateLeaves(&leaf);
    }
    EXPECT_EQ(leaf.color.w, 1.0f);
    ++leaf.count;
    clLeavesManager::UpdateLeaves(&leaf);
    EXPECT_NEAR(leaf.color.w, 0.9f, 1e-6f);
    // Eleven frames are done and alpha is 0.9. At a steady 0.1 per frame it is near 0 at frame 20
    // and below it by frame 21, so 22 leaves room for rounding.
    int frames = 11;
    while (leaf.IsLive() && frames < 100) {
        ++leaf.count;
        clLeavesManager::UpdateLeaves(&leaf);
        ++frames;
    }
    EXPECT_FALSE(leaf.IsLive());
    EXPECT_LE(frames, 22);
}

TEST_F(LeavesManager, ALeafSinksFromItsSecondFrameOnAndJittersAlongItsSpeed) {
    stParticleObject leaf = Leaf();
    leaf.positionSpeed = clVector3f(1.0f, 0.0f, 0.0f);
    leaf.count = 1;
    clLeavesManager::UpdateLeaves(&leaf);
    EXPECT_EQ(leaf.positionSpeed.y, 0.0f);
    EXPECT_EQ(leaf.position.y, 0.0f);  // no vertical speed yet: it moves only along x
    leaf.count = 2;
    // The second of two moves. Each covers at most 1 * 2.5 along x, which gives the limit of 5
    // below.
    clLeavesManager::UpdateLeaves(&leaf);
    EXPECT_FLOAT_EQ(leaf.positionSpeed.y, -0.05f);
    // Each frame moves it by its speed times a factor from -2.5 to 2.5.
    EXPECT_LE(std::abs(leaf.position.x), 5.0f);
    // The speed along z is 0, so the random factor has nothing to scale and the value stays exact.
    EXPECT_EQ(leaf.position.z, -20.0f);
}

TEST_F(LeavesManager, TheInstanceMatrixIsScaleThenXYZTurnsThenTheLeafPosition) {
    clLeavesManager leaves;
    stParticleObject leaf = Leaf(3.0f, -20.0f);
    leaf.rotation = clVector3f(0.0f, 1.5707964f, 0.0f);  // a quarter turn about Y
    leaf.scale = clVector3f(2.0f, 1.0f, 1.0f);
    ASSERT_TRUE(leaves.AddObject(leaf));
    leaves.Update();
    ASSERT_EQ(Drawn(leaves), 1);
    // The loop finds the leaf's pool by its x of 3 and stops at the last pool, where the check of
    // m[12] fails if nothing matched.
    int pool = 0;
    while (leaves.GetInstanceMatrix(pool, 0)[12] != 3.0f && pool < 2) ++pool;
    clMatrix44f const& m = leaves.GetInstanceMatrix(pool, 0);
    // A quarter turn makes cy 0 and sy 1, so row 0 is (0, 0, -1) times 2 and row 2 starts with 1.
    EXPECT_NEAR(m[0], 0.0f, 1e-3f);
    EXPECT_NEAR(m[2], -2.0f, 1e-3f);  // row 0: (cy cz, cy sz, -sy) x scale.x
    EXPECT_NEAR(m[8], 1.0f, 1e-3f);   // row 2: (cx sy cz, ...)
    EXPECT_EQ(m[12], 3.0f);
    EXPECT_EQ(m[14], -20.0f);
    EXPECT_EQ(m[15], 1.0f);
}

}  // namespace
