/*
 * Fills the two flame pools, steps them and checks which flames reach the draw lists and with what
 * placement. Nitro flames carry a world position, while exhaust flames hold a pointer to a pipe
 * matrix that is read again at every PrepareDraw. PrepareDraw sorts out what is visible, returns
 * the nitro count and the exhaust count in that order, and builds the UVs and instance matrices,
 * so it has to run before those are read. Update advances the frame count that selects the sheet
 * cell.
 */
#include "effects/clNitroFireManager.h"

#include "common/FastMath.h"
#include "effects/EffectVectors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace nsEffectVectors;
using Nitro = clNitroFireManager::stNitroFireParticle;
using Exhaust = clNitroFireManager::stAfterFireParticle;

// Without a matrix stack the camera sits at the origin looking down -z: +z is behind it.
Nitro Flame(clVector3f const& at, float startDelay = 0.0f) {
    Nitro flame;
    flame.position = at;
    flame.colorSpeed = clVector4f();  // the default rule never frees it
    flame.startDelay = startDelay;
    return flame;
}

// The flame keeps the address of the pipe matrix and its position is in the pipe's own axes, so
// the matrix has to outlive the flame.
Exhaust PipeFlame(clMatrix44f const* pipe, float z) {
    Exhaust flame;
    flame.position = clVector3f(0.0f, 0.0f, z);
    flame.colorSpeed = clVector4f();
    flame.emitterMatrix = pipe;
    return flame;
}

TEST(NitroFireManager, TheCapacityPlusOneFlameOfEachPoolIsRefusedAndNothingChanges) {
    clNitroFireManager fire;
    clMatrix44f const pipe = clMatrix44f::Identity();
    for (int i = 0; i < clNitroFireManager::NITRO_CAPACITY; ++i) {
        // The x value equals the slot number, so the loops at the end can tell both that slots are
        // filled in order and that the refused flame overwrote none of them.
        ASSERT_TRUE(fire.AddObject(Flame({static_cast<float>(i), 0.0f, -10.0f}))) << i;
    }
    EXPECT_FALSE(fire.AddObject(Flame({-1.0f, 0.0f, -10.0f})));
    for (int i = 0; i < clNitroFireManager::AFTER_FIRE_CAPACITY; ++i) {
        ASSERT_TRUE(fire.AddAfterFireObject(PipeFlame(&pipe, -static_cast<float>(i)))) << i;
    }
    EXPECT_FALSE(fire.AddAfterFireObject(PipeFlame(&pipe, 1.0f)));
    for (int slot = 0; slot < clNitroFireManager::NITRO_CAPACITY; ++slot) {
        EXPECT_EQ(fire.GetNitroParticle(slot).position.x, static_cast<float>(slot));
    }
    for (int slot = 0; slot < clNitroFireManager::AFTER_FIRE_CAPACITY; ++slot) {
        EXPECT_EQ(fire.GetAfterFireParticle(slot).position.z, -static_cast<float>(slot));
    }
}

TEST(NitroFireManager, TheCellTableRunsAlongRowsAndAnUnusableSheetGivesOneCell) {
    // A cell width of 0.25 gives four columns. Cell 3 is the last of the first row at (0.75, 0),
    // and cell 5 is column 1 of the second row at (0.25, 0.5).
    std::vector<clVector2f> const sheet = clNitroFireManager::CellTable(0.25f, 0.5f, 8);
    ASSERT_EQ(sheet.size(), 8u);
    EXPECT_EQ(sheet[3].x, 0.75f);
    EXPECT_EQ(sheet[3].y, 0.0f);
    EXPECT_EQ(sheet[5].x, 0.25f);
    EXPECT_EQ(sheet[5].y, 0.5f);
    struct stCase {
        float du;
        float dv;
        int n;
    };
    // NAN is in the list because it makes ordinary comparisons false, so a plain test for du <= 0
    // would let it through.
    stCase const broken[] = {{0.0f, 0.5f, 8}, {-0.25f, 0.5f, 8}, {0.25f, 0.5f, 0}, {0.25f, 0.5f, -3}, {NAN, 0.5f, 8}};
    for (stCase const& c : broken) {
        std::vector<clVector2f> const cells = clNitroFireManager::CellTable(c.du, c.dv, c.n);
        ASSERT_EQ(cells.size(), 1u) << c.du << " " << c.n;
        EXPECT_EQ(cells[0].x, 0.0f);
        EXPECT_EQ(cells[0].y, 0.0f);
    }
}

TEST(NitroFireManager, AFlameIsDrawnFromItsStartDelayOnAndHoldsTheSheetsLastCell) {
    clNitroFireManager fire;
    int const cells = static_cast<int>(fire.GetCellTable().size());
    ASSERT_TRUE(fire.AddObject(Flame({0.0f, 0.0f, -10.0f}, 3.0f)));
    // The delay hides the flame but does not hold back its animation: with a delay of 3 the first
    // cell drawn is cell 3, not cell 0. The four extra rounds run past the sheet's end, where the
    // index stays at cells - 1.
    for (int count = 0; count < cells + 4; ++count) {
        ASSERT_EQ(fire.GetNitroParticle(0).count, count);
        int const drawn = fire.PrepareDraw()[0];
        EXPECT_EQ(drawn, count >= 3 ? 1 : 0) << count;
        if (drawn == 1) {
            clVector2f const uv = fire.GetNitroUV(0);
            clVector2f const cell = fire.GetCellTable()[static_cast<std::size_t>(std::min(count, cells - 1))];
            EXPECT_EQ(uv.x, cell.x) << count;
            EXPECT_EQ(uv.y, cell.y) << count;
        }
        fire.Update();
    }
}

TEST(NitroFireManager, ANitroFlameBehindTheCameraIsFreedAndAnExhaustFlameOnlySkipped) {
    clNitroFireManager fire;
    clMatrix44f pipe = clMatrix44f::Identity();
    // The flame sits at -1 in the pipe's axes, so its world z is 5 - 1 = 4, behind the camera. It
    // has to survive that, because its pipe may move back into view.
    pipe[14] = 5.0f;  // the pipe behind the camera
    ASSERT_TRUE(fire.AddObject(Flame({0.0f, 0.0f, 2.0f})));
    ASSERT_TRUE(fire.AddAfterFireObject(PipeFlame(&pipe, -1.0f)));
    std::array<int, 2> drawn = fire.PrepareDraw();
    EXPECT_EQ(drawn[0], 0);
    EXPECT_EQ(drawn[1], 0);
    EXPECT_FALSE(fire.GetNitroParticle(0).IsLive());
    EXPECT_TRUE(fire.GetAfterFireParticle(0).IsLive());
    // Changing the matrix in place is enough: the next PrepareDraw follows the stored pointer and
    // finds the flame at -8 - 1 = -9.
    pipe[14] = -8.0f;  // the car drove on in front of the camera
    drawn = fire.PrepareDraw();
    EXPECT_EQ(drawn[1], 1);
    EXPECT_EQ(Row(fire.GetAfterFireInstance(0), 3).z, -9.0f) << "the pipe's point moved 1 along its third axis";
}

TEST(NitroFireManager, AnExhaustFlameIsACameraFacingSpriteTurnedInTheViewPlane) {
    fastmath_init();
    clNitroFireManager fire;
    clMatrix44f const pipe = RowsMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3.0f, 1.0f, -20.0f});
    Exhaust flame = PipeFlame(&pipe, 0.0f);
    // A quarter turn about the view axis. The X axis of length 2 ends on +y and the Y axis of
    // length 3 on -x, which shows that the scale goes along with the turned axes.
    flame.rotation.z = 1.5707964f;
    flame.scale = clVector3f(2.0f, 3.0f, 1.0f);
    ASSERT_TRUE(fire.AddAfterFireObject(flame));
    ASSERT_EQ(fire.PrepareDraw()[1], 1);
    clMatrix44f const& m = fire.GetAfterFireInstance(0);
    EXPECT_NEAR(Row(m, 0).y, 2.0f, 1e-4f);  // a quarter turn: X onto the camera's Y
    EXPECT_NEAR(Row(m, 1).x, -3.0f, 1e-4f);
    EXPECT_NEAR(Row(m, 2).z, 1.0f, 1e-4f);
    EXPECT_EQ(Row(m, 3).x, 3.0f);
}

TEST(NitroFireManager, ReleasingAPipeRangeFreesOnlyTheFlamesPointingIntoIt) {
    clNitroFireManager fire;
    clMatrix44f pipes[3] = {clMatrix44f::Identity(), clMatrix44f::Identity(), clMatrix44f::Identity()};
    for (clMatrix44f const& pipe : pipes) ASSERT_TRUE(fire.AddAfterFireObject(PipeFlame(&pipe, -1.0f)));
    // The end of the range is exclusive: pipes[2] is passed as the end, so its flame stays.
    fire.ReleaseAfterFire(&pipes[0], &pipes[2]);
    EXPECT_FALSE(fire.GetAfterFireParticle(0).IsLive());
    EXPECT_FALSE(fire.GetAfterFireParticle(1).IsLive());
    EXPECT_TRUE(fire.GetAfterFireParticle(2).IsLive());
}

}  // namespace
