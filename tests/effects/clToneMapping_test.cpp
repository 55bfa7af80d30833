/*
 * Checks how the tone rate and the average brightness move through a timed transition: a ramp up
 * by the flash, a hold, then an ease to the target. The main test runs at 60 and 30 frames a
 * second and counts in 60 Hz frames, so both rates must give the same values at the same time. The
 * remaining tests work without clAppSystem, where one update counts as one 60 Hz frame.
 */
#include "effects/clToneMapping.h"

#include "system/clAppSystem.h"

#include <gtest/gtest.h>

namespace {

// Frame settings at a chosen rate for the frame ratio of the transition's steps.
class ToneMappingTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        clAppSystem::create();
        clAppSystem::getInstance()->setFrameRate(GetParam());
    }
    void TearDown() override { clAppSystem::destroy(); }

    // Updates for the given number of 60 Hz frames at the test's rate.
    void Frames(clToneMapping& tone, int frames60) const {
        // At 30 a single update covers two 60 Hz frames, so 4 frames are 2 updates. The count has
        // to be a multiple of the step, or the division drops the rest.
        int const step = 60 / GetParam();
        for (int i = 0; i < frames60 / step; ++i) tone.Update();
    }
};

TEST_P(ToneMappingTest, AChangeRampsToTheFlashHoldsItAndEasesToTheTarget) {
    clToneMapping tone;
    ASSERT_FLOAT_EQ(tone.GetRate(), 1.0f);
    ASSERT_FLOAT_EQ(tone.GetAverage(), 0.2f);
    tone.ChangeRate(0.5f, 0.3f, 8.0f, 60.0f, 120.0f);
    Frames(tone, 4);
    // Half of the 8 frame ramp adds half of the flash to both values: 1.0 + 0.15 and 0.2 + 0.15.
    EXPECT_NEAR(tone.GetRate(), 1.15f, 1e-5f);
    EXPECT_NEAR(tone.GetAverage(), 0.35f, 1e-5f);
    EXPECT_NEAR(tone.GetToneRate(), 0.5f, 1e-5f);
    Frames(tone, 4);
    for (int frame = 8; frame < 60; frame += 60 / GetParam()) {
        EXPECT_NEAR(tone.GetRate(), 1.3f, 1e-5f) << frame;
        EXPECT_NEAR(tone.GetAverage(), 0.5f, 1e-5f) << frame;
        Frames(tone, 60 / GetParam());
    }
    float previous = tone.GetRate();
    int updates = 0;
    // The limit of 200 ends the loop even if the timer never reaches 0.
    while (tone.GetTimer() > 0.0f && updates < 200) {
        tone.Update();
        ++updates;
        EXPECT_LE(tone.GetRate(), previous + 1e-6f) << "the ease only falls";
        previous = tone.GetRate();
    }
    EXPECT_EQ(updates, 60 / (60 / GetParam())) << "the ease takes 60 frames at 60 Hz, half as many updates at 30";
    EXPECT_NEAR(tone.GetRate(), 0.5f, 0.005f);
    // The target average follows from the target rate: 0.2 + (1.0 - 0.5) / 2 = 0.45.
    EXPECT_NEAR(tone.GetAverage(), 0.45f, 0.005f);
    float const kept = tone.GetRate();
    tone.Update();
    EXPECT_EQ(tone.GetRate(), kept) << "an ended transition keeps its last values";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ToneMappingTest, ::testing::Values(60, 30),
                         [](::testing::TestParamInfo<int> const& info) { return std::to_string(info.param) + "Fps"; });

TEST(ToneMapping, WithoutFlashTheToneRateStaysZeroWhileTheRateFalls) {
    clToneMapping tone;
    tone.ChangeRate(0.5f, 0.0f, 8.0f, 60.0f, 120.0f);
    // One update short of the full 120, so the transition is still running at each check.
    for (int i = 0; i < 119; ++i) {
        tone.Update();
        EXPECT_EQ(tone.GetToneRate(), 0.0f) << i;
    }
    EXPECT_LT(tone.GetRate(), 0.51f);
}

TEST(ToneMapping, ATransitionOfNoLengthChangesNothing) {
    clToneMapping tone;
    tone.ChangeRate(0.5f, 0.3f, 8.0f, 60.0f, 0.0f);
    tone.Update();
    EXPECT_EQ(tone.GetRate(), 1.0f);
    EXPECT_EQ(tone.GetAverage(), 0.2f);
    EXPECT_EQ(tone.GetToneRate(), 0.0f);
}

TEST(ToneMapping, SetRateJumpsAndLeavesARunningTransitionRunning) {
    clToneMapping tone;
    tone.ChangeRate(0.5f, 0.3f, 8.0f, 60.0f, 120.0f);
    tone.Update();
    float const timer = tone.GetTimer();
    tone.SetRate(0.6f);
    EXPECT_EQ(tone.GetRate(), 0.6f);
    EXPECT_NEAR(tone.GetAverage(), 0.4f, 1e-6f);
    EXPECT_EQ(tone.GetTimer(), timer);
    tone.Update();  // the ramp now starts from the new rate
    // Two frames of the 8 have passed, the one before SetRate included: 0.6 + 0.25 * 0.3 = 0.675.
    EXPECT_NEAR(tone.GetRate(), 0.6f + 2.0f / 8.0f * 0.3f, 1e-5f);
}

TEST(ToneMapping, ChangeParamTakesAnExplicitAverageAndKeepsTheFlash) {
    clToneMapping tone;
    tone.ChangeRate(0.8f, 0.2f, 8.0f, 60.0f, 120.0f);
    // The second argument is the average here, not the flash as in ChangeRate, which would have
    // derived 0.35 from a rate of 0.7.
    tone.ChangeParam(0.7f, 0.9f, 8.0f, 60.0f, 120.0f);
    EXPECT_EQ(tone.GetTargetRate(), 0.7f);
    EXPECT_EQ(tone.GetTargetAverage(), 0.9f);
    EXPECT_EQ(tone.GetFlash(), 0.2f);
}

}  // namespace
