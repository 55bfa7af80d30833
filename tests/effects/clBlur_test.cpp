// The nitro blur's switches without drawing: how strong it is, how it cuts and fades.
#include "effects/clBlur.h"

#include <gtest/gtest.h>

namespace {

// Any positive amount starts a burn. Here 2.5 is stored as 1.0 and the fade starts at 0.84, with
// the finishing flag off.
TEST(NitroBlur, AnAmountAboveOneIsClampedAndTheFadeIsSetForTheBurn) {
    clBlur blur;
    blur.SetNitroBlur(2.5f);
    EXPECT_EQ(blur.GetAmount(), 1.0f);
    EXPECT_EQ(blur.GetFade(), 0.84f);
    EXPECT_FALSE(blur.IsFinishing());
    EXPECT_TRUE(blur.IsActive());
}

TEST(NitroBlur, ACutStopsAtOnceAndASecondCutChangesNothing) {
    clBlur blur;
    blur.SetNitroBlur(0.5f);
    blur.SetNitroBlur(0.0f);
    EXPECT_EQ(blur.GetAmount(), 0.0f);
    EXPECT_EQ(blur.GetFade(), 0.0f);
    EXPECT_TRUE(blur.IsFinishing());
    EXPECT_TRUE(blur.IsClearPending());
    EXPECT_FALSE(blur.IsActive());
    // The sizes change between the two cuts, so a second cut that reset them would be noticed: 0.3
    // and 0.4 have to survive it.
    blur.SetSize(0.3f, 0.4f);
    blur.SetNitroBlur(0.0f);
    EXPECT_EQ(blur.GetAmount(), 0.0f);
    EXPECT_EQ(blur.GetFade(), 0.0f);
    EXPECT_TRUE(blur.IsFinishing());
    EXPECT_EQ(blur.GetSizeX(), 0.3f);
    EXPECT_EQ(blur.GetSizeY(), 0.4f);
}

TEST(NitroBlur, FinishFadesOrCutsAnActiveBlurAndLeavesAnIdleOneAlone) {
    struct stCase {
        bool fadeOut;
        float fade;
        bool clearPending;
    };
    for (stCase const c : {stCase{true, 0.95f, false}, stCase{false, 0.0f, true}}) {
        clBlur blur;
        // Each case begins from a blur that was already cut once, so the burn of 0.7 has to start
        // again from the finishing state. Finish then zeroes the amount either way, and only the
        // fade tells the cases apart: 0.95 still to fade, or 0.
        blur.SetNitroBlur(0.0f);
        blur.Draw(0);  // no frame buffers: nothing drawn, nothing cleared
        blur.SetNitroBlur(0.7f);
        blur.Finish(c.fadeOut);
        EXPECT_EQ(blur.GetAmount(), 0.0f) << c.fadeOut;
        EXPECT_EQ(blur.GetFade(), c.fade) << c.fadeOut;
        EXPECT_TRUE(blur.IsFinishing());
    }
    clBlur idle;
    idle.Finish(true);
    EXPECT_EQ(idle.GetFade(), 0.0f) << "an idle blur does not start fading";
}

}  // namespace
