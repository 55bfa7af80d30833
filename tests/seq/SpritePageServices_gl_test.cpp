// The shared drawing services of the page pictures: what they make and end, and that the test
// window's own render state and matrix stack outlive them.
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/ScreenSize.h"
#include "system/clGraphics.h"

#include "support/SampleTreeGLTest.h"
#include "support/SpritePageServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class SpritePageServicesTest : public SampleTreeGLTest {};

TEST_F(SpritePageServicesTest, TheWindowsRenderStateAndMatrixStackAreUsedAndOutliveTheServices) {
    // Both pointers are taken before the services exist, so the later comparisons tell whether the
    // same instances are still in place.
    clRenderState* const state = clRenderState::getInstance();
    clMatrixStack* const stack = clMatrixStack::getInstance();
    ASSERT_NE(nullptr, state);
    ASSERT_NE(nullptr, stack);
    {
        // The inner scope ends the services before the last two checks, which therefore see what
        // the destructor left behind.
        clSpritePageServices const services(1360, 768);
        EXPECT_EQ(state, clRenderState::getInstance()) << "the window's render state is not replaced";
        EXPECT_EQ(stack, clMatrixStack::getInstance()) << "the window's matrix stack is not replaced";
    }
    EXPECT_EQ(state, clRenderState::getInstance()) << "the window's render state stays for the rest of the test";
    EXPECT_EQ(stack, clMatrixStack::getInstance()) << "the window's matrix stack stays for the rest of the test";
}

TEST_F(SpritePageServicesTest, WithoutTheWindowsRenderStateAndMatrixStackItMakesAndEndsItsOwn) {
    // With the window's instances gone, those seen inside the scope can only come from the
    // services, and the null checks after it show that they ended with them.
    clMatrixStack::destroyInstance();
    clRenderState::destroyInstance();
    {
        clSpritePageServices const services(1360, 768);
        EXPECT_NE(nullptr, clRenderState::getInstance());
        EXPECT_NE(nullptr, clMatrixStack::getInstance());
    }
    EXPECT_EQ(nullptr, clRenderState::getInstance());
    EXPECT_EQ(nullptr, clMatrixStack::getInstance());
}

TEST_F(SpritePageServicesTest, TheGraphicsLastForTheServicesAndTheScreenSizeComesBack) {
    // SCREEN_W and SCREEN_H change while the services live, so the old size is copied first. The
    // services get a different one, for example 1460 where the width was 1360, so that a size left
    // unchanged would fail.
    int const w = SCREEN_W;
    int const h = SCREEN_H;
    {
        clSpritePageServices const services(w + 100, h + 50);
        EXPECT_EQ(w + 100, SCREEN_W);
        EXPECT_EQ(h + 50, SCREEN_H);
        // This one asserts because the next line dereferences the instance.
        ASSERT_NE(nullptr, clGraphics::getInstance());
        EXPECT_NE(nullptr, clGraphics::getInstance()->getSpriteManager());
    }
    EXPECT_EQ(nullptr, clGraphics::getInstance());
    EXPECT_EQ(w, SCREEN_W);
    EXPECT_EQ(h, SCREEN_H);
}

}  // namespace
