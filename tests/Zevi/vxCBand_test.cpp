/*
 * Checks how the band driver ranks cars by odometer and how each car's rate follows from its
 * distance to the others. The fixture's Race builds a field of bands and registers them, Run or a
 * direct Drive advances the driver by 60 Hz frames, and the tests then read rank, terms, target
 * boost and rate from the bands. Other tests use a band or a driver of their own to check
 * convergence, capacity and reuse.
 */
#include "Zevi/vxCBand.h"
#include "Zevi/vxCElapse.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vx;

class BandTest : public ::testing::Test {
protected:
    void SetUp() override { CElapse::SetFrameRate(60.0f); }

    // Registers one band per odometer (mm) with the given setting, which the fixture keeps for
    // the race as the setting builders do.
    void Race(std::vector<float> const& odometers, SBandData const& setting) {
        raceSetting = setting;
        // The bands get their final number before the first Regist: the driver writes its results
        // into these very elements, so they must not move while it runs.
        bands.assign(odometers.size(), CBand());
        driver.Init(0.0f, 10000000.0f, 8);
        for (size_t i = 0; i < odometers.size(); ++i) {
            bands[i].Init(raceSetting, static_cast<int>(i));
            bands[i].fOdometer = odometers[i];
            driver.Regist(bands[i]);
        }
    }
    // Whole frames only: 5 seconds are 300 calls of Drive, and a fraction of a frame is dropped.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) driver.Drive();
    }

    SBandData const on = CBandSetting::GetBattleUniversal(3);
    SBandData raceSetting{};
    std::vector<CBand> bands;
    CBandDriver driver;
};

TEST_F(BandTest, SettingsOfTheBand) {
    EXPECT_FALSE(CBandSetting::GetNone().bEnable);
    EXPECT_FLOAT_EQ(CBandSetting::GetNone().fRate, 1.0f);
    EXPECT_TRUE(on.bEnable);
    EXPECT_FLOAT_EQ(CBandSetting::GetBattleUniversal(7).fRate, 1.0f);
}

// With nobody ahead or behind, no term applies even though the band is enabled. The goal distance
// is the end given to Init less the odometer, here 9876544 mm.
TEST_F(BandTest, ASingleCarRunsAtRateOne) {
    Race({123456.0f}, on);
    Run(5.0f);
    EXPECT_FLOAT_EQ(bands[0].fRate, 1.0f);
    EXPECT_EQ(bands[0].nRank, 0);
    EXPECT_FLOAT_EQ(bands[0].fGoalDistance, 10000000.0f - 123456.0f);
}

// The rate is 1 plus the two terms plus the converged boost. The terms give 1 + 0.0769 + 0.2088 =
// 1.2857 at once, so the first frame is already above 1.28; the boost of 0.022 then creeps in and
// brings it to 1.3077.
TEST_F(BandTest, TheCarHundredMetresBehindTendsToItsFullRate) {
    Race({200000.0f, 100000.0f}, on);
    driver.Drive();
    CBand const& behind = bands[1];
    EXPECT_FLOAT_EQ(behind.fTargetBoost, 0.022f);
    EXPECT_NEAR(behind.fBehindTerm, 0.0769231f, 1e-6f);
    EXPECT_NEAR(behind.fLastTerm, 0.2087912f, 1e-6f);
    EXPECT_EQ(behind.nRank, 1);
    // Only the target boost converges; the terms act at once.
    EXPECT_GT(behind.fRate, 1.28f);
    EXPECT_LT(behind.fRate, 1.2860f);
    Run(20.0f);
    EXPECT_NEAR(behind.fRate, 1.3077f, 1e-4f);
    EXPECT_FLOAT_EQ(bands[0].fRate, 1.0f);
}

TEST_F(BandTest, BoostConvergesSlowlyForSmallDifferencesAndFasterForLarge) {
    CBand band;
    band.Init(on, 1);
    // The step is a speed per second divided by 60: a difference of 0.01 moves by 0.005 per
    // second, one of -1 by 0.024 per second downwards. The third difference, 0.00005, is smaller
    // than the slow step of 0.0000833, so it is returned whole and the boost does not overshoot.
    EXPECT_FLOAT_EQ(band.DriveConvergeBoost(0.01f, 0.0f), 0.005f / 60.0f);
    EXPECT_FLOAT_EQ(band.DriveConvergeBoost(-1.0f, 0.0f), -0.024f / 60.0f);
    EXPECT_FLOAT_EQ(band.DriveConvergeBoost(0.00005f, 0.0f), 0.00005f) << "closer than a step lands on it";
}

// The three cars at 5000 mm share a place behind the one at 9000 mm, and the order of registration
// decides among them, so ranks do not flicker between level cars.
TEST_F(BandTest, EqualOdometersKeepRegistrationOrder) {
    Race({5000.0f, 9000.0f, 5000.0f, 5000.0f}, on);
    driver.Drive();
    EXPECT_EQ(bands[1].nRank, 0);
    EXPECT_EQ(bands[0].nRank, 1);
    EXPECT_EQ(bands[2].nRank, 2);
    EXPECT_EQ(bands[3].nRank, 3);
}

TEST_F(BandTest, WithoutTheBandEveryRateIsExactlyOne) {
    Race({9000000.0f, 10.0f, 500000.0f}, CBandSetting::GetNone());
    Run(3.0f);
    // Compared without tolerance: gaps of kilometres must leave no trace at all when the band is
    // off.
    for (CBand const& band : bands) EXPECT_EQ(band.fRate, 1.0f);
}

// The limits of 0.5 and 1.32 apply before the setting's rate is multiplied in, so with 1.1 the
// range is 0.55 to 1.452. The car at 10 mm is about 9 km behind the leader and ends exactly on the
// upper limit.
TEST_F(BandTest, RateStaysWithinItsBoundsTimesTheSettingRate) {
    SBandData const fast = {true, 1.1f};
    Race({9000000.0f, 10.0f, 8000000.0f}, fast);
    Run(60.0f);
    for (CBand const& band : bands) {
        EXPECT_LE(band.fRate, 1.32f * 1.1f + 1e-6f);
        EXPECT_GE(band.fRate, 0.5f * 1.1f - 1e-6f);
    }
    EXPECT_FLOAT_EQ(bands[1].fRate, 1.32f * 1.1f);
}

TEST_F(BandTest, ACarCloseBehindGainsUnlessPressedItself) {
    Race({100000.0f, 90000.0f}, on);
    driver.Drive();
    // The gain grows as the gap shrinks below 21 m: at 10 m it is 11000 mm x 1.6666667e-6 =
    // 0.0183, on top of the 0.022 for not leading.
    EXPECT_NEAR(bands[1].fTargetBoost, 0.022f + 11000.0f * 1.6666667e-6f, 1e-6f);
    EXPECT_FLOAT_EQ(bands[0].fTargetBoost, 0.0f);
    // Three in a row 10 m apart: the middle car's gain is cancelled by the one behind it.
    Race({100000.0f, 90000.0f, 80000.0f}, on);
    driver.Drive();
    EXPECT_FLOAT_EQ(bands[1].fTargetBoost, 0.022f);
}

// The last two of four or more cars get extras that ramp in from 81 m to 161 m behind the leader.
TEST_F(BandTest, TailExtrasRampInFrom81To161MetresBehindTheLeader) {
    // Each extra follows the car's own distance to the leader: a last car at 121 m is (121 - 81) /
    // 80 = half way up the ramp and gets half of 0.047. Beyond 161 m the extra stays at its full
    // value, as the row with 200 m and 400 m shows.
    struct Case {
        float secondLastBehind;  // m
        float lastBehind;        // m
        float secondLastBoost;
        float lastBoost;
    } const cases[] = {
        {60.0f, 81.0f, 0.022f, 0.022f},
        {81.0f, 121.0f, 0.022f, 0.022f + 0.0235f},
        {121.0f, 161.0f, 0.022f + 0.0115f, 0.022f + 0.047f},
        {200.0f, 400.0f, 0.022f + 0.023f, 0.022f + 0.047f},
    };
    for (Case const& c : cases) {
        // Gaps above 21 m, so that no car gains on the one ahead.
        Race({1000000.0f, 1000000.0f - 30000.0f, 1000000.0f - c.secondLastBehind * 1000.0f,
              1000000.0f - c.lastBehind * 1000.0f},
             on);
        driver.Drive();
        EXPECT_NEAR(bands[2].fTargetBoost, c.secondLastBoost, 1e-5f) << c.secondLastBehind;
        EXPECT_NEAR(bands[3].fTargetBoost, c.lastBoost, 1e-5f) << c.lastBehind;
    }
}

TEST_F(BandTest, RegistrationStopsAtTheCapacity) {
    std::vector<CBand> many(9);
    driver.Init(0.0f, 1000.0f, 8);
    for (int i = 0; i < 8; ++i) {
        many[i].Init(on, i);
        EXPECT_TRUE(driver.Regist(many[i]));
    }
    many[8].Init(on, 8);
    // Far behind the others, so this car would get a higher rate if the driver had taken it in
    // spite of the refusal.
    many[8].fOdometer = -5000000.0f;
    EXPECT_FALSE(driver.Regist(many[8]));
    driver.Drive();
    EXPECT_FLOAT_EQ(many[8].fRate, 1.0f);
    driver.End();
    driver.Drive();  // nothing registered, nothing happens
}

TEST_F(BandTest, ALargerRaceAfterASmallOneGetsLargerArrays) {
    CBandDriver reused;
    std::vector<CBand> cars(6);
    reused.Init(0.0f, 1000.0f, 2);
    // The second Init must make room for six cars, not keep the capacity of two. The cars are
    // registered from last to first, so the ranks come out reversed.
    reused.Init(0.0f, 1000.0f, 6);
    for (int i = 0; i < 6; ++i) {
        cars[i].Init(on, i);
        cars[i].fOdometer = static_cast<float>(i) * 100000.0f;
        EXPECT_TRUE(reused.Regist(cars[i]));
    }
    reused.Drive();
    EXPECT_EQ(cars[5].nRank, 0);
    EXPECT_EQ(cars[0].nRank, 5);
}

TEST_F(BandTest, ABandOutsideADriverConvergesOnItsOwn) {
    CBand band;
    band.Init(on, 1);
    band.fTargetBoost = 0.1f;
    band.fBehindTerm = 0.05f;
    // 1800 frames are 30 seconds, enough even at the slow speed of 0.005 per second, which needs
    // 20 seconds for a boost of 0.1. The rate ends at 1 + 0.1 + 0.05.
    for (int i = 0; i < 60 * 30; ++i) band.Drive();
    EXPECT_NEAR(band.fRate, 1.15f, 1e-5f);
    EXPECT_NEAR(band.fTime, 30.0f, 1e-3f);
    band.Reset();
    EXPECT_FLOAT_EQ(band.fRate, 1.0f);
    EXPECT_FLOAT_EQ(band.fGoalDistance, 20000000.0f);
}

}  // namespace
