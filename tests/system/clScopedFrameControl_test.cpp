/*
 * Checks that a scope object switches the application's frame pacing off for its lifetime and
 * gives it back only if it was the one that switched it off. Each test gets its own clAppSystem,
 * whose pacing must start switched on for the expectations to hold.
 */
#include "system/clScopedFrameControl.h"

#include "system/clAppSystem.h"

#include <gtest/gtest.h>

namespace {

class ScopedFrameControl : public ::testing::Test {
protected:
    void SetUp() override { clAppSystem::create(); }
    void TearDown() override { clAppSystem::destroy(); }
    static bool Paced() { return clAppSystem::getInstance()->isFrameControl(); }
};

TEST_F(ScopedFrameControl, AnUnpacedScopeSwitchesPacingOffAndGivesItBackAtItsEnd) {
    {
        clScopedFrameControl const unpaced(true);
        EXPECT_FALSE(Paced());
    }
    EXPECT_TRUE(Paced());
}

TEST_F(ScopedFrameControl, AScopeNotAskedToOrOverPacingAlreadyOffChangesNothing) {
    {
        clScopedFrameControl const paced(false);
        EXPECT_TRUE(Paced());
    }
    EXPECT_TRUE(Paced());
    clAppSystem::getInstance()->setFrameControl(false);
    {
        clScopedFrameControl const unpaced(true);
        EXPECT_FALSE(Paced());
    }
    EXPECT_FALSE(Paced()) << "a scope gives back only what it switched off";
}

TEST_F(ScopedFrameControl, WithoutTheApplicationsSystemNothingHappens) {
    // TearDown calls destroy again after this, so destroy has to bear a call with no instance.
    clAppSystem::destroy();
    { clScopedFrameControl const unpaced(true); }
    EXPECT_EQ(clAppSystem::getInstance(), nullptr);
}

}  // namespace
