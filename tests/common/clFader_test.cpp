/*
 * Checks fades step by step against a real application system, created before each test and
 * destroyed after it, so a changed frame rate ends with its test. The expected speed is the
 * distance over the time in sixtieths of a second: 1.0 in 0.5 s gives 1/30. Step counts are
 * checked as ranges because float rounding can cost or save a step, while end values are mostly
 * compared exactly.
 */
#include "common/clFader.h"

#include "common/clSpriteManager.h"
#include "system/clAppSystem.h"

#include <gtest/gtest.h>

namespace {

class FaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(clAppSystem::getInstance(), nullptr);
        clAppSystem::create();
    }
    void TearDown() override { clAppSystem::destroy(); }

    // Updates until the level reaches the target (at most limit times); the number of updates.
    static int UpdatesToTarget(clFader& fader, int limit = 1000) {
        int n = 0;
        // The exact float comparison ends the loop because a fade stops on its target; the limit
        // keeps one that misses it from hanging the test.
        while (fader.getFade() != fader.getTarget() && n < limit) {
            fader.update();
            ++n;
        }
        return n;
    }

    clSpriteManager m_sprites{8};
};

TEST_F(FaderTest, AHalfSecondFadeToBlackStopsExactlyAtTheTarget) {
    clFader fader(&m_sprites);
    fader.setFade(1.0f, 0.0f, 0.5f, true);
    EXPECT_FLOAT_EQ(fader.getSpeed(), 1.0f / 30.0f);
    fader.update();
    EXPECT_FLOAT_EQ(fader.getFade(), 1.0f - 1.0f / 30.0f);
    int const updates = 1 + UpdatesToTarget(fader);
    EXPECT_GE(updates, 29);
    EXPECT_LE(updates, 31);
    EXPECT_EQ(fader.getFade(), 0.0f);
}

TEST_F(FaderTest, FadesClampTheirEndsAndAZeroTimeJumps) {
    clFader fader(&m_sprites);
    fader.setFade(2.0f, -1.0f, 1.0f, true);
    EXPECT_EQ(fader.getFade(), 1.0f);
    EXPECT_EQ(fader.getTarget(), 0.0f);
    EXPECT_FLOAT_EQ(fader.getSpeed(), 1.0f / 60.0f);

    // With no time to spread the change over, the level goes straight to 0.5 instead of starting
    // at 0.3.
    fader.setFade(0.3f, 0.5f, 0.0f, true);
    EXPECT_EQ(fader.getFade(), 0.5f);
    EXPECT_FLOAT_EQ(fader.getSpeed(), 1.0f / 60.0f);  // kept
    fader.update();
    EXPECT_EQ(fader.getFade(), 0.5f);
}

TEST_F(FaderTest, ANewFadeRestartsFromItsOwnStartValue) {
    clFader fader(&m_sprites);
    fader.setFade(0.0f, 1.0f, 1.0f, false);
    for (int i = 0; i < 10; ++i) {
        fader.update();
    }
    fader.setFade(0.2f, 1.0f, 1.0f, false);
    EXPECT_EQ(fader.getFade(), 0.2f);
}

TEST_F(FaderTest, AtThirtyFramesASecondAFadeTakesHalfAsManyUpdates) {
    clAppSystem::getInstance()->setFrameRate(30);
    // A frame factor of 2 doubles the step of 1/60, so 60 updates become about 30.
    ASSERT_FLOAT_EQ(clAppSystem::getInstance()->getFramePer(), 2.0f);
    clFader fader(&m_sprites);
    fader.setFade(0.0f, 1.0f, 1.0f, true);
    int const updates = UpdatesToTarget(fader);
    EXPECT_GE(updates, 29);
    EXPECT_LE(updates, 31);
}

}  // namespace
