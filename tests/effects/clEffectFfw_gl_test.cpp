// The hydrant spray with the sample column, motion and drop, under the effect manager's camera:
// straight from above the column has no side axes and nothing of it or its drops goes NaN, and
// its looping motion never reaches its end frame, so the column keeps being drawn.
#include "effects/clEffectFfw.h"

#include "draw/clDrawMotion.h"
#include "effects/PostEffectTest.h"
#include "effects/clDestroyEffectManager.h"

#include <cmath>

namespace {

using namespace nsPostEffectTest;

class SprayTest : public clPostEffectTest {};

// The camera 200 above the spray's place looking straight down: its backward axis is world up.
clMatrix44f LookingDown() {
    clMatrix44f camera = clMatrix44f::Identity();
    camera[5] = 0.0f;
    camera[6] = -1.0f;
    camera[9] = 1.0f;
    camera[10] = 0.0f;
    camera[13] = 200.0f;
    return camera.inverse();
}

TEST_F(SprayTest, FromStraightAboveTheColumnHasNoSideAxesAndNothingBecomesNaN) {
    clEffectManager& manager = Build(1);
    clMatrixStack& ms = *clMatrixStack::getInstance();
    ms.LoadMatrix(MATRIX_VIEW, LookingDown());
    manager.DrawFrameBuffer();  // takes the view matrix the spray reads
    ASSERT_EQ(manager.GetViewMatrix(), LookingDown());
    clEffectFfw& spray = manager.GetDestroyEffectManager().GetSpray(0);
    ASSERT_TRUE(spray.drawEnable) << "the effect manager switches the columns on";
    ASSERT_NE(spray.GetMotion(), nullptr);
    ASSERT_GT(spray.GetMotion()->getEndFrame(), spray.GetMotion()->getStartFrame()) << "the sample motion loads";
    spray.Set(clVector3f(0.0f, 0.0f, 0.0f));
    manager.BeginScene();
    for (int update = 1; update <= 40; ++update) {
        spray.Update();
        ASSERT_TRUE(spray.GetEffectVisibFlag(0)) << "a camera straight above is not behind it, update " << update;
        ASSERT_LT(spray.GetMotion()->getFrame(), spray.GetMotion()->getEndFrame()) << "the motion loops";
        spray.Draw();
        spray.ParticleDraw();
        clMatrix44f const& m = spray.GetColumnMatrix();
        for (int k = 0; k < 16; ++k) ASSERT_TRUE(std::isfinite(m[k])) << "element " << k << ", update " << update;
        for (int k : {0, 1, 2, 8, 9, 10}) EXPECT_EQ(m[k], 0.0f) << "element " << k << ", update " << update;
        EXPECT_EQ(m[5], spray.GetStrength().y);
        for (int slot = 0; slot < clEffectFfw::DROP_COUNT; ++slot) {
            stParticleObject const& drop = spray.GetDrop(slot);
            if (drop.count < 0) continue;
            EXPECT_TRUE(std::isfinite(drop.position.y) && std::isfinite(drop.scale.y)) << slot;
        }
    }
    manager.EndScene();
    EXPECT_EQ(spray.GetDrawnDrops(), spray.CountLiveDrops()) << "every drop lies below the camera";
    EXPECT_GT(spray.GetDrawnDrops(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
