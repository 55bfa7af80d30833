/*
 * Checks the numeric result codes, the common settings with their range checks, and the curve
 * between decibels and program volume. The settings live in a block owned by the caller: the
 * fixture fills it with defaults and attaches it, the setters write into it, and the getters and
 * the curve read from it. Without an attached block the setter tested here refuses.
 */
#include "zvSound2/common/zvSound2Common.h"

#include <gtest/gtest.h>

namespace {

class CommonSettings : public ::testing::Test {
protected:
    void SetUp() override {
        m_Param = zvSound2DefaultCommonParam();
        _zvSound2AttachCommonParam(&m_Param);
    }
    // Detaches the block before the fixture and its member go away, so the library is not left
    // with a pointer to freed memory.
    void TearDown() override { _zvSound2AttachCommonParam(nullptr); }
    ZVS_SOUND2_CONFIG_COMMON_PARAM m_Param;
};

// The codes count up from 0x80000000, so inserting one in the middle would shift those after it.
// As signed numbers they are negative, which lets a caller test for failure with a simple
// comparison to 0.
TEST(ResultCodes, FollowTheGeneralFailureInOrder) {
    EXPECT_EQ(static_cast<uint32_t>(ZVD_SOUND2_NG), 0x80000000u);
    EXPECT_EQ(static_cast<uint32_t>(ZVD_SOUND2_ERROR_BUS_INVALID_ID), 0x80000001u);
    EXPECT_EQ(static_cast<uint32_t>(ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO), 0x8000000Fu);
    EXPECT_EQ(static_cast<uint32_t>(ZVD_SOUND2_ERROR_BANK_NOT_HANDLESPACE), 0x8000001Bu);
    EXPECT_EQ(static_cast<uint32_t>(ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE), 0x8000002Bu);
    EXPECT_EQ(static_cast<uint32_t>(ZVD_SOUND2_ERROE_3D_ANGLE_NULL), 0x80000038u);
    EXPECT_EQ(static_cast<uint32_t>(ZVD_SOUND2_ERROR_BANK_INVALID_ENDIAN), 0x80000042u);
    EXPECT_EQ(static_cast<uint32_t>(ZVD_SOUND2_ERROR_CONFIG_INVALID_ENDIAN), 0x80000049u);
    EXPECT_EQ(ZVD_SOUND2_STREAM_BUFFER_SIZE_ERROR, ZVD_SOUND2_ERROR_STREAM_BUFFER_SIZE_ERROR);
    EXPECT_LT(ZVD_SOUND2_NG, 0);
}

// With no block attached the zero level still answers -90, while the head room reads as 0 and
// cannot be set.
TEST(CommonSettingsStopped, OnlyTheZeroLevelAnswersBeforeStartUp) {
    _zvSound2AttachCommonParam(nullptr);
    EXPECT_FLOAT_EQ(zvSound2GetVolZeroDecibel(), -90.0f);
    EXPECT_FLOAT_EQ(zvSound2GetHeadRoom(), 0.0f);
    EXPECT_EQ(zvSound2SetHeadRoom(6.0f), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
}

TEST_F(CommonSettings, DefaultsAreTheDocumentedOnes) {
    EXPECT_FLOAT_EQ(zvSound2GetHeadRoom(), 12.0f);
    EXPECT_FLOAT_EQ(zvSound2GetVolZeroDecibel(), -90.0f);
    EXPECT_FLOAT_EQ(zvSound2GetDownmixRearVolOfs(), -3.0f);
    EXPECT_FLOAT_EQ(zvSound2GetVolTargetDecibel(), -45.0f);
    EXPECT_FLOAT_EQ(zvSound2GetVolTargetPoint(), 0.1f);
    EXPECT_FLOAT_EQ(zvSound2GetWiiControllerGain(), 0.0f);
}

TEST_F(CommonSettings, RangeChecksRefuseAndKeepTheSetting) {
    EXPECT_EQ(static_cast<uint32_t>(zvSound2SetHeadRoom(-1.0f)), 0x8000002Cu);
    EXPECT_FLOAT_EQ(zvSound2GetHeadRoom(), 12.0f);
    EXPECT_EQ(static_cast<uint32_t>(zvSound2SetVolTargetPoint(1.5f)), 0x8000002Cu);
    EXPECT_EQ(zvSound2SetVolTargetPoint(-0.1f), ZVD_SOUND2_ERROR_INVALID_VOLUME);
    EXPECT_FLOAT_EQ(zvSound2GetVolTargetPoint(), 0.1f);
    // One decibel below the zero level of -90 in force here; the zero level itself is moved only
    // further down.
    EXPECT_EQ(zvSound2SetVolTargetDecibel(-91.0f), ZVD_SOUND2_ERROR_INVALID_VOLUME);
    EXPECT_FLOAT_EQ(zvSound2GetVolTargetDecibel(), -45.0f);

    EXPECT_EQ(zvSound2SetVolZeroDecibel(-120.0f), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2SetVolZeroDecibel(5.0f), ZVD_SOUND2_OK);  // any value
    // The ends of the ranges, 0 for the head room and 1 for the target point, are still allowed.
    EXPECT_EQ(zvSound2SetHeadRoom(0.0f), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2SetVolTargetPoint(1.0f), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(m_Param.fHeadRoom, 0.0f);
    EXPECT_FLOAT_EQ(m_Param.fZeroLevel, 5.0f);
}

// Two straight lines meet at -45 dB and volume 0.1. Halfway up the lower one, -67.5 dB gives 0.05;
// halfway up the upper one, -22.5 dB gives 0.55. The upper line rises 0.02 per dB and goes on past
// 0 dB, so 6 dB gives 1.12.
TEST_F(CommonSettings, ProgramVolumeCurveHasItsKneeAtTheTarget) {
    struct Case {
        float dB, volume;
    };
    for (Case c : {Case{-90.0f, 0.0f}, Case{-120.0f, 0.0f}, Case{-45.0f, 0.1f}, Case{-67.5f, 0.05f},
                   Case{-22.5f, 0.55f}, Case{0.0f, 1.0f}, Case{6.0f, 1.12f}}) {
        EXPECT_NEAR(zvSound2DecibelsToVolume(c.dB), c.volume, 1e-5f) << c.dB;
    }
    // The way back has no case for -120 dB: volume 0 stands for everything at or below the zero
    // level and returns as -90.
    for (Case c : {Case{-90.0f, 0.0f}, Case{-45.0f, 0.1f}, Case{-67.5f, 0.05f}, Case{-22.5f, 0.55f}, Case{0.0f, 1.0f}}) {
        EXPECT_NEAR(zvSound2VolumeToDecibels(c.volume), c.dB, 1e-4f) << c.volume;
    }
    EXPECT_FLOAT_EQ(zvSound2VolumeToDecibels(-1.0f), -90.0f);
}

}  // namespace
