/*
 * Steps the falling snow frame by frame and checks its switches, the growth of the flake count,
 * where flakes spawn and die, the gates the car passes and the list of points to draw. The snow
 * follows the own car's body matrix, held by the game, and the view matrix, held by the effect
 * manager. A test therefore places car and camera first, sets the two switches, and only then
 * calls Update.
 */
#include "effects/clSnowEffect.h"

#include "common/Rand.h"
#include "effects/clEffectManager.h"
#include "effects/clShadowManager.h"
#include "game/clGame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SnowEffect : public ::testing::Test {
protected:
    void SetUp() override {
        new clGame();
        new clEffectManager(static_cast<enGameCourseId>(4));
        // ResetPacing is called on the class and not on the new object, so the frame pacing is put
        // back by hand before each test. The fixed seed makes the random spawns repeat from run to
        // run.
        clSnowEffect::ResetPacing();
        Rand::SetSeed(11);
        PlaceCar(clVector3f(0.0f, 0.0f, 0.0f));
        PlaceCamera(clVector3f(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override {
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
        clGame::destroyInstance();
    }
    static clSnowEffect& Snow() { return clEffectManager::getInstance()->GetSnowEffect(); }
    // The own car facing along +z (its third axis) at `at`.
    static void PlaceCar(clVector3f const& at) {
        clGame* const game = clGame::getInstance();
        SInfoCarDisp disp;
        disp.mBody = clMatrix44f::Identity();
        disp.mBody[12] = at.x;
        disp.mBody[13] = at.y;
        disp.mBody[14] = at.z;
        game->m_car_param.SetSInfoCarDisp(static_cast<enGameEntry>(game->OwnEntry()), disp);
    }
    // The camera at `at`, looking down -z (+z is behind it).
    static void PlaceCamera(clVector3f const& at) {
        clMatrix44f view = clMatrix44f::Identity();
        // A view matrix takes world points into camera space, so it holds the negated camera
        // position: a camera at x = 6614 gives view[12] = -6614. This simple form holds only
        // because the camera is not rotated.
        view[12] = -at.x;
        view[13] = -at.y;
        view[14] = -at.z;
        clEffectManager::getInstance()->SetViewMatrix(view);
    }
    static int LiveFlakes() {
        int live = 0;
        // Walks all slots and not just the first GetFlakeCount ones, so a flake that came alive
        // beyond the count would be noticed.
        for (int i = 0; i < clSnowEffect::SLOTS; ++i) live += Snow().GetFlake(i).live ? 1 : 0;
        return live;
    }
};

TEST_F(SnowEffect, TheEffectManagersSwitchesReachTheSnow) {
    EXPECT_FALSE(Snow().IsEnable());
    EXPECT_FALSE(Snow().IsAddSnow());
    clEffectManager::getInstance()->SetSnowEnable(true);
    clEffectManager::getInstance()->SetAddSnow(true);
    EXPECT_TRUE(Snow().IsEnable());
    EXPECT_TRUE(Snow().IsAddSnow());
}

TEST_F(SnowEffect, DisabledNothingSpawnsMovesOrGrowsWhateverAddSnowHolds) {
    Snow().SetAddSnow(true);
    for (int frame = 0; frame < 10; ++frame) Snow().Update();
    EXPECT_EQ(LiveFlakes(), 0);
    // The count starts at 1, not 0, so 1 here means that it has not grown.
    EXPECT_EQ(Snow().GetFlakeCount(), 1);
}

TEST_F(SnowEffect, WithoutAddSnowFlakeZeroIsParkedFarBelowAndNothingMovesOrGrows) {
    Snow().SetEnable(true);
    Snow().Update();
    // A copy, not a reference, so it still holds the first frame's position after the ten updates
    // below. The start height lies between -900 and -900 + 210 = -690, and the limits leave some
    // room on both sides.
    clSnowEffect::clSnowObject const first = Snow().GetFlake(0);
    ASSERT_TRUE(first.live);
    EXPECT_LT(first.position.y, -600.0f);  // -1000 + 100 + up to 0.2 x 1050
    EXPECT_GT(first.position.y, -901.0f);
    for (int frame = 0; frame < 10; ++frame) Snow().Update();
    EXPECT_EQ(Snow().GetFlake(0).position.y, first.position.y);
    EXPECT_EQ(Snow().GetFlakeCount(), 1);
    EXPECT_EQ(LiveFlakes(), 1);
}

TEST_F(SnowEffect, OneMoreSlotEverySecondFrameUpTo599AndSlot599NeverUsed) {
    Snow().SetEnable(true);
    Snow().SetAddSnow(true);
    for (int frame = 1; frame <= 10; ++frame) {
        Snow().Update();
        // The division drops the remainder: frame 1 expects 1, frames 2 and 3 expect 2, and frame
        // 10 expects 6.
        EXPECT_EQ(Snow().GetFlakeCount(), 1 + frame / 2) << frame;
    }
    // The count stands at 6 here and needs 593 more slots, which takes about 1186 frames at one
    // every second frame. The remaining frames show that it stops at the limit.
    for (int frame = 0; frame < 1300; ++frame) Snow().Update();
    EXPECT_EQ(Snow().GetFlakeCount(), clSnowEffect::MAX_FLAKES);
    EXPECT_FALSE(Snow().GetFlake(599).live);
    EXPECT_EQ(Snow().PrepareDraw(), 599);
}

TEST_F(SnowEffect, FlakesFallAndDieBelowTheCarOrBehindTheCamera) {
    Snow().SetEnable(true);
    Snow().SetAddSnow(true);
    PlaceCar(clVector3f(0.0f, 50.0f, 0.0f));
    for (int frame = 0; frame < 200; ++frame) {
        Snow().Update();
        for (int i = 0; i < Snow().GetFlakeCount(); ++i) {
            clSnowEffect::clSnowObject const& flake = Snow().GetFlake(i);
            if (!flake.live) continue;
            // The car stands at y = 50, so a live flake may be at most 5 below it. The speed limit
            // in the next check comes to 1.05 + 0.78 = 1.83.
            EXPECT_GE(flake.position.y, 45.0f) << i;
            EXPECT_LE(flake.velocity.y, 0.001f * 1050.0f + 0.02f * 39.0f) << i;
            EXPECT_GT(flake.velocity.y, 0.0f) << i;
        }
    }
    // The camera turns round: every flake now lies behind it and dies in the next update.
    clMatrix44f turned = clMatrix44f::Identity();
    // Turning the sign of both the x and z axes is a half turn about y. Changing z alone would
    // mirror the view instead of rotating it.
    turned[0] = -1.0f;
    turned[10] = -1.0f;
    clEffectManager::getInstance()->SetViewMatrix(turned);
    int const before = LiveFlakes();
    // With no live flake before the turn, the check after it would prove nothing.
    ASSERT_GT(before, 0);
    Snow().Update();
    for (int i = 0; i < Snow().GetFlakeCount(); ++i) {
        clSnowEffect::clSnowObject const& flake = Snow().GetFlake(i);
        // Survivors were spawned this frame around the turned camera, in front of it (z > 0) or
        // just beside it.
        if (flake.live) {
            EXPECT_GT(flake.position.z, -344.0f) << i;
        }
    }
}

TEST_F(SnowEffect, ASpawnInsideTheCurrentBoxStaysDeadAndIsTriedAgain) {
    // In the middle of box 0 in x, just inside it in z: some spawns fall in, some out.
    PlaceCamera(clVector3f(6614.0f, 0.0f, 0.0f));
    clSnowEffect::stBox const& box = clSnowEffect::SNOW_AREA[0];
    int refused = 0;
    int spawned = 0;
    for (int i = 0; i < 400; ++i) {
        bool const ok = Snow().SetSnow(clVector3f(6614.0f, 0.0f, 0.0f), i);
        clSnowEffect::clSnowObject const& flake = Snow().GetFlake(i);
        // The edges do not belong to the box, so a flake exactly on one counts as outside and has
        // to spawn.
        bool const inside = box.xMin < flake.position.x && flake.position.x < box.xMax &&
                            box.zMin < flake.position.z && flake.position.z < box.zMax;
        // SetSnow stores the chosen position even when it refuses the spawn. The comparison relies
        // on this, since it works out from that position whether the refusal was right.
        EXPECT_EQ(ok, !inside) << i;
        EXPECT_EQ(flake.live, ok) << i;
        (ok ? spawned : refused) += 1;
        if (!ok) {
            // Tried again from a base outside every box: now it spawns.
            EXPECT_TRUE(Snow().SetSnow(clVector3f(0.0f, 0.0f, 0.0f), i)) << i;
        }
    }
    // Both outcomes must have occurred, otherwise the loop would have tested only one side of the
    // rule.
    EXPECT_GT(refused, 0);
    EXPECT_GT(spawned, 0);
}

TEST_F(SnowEffect, OnlyACarBesideTheGateSegmentBetweenItsEndsAdvancesTheGate) {
    struct stCase {
        float x, z;
        int gate;
    };
    // Gate 0 runs from (6458, -3494) to (6763, -3495).
    stCase const cases[] = {
        {6600.0f, -3490.0f, 1},   // on the segment, 4.5 units off it
        {6600.0f, -3504.0f, 1},   // 9.5 units off it: within reach
        {6600.0f, -3510.0f, 0},   // 15 units off it
        {6450.0f, -3494.0f, 0},   // on the line, 8 units before its start
        {6770.0f, -3495.0f, 0},   // on the line, 7 units past its end
    };
    // At x = 6600 the gate line lies at z of about -3494.5, so the second car is 9.5 units off it
    // and the third about 15.5; the reach ends somewhere between.
    for (stCase const& c : cases) {
        // A passed gate moves the index on, so each case needs a new snow effect. TearDown has to
        // come first because SetUp creates the singletons again.
        TearDown();
        SetUp();
        Snow().SetEnable(true);
        Snow().SetAddSnow(true);
        PlaceCar(clVector3f(c.x, 0.0f, c.z));
        Snow().Update();
        EXPECT_EQ(Snow().GetGateIndex(), c.gate) << c.x << " " << c.z;
    }
}

TEST_F(SnowEffect, TheGatesArePassedInOrderAndTheIndexStaysAtTheLast) {
    Snow().SetEnable(true);
    Snow().SetAddSnow(true);
    clVector3f const mids[] = {{6610.0f, 0.0f, -3494.5f}, {-571.0f, 0.0f, -8322.0f}, {-1937.0f, 0.0f, -8546.0f}};
    PlaceCar(mids[1]);  // gate 1 before gate 0: nothing
    Snow().Update();
    EXPECT_EQ(Snow().GetGateIndex(), 0);
    // There are three gates with indices 0 to 2, so passing the last one leaves the index at 2
    // instead of moving it to 3.
    int const expected[] = {1, 2, 2};
    for (int g = 0; g < 3; ++g) {
        PlaceCar(mids[g]);
        Snow().Update();
        EXPECT_EQ(Snow().GetGateIndex(), expected[g]) << g;
    }
}

TEST_F(SnowEffect, AfterTheRaceFlakesSpawnAheadOfTheCarAndLiveOnBehindTheCamera) {
    clGame::getInstance()->m_finish = true;
    Snow().SetEnable(true);
    Snow().SetAddSnow(true);
    PlaceCar(clVector3f(0.0f, -200.0f, 0.0f));
    for (int frame = 0; frame < 20; ++frame) Snow().Update();
    int live = 0;
    for (int i = 0; i < Snow().GetFlakeCount(); ++i) {
        clSnowEffect::clSnowObject const& flake = Snow().GetFlake(i);
        if (!flake.live) continue;
        ++live;
        // 650 along the car's third axis (+z, behind the camera), spread by 200 either way.
        EXPECT_GE(flake.position.z, 650.0f - 210.0f) << i;
        EXPECT_LE(flake.position.z, 650.0f + 210.0f) << i;
        // The limits are 210 where the spawn spread is 200, which leaves 10 units for drift after
        // the spawn.
        EXPECT_LE(std::abs(flake.position.x), 210.0f) << i;
    }
    // Each counted slot must be live although the flakes lie behind the camera, a place where they
    // die while the race is still on.
    EXPECT_EQ(live, Snow().GetFlakeCount());
}

TEST_F(SnowEffect, TheDrawListKeepsADeadFlakesLastPositionAndParksUnusedSlots) {
    Snow().SetEnable(true);
    Snow().SetAddSnow(true);
    PlaceCar(clVector3f(0.0f, 50.0f, 0.0f));
    for (int frame = 0; frame < 4; ++frame) Snow().Update();
    // Four updates bring the count to 1 + 4 / 2 = 3, so vertices 0 to 2 belong to flakes and
    // vertex 3 is the first unused one.
    ASSERT_EQ(Snow().PrepareDraw(), 3);
    // Taken as a copy, because the second PrepareDraw below works on the same list and a reference
    // would compare the vertex with itself.
    DrawPolygon::stVertex3D const v0 = Snow().GetVertex(0);
    EXPECT_EQ(v0.x, Snow().GetFlake(0).position.x);
    EXPECT_EQ(v0.y, Snow().GetFlake(0).position.y);
    EXPECT_EQ(Snow().GetVertex(3).y, -1000.0f);
    Snow().SetEnable(false);  // frozen: a second draw list equals the first
    Snow().PrepareDraw();
    EXPECT_EQ(Snow().GetVertex(0).y, v0.y);
}

}  // namespace
