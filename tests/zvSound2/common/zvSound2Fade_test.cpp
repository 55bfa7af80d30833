/*
 * Plays constant tones through the whole middleware and follows their program volume while fades
 * run. A test keys on a tone, starts a fade on the request id it gets back, and calls Step to
 * advance both by one tick of 16 ms. Fades are tied to that id, so they have to cope with a tone
 * that has not started yet, is already silent or has ended.
 */
#include "MiddlewareFixture.h"

#include "zvSound2/common/zvSound2Fade.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nsMiddlewareTest::ConstantTone;
using nsMiddlewareTest::Middleware;

class Fades : public ::testing::Test {
protected:
    void SetUp() override {
        nsToolkit::stZvbBank bank;
        nsToolkit::stZvbTone delayed = ConstantTone(48000 * 3);
        // The second tone starts 40 ms after its key-on, which gives a request that exists before
        // it has a channel.
        delayed.SetInt(nsToolkit::ZVB_DELAY_TIME, 40);
        bank.tones = {ConstantTone(48000 * 3), delayed};
        m_Handle = m_Mw.Register(bank);
        ASSERT_GE(m_Handle, 0);
    }
    float Volume(uint32_t id) {
        // Starts from -1, which is no program volume, so a failed query shows up in the
        // comparison.
        float v = -1.0f;
        zvSound2GetProgVolume(id, &v);
        return v;
    }
    Middleware m_Mw;
    int32_t m_Handle = -1;
};

// From 1.0 to 0.5 in 1000 ms is 0.008 per tick, hence 0.992 after the first. After 62 ticks the
// volume is 0.504, and the 63rd lands exactly on 0.5.
TEST_F(Fades, FadeReachesItsTargetExactlyInTheTickItsTimeRunsOut) {
    uint32_t id = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(m_Handle, 0, &id), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2Fade(id, 0.5f, 1000), ZVD_SOUND2_OK);
    m_Mw.Step();
    EXPECT_NEAR(Volume(id), 0.992f, 1e-5f);
    for (int tick = 2; tick <= 62; ++tick) {
        m_Mw.Step();
    }
    EXPECT_GT(Volume(id), 0.5f);
    EXPECT_FALSE(zvSound2FadeIsFinished(id));
    // The samples of the final tick are kept for the check below: volume 0.5 is -25 dB on the
    // curve, a factor of about 0.056.
    std::vector<float> const out = m_Mw.Step();
    EXPECT_EQ(Volume(id), 0.5f);
    EXPECT_TRUE(zvSound2FadeIsFinished(id));
    // Program volume 0.5 on the default curve, heard through the mixer.
    EXPECT_NEAR(out[Middleware::R], 0.5f * std::pow(10.0f, zvSound2VolumeToDecibels(0.5f) / 20.0f), 1e-3f);
}

TEST_F(Fades, FadeKeyOffReleasesAtTheEndOrAtOnceWhenAlreadySilent) {
    uint32_t id = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(m_Handle, 0, &id), ZVD_SOUND2_OK);
    // 48 ms are three ticks, so the release may not begin in the first two.
    ASSERT_EQ(zvSound2FadeKeyOff(id, 48), ZVD_SOUND2_OK);
    m_Mw.Step();
    m_Mw.Step();
    EXPECT_FALSE(zvSound2VoiceIsRelease(id));
    m_Mw.Step();
    EXPECT_TRUE(zvSound2VoiceIsRelease(id) || zvSound2VoiceIsFinished(id));

    ASSERT_EQ(zvSound2KeySetOnHandle(m_Handle, 0, 0.0f, 0.0f, 0, &id), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2FadeKeyOff(id, 500), ZVD_SOUND2_OK);
    EXPECT_TRUE(zvSound2VoiceIsRelease(id)) << "a silent request is keyed off at once";
    EXPECT_EQ(zvSound2Fade(987654, 0.5f, 100), ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID);
    // An unknown id counts as finished, so code waiting for a fade to end does not wait forever.
    EXPECT_TRUE(zvSound2FadeIsFinished(987654));
}

// 160 ms are ten ticks, so the volume climbs by 0.1 in each from a start at 0.
TEST_F(Fades, FadeInStartsSilentAndRises) {
    uint32_t id = 0;
    ASSERT_EQ(zvSound2FadeKeyOnHandle(m_Handle, 0, 1.0f, 160, &id), ZVD_SOUND2_OK);
    EXPECT_EQ(Volume(id), 0.0f);
    m_Mw.Step();
    EXPECT_NEAR(Volume(id), 0.1f, 1e-5f);
    for (int tick = 2; tick <= 10; ++tick) {
        m_Mw.Step();
    }
    EXPECT_EQ(Volume(id), 1.0f);
}

TEST_F(Fades, DelayedFadeInSucceedsAndRisesOnceItsToneStarts) {
    uint32_t id = 0;
    ASSERT_EQ(zvSound2FadeKeyOnHandle(m_Handle, 1, 1.0f, 160, &id), ZVD_SOUND2_OK);
    EXPECT_FALSE(zvSound2FadeIsFinished(id));
    EXPECT_EQ(Middleware::ChannelOf(id), -1);
    // 40 ms of delay: the tone starts in the third tick at volume 0 and the fade takes over.
    m_Mw.Step();
    m_Mw.Step();
    m_Mw.Step();
    ASSERT_GE(Middleware::ChannelOf(id), 0);
    EXPECT_EQ(Volume(id), 0.0f);
    m_Mw.Step();
    EXPECT_NEAR(Volume(id), 0.1f, 1e-5f);
    // Nine more ticks would do; the tenth shows that the volume stays at its target.
    for (int tick = 0; tick < 10; ++tick) {
        m_Mw.Step();
    }
    EXPECT_EQ(Volume(id), 1.0f);
    EXPECT_TRUE(zvSound2FadeIsFinished(id));
}

// The fade would need 63 ticks, but the request is cut off without a release, and one step is
// enough to drop it.
TEST_F(Fades, FadeOfARequestThatEndsIsDropped) {
    uint32_t id = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(m_Handle, 0, &id), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2Fade(id, 0.0f, 1000), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2KeyOffNonRelease(id), ZVD_SOUND2_OK);
    m_Mw.Step();
    EXPECT_TRUE(zvSound2FadeIsFinished(id));
    EXPECT_EQ(zvSound2FadeStop(id), ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID) << "the slot was cleared";
}

}  // namespace
