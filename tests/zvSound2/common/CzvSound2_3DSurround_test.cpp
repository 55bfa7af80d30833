/*
 * Checks how angle, front share and center amount become six speaker gains, and how the speaker
 * angles kept for an output mode steer them. The default layout is tested on a const object that
 * needs no preparation. The mono and stereo tests first set the angles of a mode, then select it
 * with UpdateSpeakerAngle, then calculate. The matrix builders put the gains into one row per
 * sound channel.
 */
#include "zvSound2/common/CzvSound2_3DSurround.h"

#include "zvSound2/common/zvSound2Error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A front of 1 is fully directional, 0 spreads evenly over the four corners, and a negative value
// turns the source round: angle 0 with -1 gives the gains of 180 with 1.
struct PanCase {
    float angle, front, center;
    float gains[6];  // L, R, C, LFE, Ls, Rs
};

TEST(SurroundPanning, DefaultLayoutGivesTheDocumentedGains) {
    CzvSound2_3DSurround const surround;
    // Neighbouring speakers share a source by sine and cosine: 90 lies 60 of the 80 degrees from R
    // to Rs, so 0.75 * 90 = 67.5 degrees, with cosine 0.3827 and sine 0.9239. A partial center
    // amount mixes powers, not gains: at 15 degrees with center 0.5, R is sqrt(0.5 * 0.8536 + 0.5
    // * 0.5) = 0.8227.
    PanCase const cases[] = {
        {0, 1, 0, {0.7071f, 0.7071f, 0, 0, 0, 0}},
        {0, 1, 1, {0, 0, 1, 0, 0, 0}},
        {30, 1, 0, {0, 1, 0, 0, 0, 0}},
        {90, 1, 0, {0, 0.3827f, 0, 0, 0, 0.9239f}},
        {-90, 1, 0, {0.3827f, 0, 0, 0, 0.9239f, 0}},
        {180, 1, 0, {0, 0, 0, 0, 0.7071f, 0.7071f}},
        {0, 0, 0, {0.5f, 0.5f, 0, 0, 0.5f, 0.5f}},
        {45, 0.5f, 0, {0.3282f, 0.7924f, 0, 0, 0.1967f, 0.4750f}},
        {15, 1, 0.5f, {0.2706f, 0.8227f, 0.5f, 0, 0, 0}},
        {0, -1, 0, {0, 0, 0, 0, 0.7071f, 0.7071f}},
    };
    for (PanCase const& c : cases) {
        float v[6];
        ASSERT_EQ(surround.CalcSurroundVolume(c.angle, c.front, c.center, v), ZVD_SOUND2_OK);
        for (int ch = 0; ch < 6; ++ch) {
            EXPECT_NEAR(v[ch], c.gains[ch], 1e-4f) << "angle " << c.angle << " front " << c.front << " center "
                                                   << c.center << " speaker " << ch;
        }
    }
}

TEST(SurroundPanning, FullyDirectionalSourcesKeepUnitPower) {
    CzvSound2_3DSurround const surround;
    for (float angle = -180.0f; angle <= 180.0f; angle += 7.5f) {
        // Spread sources must keep the power too: at front 0 it is 4 * 0.5 * 0.5 = 1.
        for (float front : {1.0f, 0.5f, 0.0f}) {
            float v[6];
            surround.CalcSurroundVolume(angle, front, 0.0f, v);
            float power = 0.0f;
            for (float g : v) {
                power += g * g;
            }
            EXPECT_NEAR(power, 1.0f, 1e-4f) << angle << " " << front;
        }
    }
}

TEST(SurroundPanning, MonoModePlaysEvenlyOnTheFrontPair) {
    CzvSound2_3DSurround surround;
    // With all speakers at 0 degrees, even the center amount of 1 passed below leaves C silent.
    ASSERT_EQ(surround.SetDefaultSpeakerAngle(3, 0, 0, 0, 0, 0), ZVD_SOUND2_OK);
    ASSERT_EQ(surround.UpdateSpeakerAngle(3), ZVD_SOUND2_OK);
    for (float angle : {0.0f, 90.0f, 200.0f}) {
        float v[6];
        surround.CalcSurroundVolume(angle, 1.0f, 1.0f, v);
        EXPECT_FLOAT_EQ(v[0], 0.70710677f);
        EXPECT_FLOAT_EQ(v[1], 0.70710677f);
        for (int ch = 2; ch < 6; ++ch) {
            EXPECT_EQ(v[ch], 0.0f);
        }
    }
}

TEST(SurroundPanning, StereoModeFoldsTheRearIntoTheFrontLoweredByTheOffset) {
    CzvSound2_3DSurround surround;
    // With the rear speakers laid on the front ones, the later call with -110 and 110 still
    // reports success, but the rear angles stay at 330 and 30.
    ASSERT_EQ(surround.SetSpeakerAngleMode(1, -30, 30, 0, -30, 30), ZVD_SOUND2_OK);
    ASSERT_EQ(surround.SetDefaultSpeakerAngle(1, -30, 30, 0, -30, 30), ZVD_SOUND2_OK);
    ASSERT_EQ(surround.SetSpeakerAngleMode(1, -30, 30, 0, -110, 110), ZVD_SOUND2_OK);  // pairing keeps Ls = L
    float angles[6];
    ASSERT_EQ(surround.GetSpeakerAngleMode(1, angles), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(angles[4], 330.0f);
    EXPECT_FLOAT_EQ(angles[5], 30.0f);
    ASSERT_EQ(surround.UpdateSpeakerAngle(1), ZVD_SOUND2_OK);
    float v[6];
    surround.CalcSurroundVolume(180.0f, 1.0f, 1.0f, v);
    // Straight behind, each rear speaker would get 0.7071; 3 dB less is about 0.5006, heard on L
    // and R instead.
    float const folded = 0.70710677f * std::pow(10.0f, -3.0f / 20.0f);
    EXPECT_NEAR(v[0], folded, 1e-4f);
    EXPECT_NEAR(v[1], folded, 1e-4f);
    EXPECT_EQ(v[2], 0.0f);
    EXPECT_EQ(v[4], 0.0f);
    EXPECT_EQ(v[5], 0.0f);
}

TEST(SurroundPanning, ModeAndChannelNumbersAreChecked) {
    CzvSound2_3DSurround surround;
    float angle = 0.0f;
    EXPECT_EQ(surround.SetSpeakerAngleMode(10, 0, 0, 0, 0, 0), ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE);
    EXPECT_EQ(surround.SetSpeakerAngleMode(-1, 0, 0, 0, 0, 0), ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE);
    EXPECT_EQ(surround.GetSpeakerChAngleMode(0, 6, &angle), ZVD_SOUND2_ERROR_3D_INVALID_SPEAKER_CH);
    // Both numbers are out of range here and the mode is the one reported, so it is checked before
    // the channel.
    EXPECT_EQ(surround.GetSpeakerChAngleMode(10, 6, &angle), ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE);
    EXPECT_EQ(surround.GetSpeakerChAngleMode(0, 0, nullptr), ZVD_SOUND2_ERROE_3D_ANGLE_NULL);
    // Negative angles read back with a full turn added: -100 as 260, and after the reset the
    // default -110 as 250.
    ASSERT_EQ(surround.SetSpeakerChAngleMode(0, 4, -100.0f), ZVD_SOUND2_OK);
    ASSERT_EQ(surround.GetSpeakerChAngleMode(0, 4, &angle), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(angle, 260.0f);
    ASSERT_EQ(surround.ResetSpeakerAngleMode(0), ZVD_SOUND2_OK);
    surround.GetSpeakerChAngleMode(0, 4, &angle);
    EXPECT_FLOAT_EQ(angle, 250.0f);
}

TEST(SurroundPanning, DefaultZonesFollowTheSpeakers) {
    CzvSound2_3DSurround const surround;
    // The first four zones lie between neighbouring corner speakers and fill the circle, 60 + 80 +
    // 140 + 80 = 360; the last two split the front zone at C. Zone 1 runs from R at 30 to Rs at
    // 110, hence centre 70.
    float const sizes[6] = {60, 80, 140, 80, 30, 30};
    float const centres[6] = {0, 70, 180, 290, 345, 15};
    for (int z = 0; z < 6; ++z) {
        EXPECT_FLOAT_EQ(surround.GetSurround().zone[z].fAngleSize, sizes[z]) << z;
        EXPECT_FLOAT_EQ(surround.GetSurround().zone[z].fCenterAngle, centres[z]) << z;
    }
}

TEST(SurroundPanning, MatrixBuildersPlaceEachChannel) {
    CzvSound2_3DSurround const surround;
    ZVS_SOUND2_SURROUND_MATRIX_PARAM m;
    // m starts without values, so the zeros in row 2 show that the builder also clears rows the
    // sound has no channel for.
    ASSERT_EQ(surround.GetSurroundVolumeStereo(0, 0, 1, 0, &m), ZVD_SOUND2_OK);
    for (int ch = 0; ch < 6; ++ch) {
        EXPECT_NEAR(m.ch[0].fVolume[ch], ch == 0 ? 1.0f : 0.0f, 1e-6f);
        EXPECT_NEAR(m.ch[1].fVolume[ch], ch == 1 ? 1.0f : 0.0f, 1e-6f);
        EXPECT_EQ(m.ch[2].fVolume[ch], 0.0f);
    }
    ASSERT_EQ(surround.GetSurroundVolumeChNum(1, 30, 0, 1, 0, 0.25f, &m), ZVD_SOUND2_OK);
    for (int row = 0; row < 6; ++row) {
        EXPECT_NEAR(m.ch[row].fVolume[1], 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(m.ch[row].fVolume[3], 0.25f);
    }
    ASSERT_EQ(surround.GetSurroundVolumeChNum(6, 0, 0, 1, 0, 0.5f, &m), ZVD_SOUND2_OK);
    EXPECT_NEAR(m.ch[4].fVolume[4], 1.0f, 1e-6f);  // the Ls channel at -110 lands on Ls
    EXPECT_FLOAT_EQ(m.ch[3].fVolume[0], 0.0f);     // the sound's LFE channel is not panned
    EXPECT_FLOAT_EQ(m.ch[3].fVolume[3], 0.5f);
    EXPECT_EQ(surround.GetSurroundVolumeChNum(0, 0, 0, 1, 0, 0, &m), ZVD_SOUND2_NG);
}

}  // namespace
