/*
 * Checks the calculator that turns a listener and an emitter into pan, level, filters, LFE gain
 * and pitch, and the global interface over it. Most tests use the built-in parameter set 0, whose
 * tables are read by distance and interpolated between rows; the expected values are worked out
 * from those rows. The fixture tests each own a calculator, whereas the interface test works on
 * global state and must go through init and quit in order.
 */
#include "zvSound2/common/CzvSound2_3D.h"

#include "toolkit/SoundConfigWriter.h"
#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2_3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// At the origin facing -z, up +y, not moving.
ZVS_SOUND2_3D_LISTENER Listener() {
    ZVS_SOUND2_3D_LISTENER l{};
    l.vHead = {0, 0, -1};
    l.vUp = {0, 1, 0};
    l.nMicType = -1;
    return l;
}

// The emitter stands still, so Doppler leaves the pitch at 1, and the default cone angle of 0
// takes nothing off the level.
ZVS_SOUND2_3D_EMITTER At(float x, float y, float z, float cone = 0.0f) {
    return ZVS_SOUND2_3D_EMITTER{{x, y, z}, {0, 0, 0}, cone};
}

// GoogleTest builds a new fixture for each test, so a dynamics rate or limit set in one does not
// reach the next.
class ThreeD : public ::testing::Test {
protected:
    std::unique_ptr<CzvSound2_3D> m_Calc = std::make_unique<CzvSound2_3D>();
    ZVS_SOUND2_3D_LISTENER m_Lis = Listener();
};

TEST_F(ThreeD, NearSourceAheadRightUsesTheFirstRowsOfTheDefaultTable) {
    ZVS_SOUND2_3D_EMITTER const e = At(1, 0, -1);
    ZVS_SOUND2_3D_RETPARAM r{};
    ASSERT_EQ(m_Calc->GetParameter(&m_Lis, &e, 0, 1.0f, 0.0f, &r), ZVD_SOUND2_OK);
    EXPECT_NEAR(r.fDistVol, 1.0f, 1e-5f);
    EXPECT_NEAR(r.fPan, 45.0f, 1e-3f);
    // The LFE gain falls in a straight line from 1 at the listener to -6 dB at 5 m. The source is
    // sqrt(2) = 1.414 m away, so the gain is 1 - 0.283 * 0.499 = 0.859.
    float const lfe = 1.0f + (std::sqrt(2.0f) / 5.0f) * (std::pow(10.0f, -6.0f / 20.0f) - 1.0f);
    EXPECT_NEAR(r.sMatrix.ch[0].fVolume[3], lfe, 1e-4f);
    EXPECT_NEAR(lfe, 0.859f, 1e-3f);
    EXPECT_EQ(r.fPitch, 1.0f);
}

struct PlaceCase {
    char const* name;
    ZVS_SOUND2_3D_EMITTER emitter;
    float pan, decibel, lfe, lowPass, highPass, pitch;
};

TEST_F(ThreeD, PlacesAroundTheListener) {
    // Straight behind is reported as -180, not 180. At 3 m the source is 3/5 of the way to the 5 m
    // row, so the low-pass value is 1 - 0.6 * 0.1 = 0.94. Past the last row the values hold at -70
    // dB and 0.1.
    PlaceCase const cases[] = {
        {"at the listener", At(0, 0, 0), 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {"behind", At(0, 0, 5), -180.0f, 0.0f, std::pow(10.0f, -6.0f / 20.0f), 0.9f, 1.0f, 1.0f},
        {"left", At(-3, 0, 0), -90.0f, 0.0f, 1.0f + 0.6f * (std::pow(10.0f, -6.0f / 20.0f) - 1.0f), 0.94f, 1.0f, 1.0f},
        {"beyond the table", At(0, 0, -1000), 0.0f, -70.0f, 0.0f, 0.1f, 1.0f, 1.0f},
    };
    for (PlaceCase const& c : cases) {
        ZVS_SOUND2_3D_RETPARAM r{};
        ASSERT_EQ(m_Calc->GetParameter(&m_Lis, &c.emitter, 0, 1.0f, 0.0f, &r), ZVD_SOUND2_OK) << c.name;
        EXPECT_NEAR(r.fPan, c.pan, 1e-3f) << c.name;
        EXPECT_NEAR(r.fDistDecibel, c.decibel, 1e-3f) << c.name;
        EXPECT_NEAR(r.sMatrix.ch[0].fVolume[3], c.lfe, 1e-4f) << c.name;
        EXPECT_NEAR(r.fLowPassFilter, c.lowPass, 1e-4f) << c.name;
        EXPECT_NEAR(r.fHighPassFilter, c.highPass, 1e-4f) << c.name;
        EXPECT_EQ(r.fPitch, c.pitch) << c.name;
    }
}

TEST_F(ThreeD, ConesAndDynamicsShapeTheLevel) {
    float dB = 0.0f;
    ZVS_SOUND2_3D_EMITTER e = At(0, 0, -1, 75.0f);  // halfway between the 30 and 120 degree cones
    ASSERT_EQ(m_Calc->GetVolDecibel(&m_Lis, &e, 0, &dB), ZVD_SOUND2_OK);
    // The cone loss is interpolated in decibels: (75 - 30) / (120 - 30) = 0.5 of -1 dB. Halfway in
    // linear gain would be about -0.486 dB and miss the tolerance. Outside the outer cone the loss
    // stays at -1 dB.
    EXPECT_NEAR(dB, -0.5f, 1e-4f);
    e.fConeAngle = 170.0f;
    ASSERT_EQ(m_Calc->GetVolDecibel(&m_Lis, &e, 0, &dB), ZVD_SOUND2_OK);
    EXPECT_NEAR(dB, -1.0f, 1e-4f);
    // 20 m is the -6 dB row; with rate 2 above the -12 dB threshold it becomes 0 dB.
    ASSERT_EQ(m_Calc->SetDynamicsRate(2.0f), ZVD_SOUND2_OK);
    // The distance above the threshold is multiplied by the rate: -12 + 2 * (-6 + 12) = 0.
    e = At(0, 0, -20);
    ASSERT_EQ(m_Calc->GetVolDecibel(&m_Lis, &e, 0, &dB), ZVD_SOUND2_OK);
    EXPECT_NEAR(dB, 0.0f, 1e-3f);
    // Between rows the table is read in linear gain: 35 m lies halfway from 20 m to 50 m.
    ASSERT_EQ(m_Calc->SetDynamicsRate(1.0f), ZVD_SOUND2_OK);
    e = At(0, 0, -35);
    ASSERT_EQ(m_Calc->GetVolDecibel(&m_Lis, &e, 0, &dB), ZVD_SOUND2_OK);
    // The mean gain is about 0.376, or -8.49 dB; interpolating in decibels would give -9.
    float const mid = 0.5f * (std::pow(10.0f, -6.0f / 20.0f) + std::pow(10.0f, -12.0f / 20.0f));
    EXPECT_NEAR(dB, 20.0f * std::log10(mid), 1e-3f);
}

TEST_F(ThreeD, DopplerRaisesAnApproachingSourceAndLowersAReceding) {
    // One tenth of the speed of sound per 16 ms tick, game range 1.
    float const step = 340.0f * 0.016f / 10.0f;
    // vVector is the movement in one tick, here 0.544 m towards the listener. The pitch follows 1
    // + v / c, which gives 1.1 and, moving away, 0.9; dividing by 1 - v / c would give 1.111.
    ZVS_SOUND2_3D_EMITTER e{{0, 0, -50}, {0, 0, step}, 0.0f};
    ZVS_SOUND2_3D_RETPARAM r{};
    ASSERT_EQ(m_Calc->GetParameter(&m_Lis, &e, 0, 1.0f, 0.0f, &r), ZVD_SOUND2_OK);
    EXPECT_NEAR(r.fPitch, 1.1f, 1e-4f);
    e.vVector.z = -step;
    ASSERT_EQ(m_Calc->GetParameter(&m_Lis, &e, 0, 1.0f, 0.0f, &r), ZVD_SOUND2_OK);
    EXPECT_NEAR(r.fPitch, 0.9f, 1e-4f);
    e.vVector.z = 340.0f;  // far beyond the limit of 2
    ASSERT_EQ(m_Calc->GetParameter(&m_Lis, &e, 0, 1.0f, 0.0f, &r), ZVD_SOUND2_OK);
    EXPECT_EQ(r.fPitch, 2.0f);
}

TEST_F(ThreeD, SettersCheckTheirRangesAndBadListenersFail) {
    EXPECT_EQ(m_Calc->SetDopplerLimit(0.5f), ZVD_SOUND2_ERROE_3D_INVALID_DOPPLER_LIMIT);
    // The upper bound itself is still accepted.
    EXPECT_EQ(m_Calc->SetDynamicsRate(9.9f), ZVD_SOUND2_OK);
    EXPECT_EQ(m_Calc->SetDynamicsRate(9.91f), ZVD_SOUND2_ERROE_3D_INVALID_DYNAMICS_RATE);
    EXPECT_EQ(m_Calc->SetGameRange(0.0f), ZVD_SOUND2_ERROE_3D_INVALID_GAME_RANGE);
    EXPECT_EQ(m_Calc->SetSonicSpeed(-1.0f), ZVD_SOUND2_ERROE_3D_INVALID_SONIC_SPEED);
    ZVS_SOUND2_3D_EMITTER const e = At(1, 0, -1);
    ZVS_SOUND2_3D_RETPARAM r{};
    ZVS_SOUND2_3D_LISTENER bad = m_Lis;
    bad.vHead = {0, 0, 0};
    EXPECT_EQ(m_Calc->GetParameter(&bad, &e, 0, 1.0f, 0.0f, &r), ZVD_SOUND2_ERROE_3D_LISTENER_HEAD_ZERO);
    bad = m_Lis;
    // With up along head, the two vectors no longer define a left and right side, so no pan can be
    // found.
    bad.vUp = bad.vHead;
    EXPECT_EQ(m_Calc->GetParameter(&bad, &e, 0, 1.0f, 0.0f, &r), ZVD_SOUND2_NG);
    bad = m_Lis;
    // Ordered comparisons with NaN are false, so a bad position has to be caught explicitly rather
    // than come out as a NaN level.
    bad.vPosition.x = std::nanf("");
    EXPECT_EQ(m_Calc->GetParameter(&bad, &e, 0, 1.0f, 0.0f, &r), ZVD_SOUND2_NG);
    EXPECT_EQ(m_Calc->GetParameter(&m_Lis, &e, 32, 1.0f, 0.0f, &r), ZVD_SOUND2_ERROE_3D_PARAMNO_INVALID);
}

TEST_F(ThreeD, LineSourcesSoundFromTheNearestPoint) {
    zvVECTOR3 const a{-10, 0, -5};
    zvVECTOR3 const b{10, 0, -5};
    zvVECTOR3 p{};
    ASSERT_EQ(m_Calc->LineGetPosition(&m_Lis, &a, &b, &p), ZVD_SOUND2_OK);
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.z, -5.0f, 1e-5f);
    // Both ends now lie to the right of the listener, so the foot of the perpendicular at x = 0 is
    // off the segment.
    zvVECTOR3 const c{5, 0, -5};
    ASSERT_EQ(m_Calc->LineGetPosition(&m_Lis, &c, &b, &p), ZVD_SOUND2_OK);
    EXPECT_EQ(p.x, 5.0f) << "beyond an end: that end";
    // A segment of length zero has no direction to project on; its one point is the answer.
    ASSERT_EQ(m_Calc->LineGetPosition(&m_Lis, &b, &b, &p), ZVD_SOUND2_OK);
    EXPECT_EQ(p.x, 10.0f);
    float length = 0.0f;
    ASSERT_EQ(m_Calc->LineGetLength(&m_Lis, &a, &b, &length), ZVD_SOUND2_OK);
    EXPECT_NEAR(length, 5.0f, 1e-5f);
    EXPECT_EQ(m_Calc->LineGetLength(&m_Lis, &a, &b, nullptr), ZVD_SOUND2_ERROE_3D_LENGTH_NULL);
    EXPECT_EQ(m_Calc->LineGetPosition(&m_Lis, nullptr, &b, &p), ZVD_SOUND2_ERROR_3D_POSITION_NULL);
}

TEST(ThreeDInterface, ConfigurationFileSetsTheGlobalsAndUpTo32Sets) {
    // Needs the interface uninitialized, so no earlier test in the process may leave it running.
    // Before init this getter returns 0, while the setter returns an error.
    EXPECT_EQ(zvSound2_3DGetGameRange(), 0.0f);
    EXPECT_EQ(zvSound2_3DSetGameRange(2.0f), ZVD_SOUND2_ERROR_3D_NOT_INITIALIZED);
    nsToolkit::stSound3DConfig c;
    c.gameRange = 2.0f;
    c.sonicSpeed = 0.0f;  // refused by its setter: stays 340
    c.dopplerLimit = 3.0f;
    std::array<float, 76> set{};
    set[70] = 7.0f;  // radius distance
    // Eight sets more than are kept: init still succeeds, and set 31, marked on the next line,
    // must be the last one read.
    c.sets.assign(40, set);
    c.sets[31][70] = 31.0f;
    std::string const image = nsToolkit::WriteSound3DConfig(c);
    ASSERT_EQ(zvSound2_3DInit(image.data(), image.size()), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2_3DInit(image.data(), image.size()), ZVD_SOUND2_ERROR_3D_ALREADY_INITIALIZED);
    EXPECT_EQ(zvSound2_3DGetGameRange(), 2.0f);
    EXPECT_EQ(zvSound2_3DGetSonicSpeed(), 340.0f);
    EXPECT_EQ(zvSound2_3DGetDopplerLimit(), 3.0f);
    EXPECT_EQ(zvSound2_3DGetRadiusDistance(0), 7.0f);
    EXPECT_EQ(zvSound2_3DGetRadiusDistance(31), 31.0f);
    EXPECT_EQ(zvSound2_3DGetTableNum(), 10);
    std::string wrong = image;
    wrong[6] = 2;
    EXPECT_EQ(zvSound2_3DSetConfig(wrong.data(), wrong.size()), ZVD_SOUND2_ERROR_3D_CONFIG_INVALID_VERSION);
    EXPECT_EQ(zvSound2_3DSetConfig(nullptr, 0), ZVD_SOUND2_ERROR_3D_CONFIG_DATA_NULL);
    EXPECT_EQ(zvSound2_3DQuit(), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2_3DGetTableNum(), ZVD_SOUND2_ERROR_3D_NOT_INITIALIZED);
}

}  // namespace
