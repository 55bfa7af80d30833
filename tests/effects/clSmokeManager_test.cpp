/*
 * Checks a pool of smoke puffs split into four layers: how many puffs each layer takes, what the
 * counts report and when, and which puffs a draw removes. Puffs go in through AddObject or
 * AddReductionSmoke, Update takes the count that GetBufferUsed reports, and Draw walks a layer
 * only if that count is above zero. The order add, Update, Draw therefore matters, and most tests
 * here follow it.
 */
#include "effects/clSmokeManager.h"

#include <gtest/gtest.h>

namespace {

using Layer = clSmokeManager::enLayer;

clSmokeManager::stReductionSmoke Puff(clVector3f const& at) {
    clSmokeManager::stReductionSmoke puff;
    puff.position = at;
    puff.colorSpeed = clVector4f();  // lives until drawn or dropped
    return puff;
}

// Looks at the slots themselves, because GetBufferUsed gives the number taken at the last Update
// and still includes puffs freed since then.
int Live(clSmokeManager const& smoke, Layer layer) {
    int live = 0;
    for (int slot = 0; slot < clSmokeManager::CAPACITY[layer]; ++slot) {
        live += smoke.GetReductionSmoke(layer, slot).IsLive() ? 1 : 0;
    }
    return live;
}

TEST(SmokeManager, EachLayerRefusesThePuffBeyondItsCapacityAndChangesNothing) {
    // Both flags are on so that the steam and snow layers exist; with both off they have no space,
    // as the next test shows.
    clSmokeManager smoke(true, true);
    struct stCase {
        Layer layer;
        int capacity;
    };
    stCase const cases[] = {{clSmokeManager::LAYER_TYRE, 600},
                            {clSmokeManager::LAYER_START, 500},
                            {clSmokeManager::LAYER_STEAM, 600},
                            {clSmokeManager::LAYER_SNOW, 300}};
    for (stCase const& c : cases) {
        auto const add = [&](float x) {
            return c.layer == clSmokeManager::LAYER_STEAM ? smoke.AddObject(Puff({x, 0.0f, 0.0f}), c.layer)
                                                         : smoke.AddReductionSmoke(Puff({x, 0.0f, 0.0f}), c.layer);
        };
        for (int i = 0; i < c.capacity; ++i) ASSERT_TRUE(add(static_cast<float>(i))) << c.layer << " " << i;
        // The refused puff carries x = -1 while the accepted ones are added with x from 0 upward,
        // so the slot walk at the end would find it if it had overwritten a steam puff.
        EXPECT_FALSE(add(-1.0f)) << c.layer;
        smoke.Update();
        EXPECT_EQ(smoke.GetBufferUsed(c.layer), c.capacity) << c.layer;
        EXPECT_EQ(smoke.GetBufferSpace(c.layer), 0) << c.layer;
    }
    for (int slot = 0; slot < 600; ++slot) EXPECT_NE(smoke.GetSteam(slot).position.x, -1.0f);
}

TEST(SmokeManager, WrongAndAbsentLayersRefuseAndReportTheirOwnValues) {
    clSmokeManager smoke(false, false);
    clSmokeManager::stReductionSmoke const puff = Puff({10.0f, 0.0f, 0.0f});
    for (int layer : {0, 1, 3, 4, -1}) EXPECT_FALSE(smoke.AddObject(puff, static_cast<Layer>(layer))) << layer;
    for (int layer : {2, 3, 4, -1}) EXPECT_FALSE(smoke.AddReductionSmoke(puff, static_cast<Layer>(layer))) << layer;
    // An index that is no layer gives -1, while a real layer that was not built has a space of 0,
    // so a caller can tell the two apart.
    EXPECT_EQ(smoke.GetBufferUsed(static_cast<Layer>(4)), -1);
    EXPECT_EQ(smoke.GetBufferUsed(static_cast<Layer>(-1)), -1);
    EXPECT_EQ(smoke.GetBufferSpace(static_cast<Layer>(4)), -1);
    EXPECT_EQ(smoke.GetBufferSpace(clSmokeManager::LAYER_STEAM), 0) << "no street steam off San Francisco";
    EXPECT_EQ(smoke.GetBufferSpace(clSmokeManager::LAYER_SNOW), 0) << "no snow layer off New York";
    EXPECT_EQ(smoke.GetBufferSpace(clSmokeManager::LAYER_TYRE), 600);
    EXPECT_EQ(smoke.GetBufferSpace(clSmokeManager::LAYER_START), 500);
}

TEST(SmokeManager, ThePuffCountIsTakenAtTheUpdateAndKeepsFreedPuffsUntilTheNext) {
    clSmokeManager smoke(false, false);
    clSmokeManager::stReductionSmoke dying = Puff({10.0f, 0.0f, -10.0f});
    dying.colorSpeed.w = -2.0f;  // freed by its first update
    ASSERT_TRUE(smoke.AddReductionSmoke(dying, clSmokeManager::LAYER_TYRE));
    EXPECT_EQ(smoke.GetBufferUsed(clSmokeManager::LAYER_TYRE), 0) << "an add alone counts nothing";
    smoke.Update();
    // The count includes the puff that this same Update freed, so it reads 1 while no slot is
    // live. The next Update finds nothing and brings it to 0.
    EXPECT_EQ(smoke.GetBufferUsed(clSmokeManager::LAYER_TYRE), 1);
    EXPECT_EQ(Live(smoke, clSmokeManager::LAYER_TYRE), 0);
    smoke.Update();
    EXPECT_EQ(smoke.GetBufferUsed(clSmokeManager::LAYER_TYRE), 0);
}

// Without a matrix stack the camera sits at the origin looking down -z. The near gate is
// horizontal (x and z; y is up); a puff straight beside the camera is drawn, one behind it freed.
TEST(SmokeManager, TheDrawFreesPuffsNearTheCameraHorizontallyAndBehindIt) {
    struct stCase {
        clVector3f at;
        bool kept;
    };
    // The first two cases bracket the limit, which frees at 4 itself. If height counted, the puff
    // at (0, 50, 0) would be 50 away and stay, so that case shows that height is left out.
    stCase const cases[] = {
        {{4.0f, 0.0f, 0.0f}, false},    // exactly 4 across
        {{4.01f, 0.0f, 0.0f}, true},    // beside the camera, just beyond
        {{0.0f, 50.0f, 0.0f}, false},   // high above: horizontally at the camera
        {{3.0f, 0.0f, -3.0f}, true},    // 4.24 away across x and z
        {{0.0f, 0.0f, 10.0f}, false},   // behind
        {{0.0f, 0.0f, -10.0f}, true},   // in front
    };
    for (stCase const& c : cases) {
        clSmokeManager smoke(false, false);
        ASSERT_TRUE(smoke.AddReductionSmoke(Puff(c.at), clSmokeManager::LAYER_TYRE));
        // Draw skips a layer whose last Update counted nothing. Without this call no puff would be
        // looked at and the cases that expect a freed puff would fail.
        smoke.Update();
        smoke.Draw(clSmokeManager::LAYER_TYRE);
        EXPECT_EQ(Live(smoke, clSmokeManager::LAYER_TYRE), c.kept ? 1 : 0) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
}

TEST(SmokeManager, ALayerWhoseLastUpdateCountedNothingDrawsNothing) {
    clSmokeManager smoke(false, false);
    smoke.Update();
    // Added after the Update, so the layer's count is still 0 although a slot is live.
    ASSERT_TRUE(smoke.AddReductionSmoke(Puff({0.0f, 0.0f, 10.0f}), clSmokeManager::LAYER_START));
    smoke.Draw(clSmokeManager::LAYER_ALL);
    EXPECT_EQ(Live(smoke, clSmokeManager::LAYER_START), 1) << "not walked: the puff behind the camera stays";
    // Now the puff is counted, so in the next draw only the layer argument can be what keeps it.
    smoke.Update();
    smoke.Draw(static_cast<Layer>(5));
    EXPECT_EQ(Live(smoke, clSmokeManager::LAYER_START), 1) << "a layer outside 0..4 draws nothing";
    smoke.Draw(clSmokeManager::LAYER_ALL);
    EXPECT_EQ(Live(smoke, clSmokeManager::LAYER_START), 0);
}

}  // namespace
