/*
 * Checks the sound parameters stored by clAudioManage: engine, loop, one-shot and other sounds,
 * plus the listener. The tests write through the setters and read back through the getters,
 * covering factor limits, clamping, index limits and resets. The values belong to the class and
 * not to one object, so the fixture calls the static initialize() before each test; without it,
 * values set by one test would show up in the next.
 */
#include "audio/clAudioManage.h"

#include <gtest/gtest.h>

namespace {

using nsAudio::clAudioManage;

class SoundParameters : public ::testing::Test {
protected:
    SoundParameters() { clAudioManage::initialize(); }
    clAudioManage m_Manage;
};

TEST_F(SoundParameters, InitializeGivesEveryFamilyItsStartValues) {
    m_Manage.setEngineRpm(2, 100);
    m_Manage.setLoopFrequency(5, 7);
    m_Manage.setOtherVolPer(1, 3.0f);
    // The static call resets what m_Manage reads, so the three values changed above must be gone
    // afterwards.
    ASSERT_TRUE(clAudioManage::initialize());
    EXPECT_EQ(m_Manage.getEngineRpm(2), 9000);
    EXPECT_FLOAT_EQ(m_Manage.getEngineVolPer(7), 1.0f);
    EXPECT_EQ(m_Manage.getLoopFrequency(5), 0);
    EXPECT_EQ(m_Manage.getOneshotFrequency(216), 22050);
    EXPECT_EQ(m_Manage.getOtherFrequency(0), 22050);
    EXPECT_FLOAT_EQ(m_Manage.getOtherVolPer(1), 1.0f);
}

TEST_F(SoundParameters, EngineFactorsLieWithinZeroAndOneAndRpmIsClamped) {
    EXPECT_FALSE(m_Manage.setEngineVolPer(3, 1.5f));
    EXPECT_FLOAT_EQ(m_Manage.getEngineVolPer(3), 1.0f);
    EXPECT_TRUE(m_Manage.setEngineVolPer(3, 0.25f));
    EXPECT_FLOAT_EQ(m_Manage.getEngineVolPer(3), 0.25f);

    EXPECT_TRUE(m_Manage.setEngineVolPer(-0.5f));  // refused in every slot, still true
    // The refused -0.5 is neither stored nor clamped to 0: slot 3 keeps its 0.25.
    EXPECT_FLOAT_EQ(m_Manage.getEngineVolPer(3), 0.25f);
    EXPECT_TRUE(m_Manage.setEngineVolPer(0.5f));
    EXPECT_FLOAT_EQ(m_Manage.getEngineVolPer(0), 0.5f);
    EXPECT_FLOAT_EQ(m_Manage.getEngineVolPer(7), 0.5f);

    // Speeds are clamped and accepted where factors are refused: 12000 is stored as 9000 and -5 as
    // 0.
    EXPECT_TRUE(m_Manage.setEngineRpm(0, 12000));
    EXPECT_EQ(m_Manage.getEngineRpm(0), 9000);
    EXPECT_TRUE(m_Manage.setEngineRpm(0, -5));
    EXPECT_EQ(m_Manage.getEngineRpm(0), 0);
}

TEST_F(SoundParameters, OtherFamiliesTakeAnyNonNegativeFactorAndStoreOffsetsUnchanged) {
    EXPECT_TRUE(m_Manage.setLoopVolPer(3, 1.5f));
    EXPECT_FLOAT_EQ(m_Manage.getLoopVolPer(3), 1.5f);
    EXPECT_FALSE(m_Manage.setLoopVolPer(3, -0.1f));
    EXPECT_TRUE(m_Manage.setLoopFrequency(2, -30000));
    EXPECT_EQ(m_Manage.getLoopFrequency(2), -30000);
    EXPECT_TRUE(m_Manage.setOneshotVolPer(216, 2.0f));
    EXPECT_FALSE(m_Manage.setOtherVolPer(0, -1.0f));
}

TEST_F(SoundParameters, IndicesOutsideEachFamilyAreRefused) {
    EXPECT_FALSE(m_Manage.setEngineRpm(8, 100));
    // The getter answers 0 for a bad index, which looks the same as a stored 0; the setter's
    // result tells the two apart.
    EXPECT_EQ(m_Manage.getEngineRpm(8), 0);
    EXPECT_FALSE(m_Manage.setLoopVolPer(18, 1.0f));
    EXPECT_FLOAT_EQ(m_Manage.getLoopVolPer(18), 0.0f);
    EXPECT_FALSE(m_Manage.setOneshotPosition(217, 1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(m_Manage.getOneshotVolPer(217), 0.0f);
    EXPECT_FALSE(m_Manage.setOtherFrequency(8, 1));
    // A wider index is reduced to its low 8 bits: 256 + 3 is loop 3.
    EXPECT_TRUE(m_Manage.setLoopFrequency(static_cast<unsigned char>(259), 11));
    EXPECT_EQ(m_Manage.getLoopFrequency(3), 11);
}

TEST_F(SoundParameters, TheListenerResetsToFacingMinusZWithYUp) {
    // The vectors are moved off their start values first, so that the reset has something to undo.
    m_Manage.setListenerPosition(1, 2, 3);
    m_Manage.setListenerVelocity(4, 5, 6);
    m_Manage.setListenerOrientation(1, 0, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(m_Manage.listenerFront().x, 1.0f);
    EXPECT_FLOAT_EQ(m_Manage.listenerUp().z, 1.0f);
    EXPECT_EQ(m_Manage.resetListener(), 0);
    EXPECT_FLOAT_EQ(m_Manage.listenerPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(m_Manage.listenerVelocity().z, 0.0f);
    EXPECT_FLOAT_EQ(m_Manage.listenerFront().z, -1.0f);
    EXPECT_FLOAT_EQ(m_Manage.listenerUp().y, 1.0f);
}

}  // namespace
