/*
 * Checks the frame pacing figures of clAppSystem and the life of its single instance, which SetUp
 * makes afresh for each test. An accepted rate sets both the seconds per frame and the ratio to 60
 * frames, while refused rates and a configuration without sync control leave them as they were.
 */
#include "system/clAppSystem.h"

#include "common/clConfig.h"
#include "support/TempDir.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>

namespace {

class AppSystem : public ::testing::Test {
protected:
    void SetUp() override { clAppSystem::create(); }
    void TearDown() override {
        clAppSystem::destroy();
        // Keeps a configuration made by one test from deciding the rates in the next.
        clConfig::destroyInstance();
    }
    clAppSystem& app() { return *clAppSystem::getInstance(); }
};

}  // namespace

TEST_F(AppSystem, StartsAt60FramesWithPacingOnTheCreatingThread) {
    EXPECT_TRUE(app().isMainThread());
    EXPECT_TRUE(app().isFrameControl());
    EXPECT_EQ(60, app().getFrameRate());
    EXPECT_FLOAT_EQ(1.0f / 60.0f, app().getFrameSec());
    EXPECT_FLOAT_EQ(1.0f, app().getFramePer());
    EXPECT_EQ(-1, app().getVRamMax());
    app().setFrameControl(false);
    EXPECT_FALSE(app().isFrameControl());
}

TEST_F(AppSystem, SecondCreateKeepsTheFirstInstanceAndDestroyIsSafeTwice) {
    clAppSystem* const first = clAppSystem::getInstance();
    app().setFrameRate(30);
    clAppSystem::create();
    EXPECT_EQ(first, clAppSystem::getInstance());
    EXPECT_EQ(30, app().getFrameRate());
    clAppSystem::destroy();
    EXPECT_EQ(nullptr, clAppSystem::getInstance());
    // A call with no instance has to be harmless; TearDown makes one more.
    clAppSystem::destroy();
}

TEST_F(AppSystem, FrameRateSetsSecondsAndRatio) {
    EXPECT_EQ(30, app().setFrameRate(30));
    EXPECT_EQ(30, app().getFrameRate());
    EXPECT_FLOAT_EQ(1.0f / 30.0f, app().getFrameSec());
    // 60 / 30 = 2: one frame at this rate lasts as long as two at 60.
    EXPECT_FLOAT_EQ(2.0f, app().getFramePer());
    app().setFrameRate(55);
    EXPECT_FLOAT_EQ(60.0f / 55.0f, app().getFramePer());
}

TEST_F(AppSystem, RatesOfZeroOrBelowAreRefused) {
    app().setFrameRate(30);
    for (int const rate : {0, -1, -60}) {
        // The return value echoes the argument even when the rate is refused, so the rate in force
        // has to be read from getFrameRate.
        EXPECT_EQ(rate, app().setFrameRate(rate));
        EXPECT_EQ(30, app().getFrameRate()) << rate;
        EXPECT_FLOAT_EQ(1.0f / 30.0f, app().getFrameSec()) << rate;
        EXPECT_FLOAT_EQ(2.0f, app().getFramePer()) << rate;
    }
}

TEST_F(AppSystem, WithoutSyncControlTheRateStays60) {
    TempDir dir;
    ScopedWorkingDirectory const cwd(dir.path());
    boost::filesystem::create_directories("data/csv");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // clConfig is made.
    std::ofstream("data/csv/config.csv") << "Key,Value\nUSE_SYNC_CONTROL,FALSE\n";
    new clConfig();
    EXPECT_EQ(30, app().setFrameRate(30));
    EXPECT_EQ(60, app().getFrameRate());
    EXPECT_FLOAT_EQ(1.0f, app().getFramePer());
}

TEST_F(AppSystem, NoVideoMemoryFigureWithoutAContext) {
    EXPECT_EQ(-1, app().getVRamFree());
}
