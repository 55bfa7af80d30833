/*
 * Checks that the free functions of nsFrameSettings answer both with and without an app system.
 * Creating clAppSystem publishes its values, setFrameRate changes them, and destroy brings the
 * defaults back. The tests read the four answers together through Read and compare them with
 * ExpectAnswers. The state is global, so the fixture tears it down after each test.
 */
#include "common/FrameSettings.h"

#include "common/clConfig.h"
#include "system/clAppSystem.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct stAnswers {
    int rate;
    float frameSec;
    float framePer;
    bool mainThread;
};

stAnswers Read() {
    return {nsFrameSettings::FrameRate(), nsFrameSettings::FrameSec(), nsFrameSettings::FramePer(),
            nsFrameSettings::IsMainThread()};
}

void ExpectAnswers(stAnswers const& expected, stAnswers const& got) {
    EXPECT_EQ(expected.rate, got.rate);
    EXPECT_FLOAT_EQ(expected.frameSec, got.frameSec);
    EXPECT_FLOAT_EQ(expected.framePer, got.framePer);
    EXPECT_EQ(expected.mainThread, got.mainThread);
}

class FrameSettings : public ::testing::Test {
protected:
    void TearDown() override {
        clAppSystem::destroy();
        clConfig::destroyInstance();
    }
};

// With no app system the rate is 60 and the factor 1, yet the seconds per frame are 0, not 1/60,
// and no thread counts as the main one.
stAnswers const kWithoutSettings{60, 0.0f, 1.0f, false};

}  // namespace

TEST_F(FrameSettings, WithoutTheAppSystemTheAnswersAreThoseOfALoopAt60WithNoSoundTickAndNoMainThread) {
    ExpectAnswers(kWithoutSettings, Read());
}

TEST_F(FrameSettings, FollowTheAppSystemFromCreationThroughRateChangesToDestruction) {
    clAppSystem::create();
    ExpectAnswers({60, 1.0f / 60.0f, 1.0f, true}, Read());

    // The factor is relative to 60 frames per second: 60 / 30 = 2, so a step per frame doubles
    // when the rate halves.
    clAppSystem::getInstance()->setFrameRate(30);
    ExpectAnswers({30, 1.0f / 30.0f, 2.0f, true}, Read());
    EXPECT_EQ(30, clAppSystem::CurrentFrameRate());
    EXPECT_FLOAT_EQ(2.0f, clAppSystem::CurrentFramePer());

    clAppSystem::getInstance()->setFrameRate(0);  // refused: the published values stay
    ExpectAnswers({30, 1.0f / 30.0f, 2.0f, true}, Read());

    clAppSystem::destroy();
    ExpectAnswers(kWithoutSettings, Read());
}

TEST_F(FrameSettings, AnotherThreadIsNotTheMainThread) {
    clAppSystem::create();
    // Starts as true, so the test passes just when the thread has really stored false; the join
    // makes the read afterwards free of a race.
    bool otherIsMain = true;
    std::thread([&otherIsMain] { otherIsMain = nsFrameSettings::IsMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
    EXPECT_TRUE(nsFrameSettings::IsMainThread());
}
