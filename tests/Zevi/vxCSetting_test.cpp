/*
 * Pins down the numbers that the player, rival, target and linked rival builders produce, so a
 * changed constant or formula shows up as a failing field. A player test usually goes through a
 * fixture helper, which passes a car, gearbox and steps to the builder and hands back the finished
 * set for comparison. Values that do not depend on the car are checked by one shared routine, and
 * each full-value test adds its own car's numbers. Other tests vary a single input, such as the
 * steps, stage, pin or car id, to show which fields react and how bad input is handled. The
 * fixture runs the static initialisation before its tests, while the rival and target tests at the
 * end build directly without it.
 */
#include "Zevi/vxCSetting.h"
#include "Zevi/vxCSettingLxRival.h"
#include "Zevi/vxCSettingRival.h"
#include "Zevi/vxCSettingTarget.h"
#include "Zevi/vxCTurbo.h"
#include "support/TestCarType.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

namespace {

using namespace vx;

// The default of 5 reappears as nSpork in the finished bodies. Passing 0 gives a dimension that
// the builders refuse.
SConfigCarType CarType(enGameCarId id, int spork = 5) { return nsRaceTest::TestCarType(id, spork); }

class Settings : public ::testing::Test {
protected:
    // Runs before each test body, so the level tables can be read even by a test that builds no
    // set. GoogleTest also makes a new fixture object per test, so no builder state passes from
    // one test to the next.
    void SetUp() override { CSetting::Init(); }

    // Only for input the builder accepts, because it returns a reference and so needs a real set.
    // Refusals are tested by calling GetSettingPt directly. Steps default to 9 and 9, the pair
    // that ExpectCommonPlayerFields assumes.
    SSettingSet const& Player(enGameCarId car, enGameTransmission gearbox, int top = 9, int second = 9,
                              bool pin = false) {
        // The stage and the last flag can stay fixed here, since StageNeverChangesTheSet shows
        // that neither alters the result.
        SSettingSet* const set = builder.GetSettingPt(EStage(1), car, pin, top, second, gearbox,
                                                      STireDimension(CarType(car)), false);
        EXPECT_NE(set, nullptr);
        return *set;
    }

    CSetting builder;
};

// The expected list sets how many floats are read, so a short list checks only the start of an
// array. Callers also pass the address of a struct's first field and read on through its
// neighbours, which relies on those fields being consecutive floats in the listed order.
// Reordering such a struct, or putting another type in between, breaks these checks even when the
// values are right.
void ExpectFloats(float const* actual, std::vector<float> const& expected, char const* what) {
    for (size_t i = 0; i < expected.size(); ++i) {
        // A mismatch does not stop the loop, so one run reports each wrong entry with its label
        // and index.
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << what << " [" << i << "]";
    }
}

// Takes the corners as a flat list of pairs: 8 vertices with 2 coordinates give 16 numbers, in the
// order they lie in aVrt. Vertex count, radius and mass are the same for the boxes tested here.
void ExpectHitBox(SHitBoxData const& box, std::vector<float> const& points) {
    EXPECT_EQ(box.nVrt, 8);
    EXPECT_FLOAT_EQ(box.fRadius, 3000.0f);
    EXPECT_FLOAT_EQ(box.fMass, 0.5f);
    ExpectFloats(&box.aVrt[0][0], points, "hit box");
}

// The fields every player set shares with steps 9 and 9, whatever the car.
void ExpectCommonPlayerFields(SSettingSet const& s) {
    EXPECT_EQ(s.env.nFrameRate, 60);
    EXPECT_FLOAT_EQ(s.env.fdT, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(s.env.fGravity, 9800.0f);
    EXPECT_FLOAT_EQ(s.env.fSlopeHoldSpeed, 1500.0f);
    EXPECT_EQ(s.nSoundKind, 0);
    EXPECT_FALSE(s.bSoundFlag2);
    EXPECT_EQ(s.nTurbo, 9);
    // The set stores the raw turbo value, and the level is derived from it on demand: 9 falls in
    // level 3.
    EXPECT_EQ(CTurbo::LevelOfTurboValue(s.nTurbo), 3);
    EXPECT_EQ(s.nSecondTune, 9);
    EXPECT_EQ(s.nTopStep, 9);
    EXPECT_EQ(s.nSecondStep, 9);
    EXPECT_FLOAT_EQ(s.fCamHeight, 0.0f);
    EXPECT_FLOAT_EQ(s.fCamLook, 75.0f);
    // The expected value is rounded to five decimals, so it needs an absolute tolerance rather
    // than the near-exact float comparison.
    EXPECT_NEAR(s.fYawGain, 0.15486f, 1e-5f);
    // With equal steps of 9 the blend is 0 and both anti-stall values meet at 0.6. Steps of 24 and
    // 10 move them to 1, 1.0 and 0.3, as HighStepsAreClampedToTheirSum shows.
    EXPECT_FLOAT_EQ(s.fLoadBlend, 0.0f);
    EXPECT_FLOAT_EQ(s.fSlopeFactor, 1.0f);
    EXPECT_FLOAT_EQ(s.fAntiStallFull, 0.6f);
    EXPECT_FLOAT_EQ(s.fAntiStallIdle, 0.6f);

    ExpectFloats(s.engine.fTorque,
                 {0.7f, 0.75f, 0.75f, 0.7f, 0.65f, 0.682759f, 0.772414f, 0.855172f, 0.917241f, 0.958621f, 0.993103f,
                  0.993103f, 0.993103f, 0.988621f, 0.855172f, 0.582759f, 0.003448f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                  0, 0, 0, 0, 0},
                 "torque curve");
    // The count is the index of the last point in use, not the number of points: 0.003448 sits at
    // index 16, and the slots after it are zero padding.
    EXPECT_EQ(s.engine.nCount, 16);
    ExpectFloats(&s.engine.fTorqueScale, {132240.0f, 10000.0f, 4900.0f, 56.152f, 50.0f}, "engine");

    ExpectFloats(s.gear.fRatio, {2.5f, 1.135f, 0.825f, 0.7f, 0.0f, 0.0f}, "gear ratios");
    // Here the count is the number of gears: four ratios are filled and the two spare slots stay
    // 0.
    EXPECT_EQ(s.gear.nCount, 4);
    ExpectFloats(&s.gear.fFinal, {7.11f, 73500.0f, 0.76f, 0.62f}, "gearbox");
    ExpectFloats(&s.wheel.fRadius, {300.0f, 3000.0f}, "wheel");
    ExpectFloats(s.fDrag, {281.0f, 0.01246f, 4.61e-07f}, "drag");
    ExpectFloats(s.fAero, {0.0f, 0.0f, 4.01e-07f}, "lift");
    // Steps select the brake row. Steps of 9 give this one, while a car without steps gets row 0
    // with its lower values.
    ExpectFloats(&s.brake.fSpeedLo, {36111.109f, 86111.109f, 0.45f, 0.9f}, "brake row 2");

    ExpectFloats(&s.body.fTrackF,
                 {1600.0f, 1580.0f, 1400.0f, 1300.0f, 330.0f, 0.5f, 450000.0f, 0.0f, 860.0f, 300.0f, 0.314f, 330.0f,
                  330.0f},
                 "body");
    EXPECT_EQ(s.body.nSpork, 5);

    ExpectFloats(&s.sus.spring.fK1, {0.0f, 0.080006f, 247.478f, -105.0f, 65.0f}, "normal spring");
    // As with the torque curve, 32 is the last valid index, so the table holds 33 entries and
    // reading fValue[32] below is in range.
    EXPECT_EQ(s.sus.compression.nCount, 32);
    EXPECT_FLOAT_EQ(s.sus.compression.fRange, 3000.0f);
    EXPECT_FLOAT_EQ(s.sus.compression.fValue[1], 200.908f);
    EXPECT_FLOAT_EQ(s.sus.compression.fValue[32], 1430.38f);
    EXPECT_FLOAT_EQ(s.sus.rebound.fValue[1], 688.42f);
    EXPECT_FLOAT_EQ(s.sus.rebound.fValue[32], 3694.58f);

    EXPECT_FLOAT_EQ(s.tire.lateral.fScale, 1.833f);
    EXPECT_FLOAT_EQ(s.tire.longitudinal.fScale, 1.0f);
    EXPECT_FLOAT_EQ(s.tire.fRefLoad, 4909.8f);
    EXPECT_FLOAT_EQ(s.tire.fLowSpeed, 1500.0f);
    ExpectFloats(s.tire.longitudinal.slip.fY, {-0.989744f, -0.573974f, 0.0f, 1.35f, 1.5f, 0, 0, 0, 0, 0, 0, 0},
                 "longitudinal slip values");

    EXPECT_FLOAT_EQ(s.sway.fGain, 4.0816327e-05f);
    EXPECT_FLOAT_EQ(s.sway.fLimit, 0.0785f);
    // Compares addresses, so the set must point at the shared table itself; a copy with equal
    // contents would fail.
    EXPECT_EQ(s.sway.pTable, &normalBodyAttTable);
    ExpectFloats(&s.sway.fSpring, {25.0f, 6.0f, 1.57f}, "sway row 0");

    ExpectFloats(s.fAntiStall, {111111.11f, 44444.445f, 83333.33f, 41666.664f, 1.2f, 0.5233334f}, "anti-stall");
    ExpectFloats(s.fMuRate, {40000.0f, -55000.0f, 50000.0f, 1.3f}, "grip rate");
    ExpectFloats(s.fRoadAid, {2200.0f, 2300.0f}, "road aid");
    ExpectFloats(s.fSteerResponse, {1.1f, 0.2f, 0.1f}, "steer response");
    ExpectFloats(&s.yawLimit.fSpeedFloor, {13888.9f, 3.27462f, 1.29f, 2777.78f, 0.0f}, "yaw limit");
    ExpectFloats(&s.counterDrift.speedA.fValueLo, {0.0f, 50000.0f, 1.0f, 58333.3f, 1.0f, 69444.4f, 1.0f, 83333.3f},
                 "counter drift");
    EXPECT_EQ(s.counterPower.pTable, &testCounterPowerTable);
    EXPECT_FLOAT_EQ(s.counterPower.fR, 0.2f);
    // Power and braking share one table and differ only in fR, 0.2 against 0.1. An edit to that
    // table therefore affects both.
    EXPECT_EQ(s.counterBraking.pTable, &testCounterPowerTable);
    EXPECT_FLOAT_EQ(s.counterBraking.fR, 0.1f);
    ExpectFloats(&s.moment.wedge.fValueLo, {18.0f, 0.1f, 24.0f, 0.6666667f, 0.0f, 0.0f}, "moment");
    ExpectFloats(&s.steer.speed.fValueLo, {1.2f, 19444.4f, 0.9f, 66666.7f, 0.15f, 1.0466667f}, "steer");
    EXPECT_FALSE(s.band.bEnable);
    EXPECT_FLOAT_EQ(s.band.fRate, 1.0f);
    // The expected values are rounded to four decimals, hence the tolerance of half a unit in the
    // last place. For example, tune 0 is 1 + 0.394 x 58/101 = 1.22626, and tune 2 is 1 + 0.2075 x
    // 39/83 = 1.0975, using the step 9 entries of the level tables.
    for (int i = 0; i < STuneData::COUNT; ++i) {
        float const expected[] = {1.2263f, 1.0443f, 1.0975f, 1.0244f, 1.0389f};
        EXPECT_NEAR(s.tune.fValue[i], expected[i], 5e-5f) << "tune " << i;
    }
    ExpectFloats(s.camSway.fSpeed, {77777.77f, 68611.11f, 55555.55f}, "camera sway speeds");
    ExpectFloats(s.camSway.fAmp, {1.5f, 1.0f, 0.45f}, "camera sway amplitudes");
    EXPECT_FLOAT_EQ(s.camSway.fScale, 5e-06f);
}

TEST_F(Settings, AutomaticFordGtHasEveryFinalValue) {
    SSettingSet const& s = Player(enGameCarId_FordGT, enGameTransmission_AT);
    ExpectCommonPlayerFields(s);
    // The second value is 1.067 rather than 1.07 because this car is built with the automatic
    // gearbox.
    ExpectFloats(s.power.fValue, {1.3f, 1.067f, 1.12f, 1.05f}, "power");
    ExpectHitBox(s.hitBox, {1900, -900, 2300, -600, 2300, 600, 1900, 900, -1500, 900, -2300, 500, -2300, -500,
                            -1500, -900});
    EXPECT_EQ(s.nCarId, 4);
    EXPECT_TRUE(s.bAutomatic);
    EXPECT_FALSE(s.bSoundFlag1);
    EXPECT_FLOAT_EQ(s.fCamDistance, 60.0f);
}

// Complements the Ford GT test with the other gearbox and another hit box, so the fields that
// differ between the two stand out against the shared ones.
TEST_F(Settings, ManualRx7HasEveryFinalValue) {
    SSettingSet const& s = Player(enGameCarId_MazdaRX7, enGameTransmission_MT);
    ExpectCommonPlayerFields(s);
    ExpectFloats(s.power.fValue, {1.3f, 1.07f, 1.12f, 1.05f}, "power");
    ExpectHitBox(s.hitBox, {1400, -800, 1900, -600, 1900, 600, 1400, 800, -1600, 800, -2000, 500, -2000, -500,
                            -1600, -800});
    EXPECT_EQ(s.nCarId, 7);
    EXPECT_FALSE(s.bAutomatic);
    EXPECT_TRUE(s.bSoundFlag1);
    EXPECT_FLOAT_EQ(s.fCamDistance, -170.0f);
}

// Checks the state before any car is applied. Several values differ from a built set: the body is
// 1460 wide at the front instead of 1600, the spring is the hard one, and brake row 0 is in place.
TEST_F(Settings, CopyDefaultGivesTheDefaultColumn) {
    builder.CopyDefault();
    SSettingSet const& s = builder.set;
    // The default set is flagged automatic yet keeps 1.07, so the lower automatic value comes from
    // GetSettingPt and not from the defaults.
    ExpectFloats(s.power.fValue, {1.3f, 1.07f, 1.12f, 1.05f}, "power");
    ExpectHitBox(s.hitBox, {390, -240, 540, -180, 540, 180, 390, 240, -450, 240, -600, 120, -600, -120, -450, -240});
    EXPECT_EQ(s.nCarId, 0);
    EXPECT_TRUE(s.bAutomatic);
    EXPECT_EQ(s.nSoundKind, 1);
    EXPECT_TRUE(s.bSoundFlag1);
    EXPECT_EQ(s.nTurbo, 4);
    EXPECT_EQ(s.nSecondTune, 3);
    EXPECT_FLOAT_EQ(s.fYawGain, 0.0f);
    ExpectFloats(s.gear.fRatio, {2.5f, 1.135f, 0.825f, 0.7f}, "gearbox row 0");
    ExpectFloats(&s.brake.fSpeedLo, {30555.555f, 61111.109f, 0.35f, 0.5f}, "brake row 0");
    ExpectFloats(&s.body.fTrackF,
                 {1460, 1390, 1230, 1170, 890, 0.5f, 450000, 0, 860, 300, 0.314f, 300, 300}, "normal body");
    // The default body has 3; a built set takes the number from the tire dimension instead.
    EXPECT_EQ(s.body.nSpork, 3);
    ExpectFloats(&s.sus.spring.fK1, {0.0f, 0.16f, 175.0f, -90.0f, 120.0f}, "hard spring");
    EXPECT_FLOAT_EQ(s.sus.compression.fValue[1], 270.129f);
    EXPECT_FLOAT_EQ(s.sus.rebound.fValue[32], 4814.53f);
    EXPECT_FLOAT_EQ(s.sway.fGain, 3.2916392e-05f);
    EXPECT_FLOAT_EQ(s.sway.fLimit, 0.069777779f);
    ExpectFloats(s.tune.fValue, {1.0f, 0.95f, 1.0f, 1.0f, 1.0f}, "novice tune");
}

TEST_F(Settings, LevelTablesRunFromZeroToOne) {
    EXPECT_FLOAT_EQ(CSetting::fLevAryTop_Ary[0], 0.0f);
    EXPECT_FLOAT_EQ(CSetting::fLevAryTop_Ary[9], 58.0f / 101.0f);
    EXPECT_FLOAT_EQ(CSetting::fLevAryAcc_Ary[9], 18.0f / 21.0f);
    EXPECT_FLOAT_EQ(CSetting::fLevAryMu_Ary[9], 39.0f / 83.0f);
    EXPECT_FLOAT_EQ(CSetting::fLevAryTop_Ary[24], 1.0f);
    EXPECT_FLOAT_EQ(CSetting::fLevAryAcc_Ary[24], 1.0f);
    EXPECT_FLOAT_EQ(CSetting::fLevAryMu_Ary[24], 1.0f);
    // Starts at 1 because each entry is compared with the one before it. Equal neighbours are
    // allowed, so a step may add nothing, but it may never lower the level.
    for (int k = 1; k < CSetting::STEP_COUNT; ++k) {
        EXPECT_GE(CSetting::fLevAryMu_Ary[k], CSetting::fLevAryMu_Ary[k - 1]);
    }
}

TEST_F(Settings, HighStepsAreClampedToTheirSum) {
    SSettingSet const& s = Player(enGameCarId_CorvetteZR1, enGameTransmission_AT, 30, 30);
    // The request for 30 and 30 becomes 24 and 10. The first step stops at 24, the index where the
    // level tables reach 1, and the second keeps what is left of a total of 34.
    EXPECT_EQ(builder.nTop, 24);
    EXPECT_EQ(builder.nAcc, 10);
    EXPECT_FLOAT_EQ(builder.fDif, 1.0f);
    EXPECT_EQ(s.nTopStep, 24);
    EXPECT_EQ(s.nSecondStep, 10);
    EXPECT_FLOAT_EQ(s.tune.fValue[0], 1.394f);
    // tune 2 loses 0.07 x D.
    EXPECT_NEAR(s.tune.fValue[2], 1.0f + 0.2075f * 45.0f / 83.0f - 0.07f, 1e-5f);
    EXPECT_FLOAT_EQ(s.fLoadBlend, 1.0f);
    EXPECT_FLOAT_EQ(s.fAntiStallFull, 1.0f);
    EXPECT_NEAR(s.fAntiStallIdle, 0.3f, 1e-6f);
}

TEST_F(Settings, NoStepsGiveTheNoviceCarAndThePinDecidesTheTurbo) {
    struct Case {
        bool pin;
        int turbo;
        int secondTune;
    } const cases[] = {{false, 4, 3}, {true, 0, 0}};
    for (Case const& c : cases) {
        SSettingSet const& s = Player(enGameCarId_ViperSRT10, enGameTransmission_MT, 0, 0, c.pin);
        ExpectFloats(s.tune.fValue, {1.0f, 0.95f, 1.0f, 1.0f, 1.0f}, "novice tune");
        ExpectFloats(&s.brake.fSpeedLo, {30555.555f, 61111.109f, 0.35f, 0.5f}, "brake row 0");
        EXPECT_EQ(s.nTurbo, c.turbo) << "pin " << c.pin;
        EXPECT_EQ(s.nSecondTune, c.secondTune) << "pin " << c.pin;
    }
}

// Negative input must end at step 0, the first entry of the level tables, and gives the same tune
// 0 as a car without steps.
TEST_F(Settings, NegativeStepsCountAsNone) {
    SSettingSet const& s = Player(enGameCarId_ViperSRT10, enGameTransmission_MT, -3, -8);
    EXPECT_EQ(s.nTopStep, 0);
    EXPECT_EQ(s.nSecondStep, 0);
    EXPECT_FLOAT_EQ(s.tune.fValue[0], 1.0f);
}

TEST_F(Settings, OnlyTheAutomaticBoxLowersTheSecondPower) {
    struct Case {
        enGameTransmission gearbox;
        bool automatic;
        float power;
    } const cases[] = {{enGameTransmission_AT, true, 1.067f},
                       {enGameTransmission_MT, false, 1.07f},
                       {enGameTransmission_None, false, 1.07f}};
    for (Case const& c : cases) {
        SSettingSet const& s = Player(enGameCarId_NissanZ34, c.gearbox);
        EXPECT_EQ(s.bAutomatic, c.automatic) << c.gearbox;
        EXPECT_FLOAT_EQ(s.power.fValue[1], c.power) << c.gearbox;
    }
}

TEST_F(Settings, StageNeverChangesTheSet) {
    STireDimension const dim(CarType(enGameCarId_NissanR34));
    // Stored by value and built by two separate builders, so the comparison is between independent
    // results. The last argument differs too, which covers that flag along with the stage.
    SSettingSet const a = *builder.GetSettingPt(EStage(1), enGameCarId_NissanR34, false, 9, 9,
                                                enGameTransmission_AT, dim, false);
    CSetting other;
    SSettingSet const b = *other.GetSettingPt(EStage(4), enGameCarId_NissanR34, false, 9, 9,
                                              enGameTransmission_AT, dim, true);
    // A byte comparison covers each field at once, including table pointers and any padding. A new
    // field must therefore be set the same way on each build, or this fails even if the visible
    // values agree.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST_F(Settings, EveryCarIdBuildsACompleteSetOfEveryKind) {
    for (int id = 0; id < CAR_ROW_COUNT; ++id) {
        enGameCarId const car = static_cast<enGameCarId>(id);
        STireDimension const dim(CarType(car));
        // Adds the car id to failure messages in this pass, which would otherwise not tell which
        // car failed.
        SCOPED_TRACE(id);

        CSetting player;
        SSettingSet const* const p = player.GetSettingPt(EStage(1), car, false, 9, 9, enGameTransmission_MT, dim, false);
        // ASSERT leaves the test at once, because the lines below dereference the pointer. Later
        // cars are then not checked in that run.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->nCarId, id);
        // The set embeds its own copy of the hit box, so contents are compared here and not
        // addresses.
        EXPECT_EQ(std::memcmp(&p->hitBox, GetHitBox(id), sizeof(SHitBoxData)), 0);
        EXPECT_FLOAT_EQ(p->body.fTrackF, 1600.0f);
        EXPECT_GT(p->engine.fTorqueScale, 0.0f);
        EXPECT_GE(p->gear.nCount, 4);

        CRivalSetting rival;
        SRivalSettingSet const* const r = rival.GetSettingPt(EStage(1), 123456.0f, car, dim, 0, 0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->nCarId, id);
        EXPECT_FLOAT_EQ(r->body.fAxleR, 1300.0f);
        EXPECT_FLOAT_EQ(r->fGoalDistance, 123456.0f);

        CTargetSetting target;
        STargetSettingSet const* const t = target.GetSettingPt(car, dim);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(std::memcmp(&t->hitBox, GetHitBox(id), sizeof(SHitBoxData)), 0);
        EXPECT_FLOAT_EQ(t->body.fHubHeight, 330.0f);

        CLxRivalSetting linked;
        SLxRivalSettingSet const* const l = linked.GetSettingPt(car, dim);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(std::memcmp(&l->hitBox, GetHitBox(id), sizeof(SHitBoxData)), 0);
        EXPECT_EQ(l->body.nSpork, 5);
    }
}

TEST_F(Settings, CarsAboveEightTakeTheDefaultHitBox) {
    for (int id : {0, 9, 12}) {
        // Identity matters here: id 0 and the ids from 9 up share the one default object rather
        // than holding equal copies.
        EXPECT_EQ(GetHitBox(id), &HitBoxDefault) << id;
    }
    EXPECT_NE(GetHitBox(1), &HitBoxDefault);
}

TEST_F(Settings, OutOfRangeCarIdsAndInvalidDimensionsAreRefused) {
    STireDimension const good(CarType(enGameCarId_FordGT));
    // The car is valid and only the spork count is 0, so a refusal can come only from the
    // dimension. The loop does the reverse, pairing bad ids with a good dimension.
    STireDimension const noSpokes(CarType(enGameCarId_FordGT, 0));
    // Covers one below the range, the first id past its end, and one far outside.
    for (int id : {-1, 13, 1000}) {
        enGameCarId const car = static_cast<enGameCarId>(id);
        EXPECT_EQ(builder.GetSettingPt(EStage(1), car, false, 9, 9, enGameTransmission_AT, good, false), nullptr)
            << id;
        EXPECT_EQ(CRivalSetting().GetSettingPt(EStage(1), 1.0f, car, good, 0, 0), nullptr) << id;
        EXPECT_EQ(CTargetSetting().GetSettingPt(car, good), nullptr) << id;
        EXPECT_EQ(CLxRivalSetting().GetSettingPt(car, good), nullptr) << id;
    }
    EXPECT_EQ(builder.GetSettingPt(EStage(1), enGameCarId_FordGT, false, 9, 9, enGameTransmission_AT, noSpokes,
                                   false),
              nullptr);
    EXPECT_EQ(CTargetSetting().GetSettingPt(enGameCarId_FordGT, noSpokes), nullptr);
}

// Out-of-range indices take the value at the nearer end: -5 gives 0 and 9 gives the same -45 as
// index 2.
TEST_F(Settings, HeightOffsetIndexIsClamped) {
    EXPECT_FLOAT_EQ(CSetting::GetHeightOfs(-5), 0.0f);
    EXPECT_FLOAT_EQ(CSetting::GetHeightOfs(1), 0.0f);
    EXPECT_FLOAT_EQ(CSetting::GetHeightOfs(2), -45.0f);
    EXPECT_FLOAT_EQ(CSetting::GetHeightOfs(9), -45.0f);
}

TEST_F(Settings, EditorReachesTheFieldsOfTheSet) {
    Player(enGameCarId_FordGT, enGameTransmission_AT);
    // The editor entries hold raw addresses inside builder.set, so they are usable only while this
    // builder exists.
    builder.InitEdit();
    // ASSERT guards the reads below, which go up to index 13.
    ASSERT_EQ(builder.edit.nRegist, 14);
    EXPECT_EQ(builder.edit.aRegist[0].pValue, &builder.set.counterBraking.fR);
    EXPECT_STREQ(builder.edit.aRegist[0].sLabel, "fR [Drift-Braking] ");
    EXPECT_EQ(builder.edit.aRegist[13].pValue, &builder.set.gear.fFinal);
    EXPECT_STREQ(builder.edit.aRegist[13].sLabel, "FinalGear ");
    EXPECT_EQ(builder.edit.aRegist[7].nColumn, 8);
    EXPECT_EQ(builder.edit.aRegist[7].nRow, 11);
}

TEST(RivalSettings, DefaultsAndFinalValues) {
    CRivalSetting rival;
    rival.CopyDefault();
    // Until GetSettingPt stores a real distance, the goal is the largest float, beyond any
    // distance a car could cover.
    EXPECT_FLOAT_EQ(rival.set.fGoalDistance, FLT_MAX);
    EXPECT_EQ(rival.set.event.nStartKind, 0);
    EXPECT_EQ(rival.set.event.nIncidentKind, 0);
    EXPECT_FLOAT_EQ(rival.set.event.fIncidentOdo, FLT_MAX);
    EXPECT_FLOAT_EQ(rival.set.fBlockWeight, 0.0f);
    EXPECT_FLOAT_EQ(rival.set.fWeaveAmp, 0.0f);
    EXPECT_EQ(rival.set.bAvoidPlayer, 1);
    EXPECT_FLOAT_EQ(rival.set.fTuneLevel, 0.0f);
    ExpectFloats(rival.set.acc.fValue, {6860.0f, 231388896.0f, 66666.664f, -2352.0f, 7840.0f}, "minimum row");

    // Steps of 7 and 7 bring the tune level to 1, which is why the maximum acceleration row and
    // the full rival tune are expected below.
    SRivalSettingSet const& s =
        *rival.GetSettingPt(EStage(2), 5000000.0f, enGameCarId_MustangV8GT, STireDimension(CarType(enGameCarId_MustangV8GT)), 7, 7);
    EXPECT_EQ(rival.nStage, 2);
    EXPECT_EQ(s.nCarId, 3);
    EXPECT_EQ(s.env.nFrameRate, 60);
    // Starts at fdT because nFrameRate before it is an integer and cannot be read as a float.
    ExpectFloats(&s.env.fdT, {1.0f / 60.0f, 9800.0f, 1500.0f}, "environment");
    ExpectFloats(s.power.fValue, {1.4f, 1.0f, 1.0f, 1.2f}, "rival power");
    ExpectFloats(&s.sus.spring.fK1, {0.0f, 0.16f, 175.0f, -90.0f, 120.0f}, "hard spring");
    ExpectFloats(s.acc.fValue, {6860.0f, 313055552.0f, 94444.445f, -2450.0f, 11760.0f}, "maximum row");
    EXPECT_FLOAT_EQ(s.sway.fLimit, 0.087222226f);
    EXPECT_FALSE(s.band.bEnable);
    ExpectFloats(s.tune.fValue, {1.0f, 1.06f, 1.2f, 1.05f, 1.2f}, "full rival tune");
    EXPECT_FLOAT_EQ(s.fTuneLevel, 1.0f);
    EXPECT_FLOAT_EQ(s.fGoalDistance, 5000000.0f);
}

TEST(RivalSettings, TuneAndAccelerationBridgeWithTheLevel) {
    CRivalSetting rival;
    rival.CopyDefault();
    rival.Sub_SetTune(0.5f);
    // Each value lies halfway between the level 0 and level 1 tunes: the second is (0.95 + 1.06) /
    // 2 = 1.005.
    ExpectFloats(rival.set.tune.fValue, {1.0f, 1.005f, 1.1f, 1.025f, 1.1f}, "half tune");
    rival.Sub_SetAcc_Target(0.5f);
    EXPECT_FLOAT_EQ(rival.set.acc.fValue[2], (66666.664f + 94444.445f) / 2);
    // The bridge is not clamped.
    SRivalAccData const beyond = rivalAccMin_Target.Bridge(rivalAccMax_Target, 2.0f);
    // Level 2 continues the line past the maximum row: 7840 + 2 x (11760 - 7840) = 15680. Callers
    // that need to stay between the rows must limit the level themselves.
    EXPECT_FLOAT_EQ(beyond.fValue[4], 15680.0f);
}

TEST(TargetSettings, CopyDefaultKeepsTheNormalBodyAndDefaultBox) {
    CTargetSetting target;
    target.CopyDefault();
    EXPECT_FLOAT_EQ(target.set.body.fTrackF, 1460.0f);
    EXPECT_EQ(std::memcmp(&target.set.hitBox, &HitBoxDefault, sizeof(SHitBoxData)), 0);
    EXPECT_FLOAT_EQ(target.set.sway.fGain, 3.2916392e-05f);
    // The target's default spring is the normal one, unlike the player's default set, which starts
    // with the hard spring.
    EXPECT_FLOAT_EQ(target.set.sus.spring.fK2, 0.080006f);
    EXPECT_EQ(target.set.nReserved, 0);
    EXPECT_EQ(target.set.env.nFrameRate, 60);
}

}  // namespace
