/*
 * Feeds hand-made link records to a CLxRival and checks what the car hands back for drawing,
 * effects, collision, band, sound and sampling. The fixture builds a setting set, binds the car to
 * it and leaves a standing record, which a test alters before Drive() pushes it through one step;
 * the getters are read after that. Record positions are in mm and the drawn ones in units of 100
 * mm, so many expected values carry a factor of 0.01. Wheels 0 and 1 are the front pair, 2 and 3
 * the rear pair.
 */
#include "Zevi/vxCLxRival.h"

#include "Zevi/vxCSettingLxRival.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vx::CLxRival;
using vx::SLxPacketRival;

// A linked Ford GT on grid slot 5 whose record stands at (1000, 500, 2000) mm with its body
// level and every stroke at the stroke base, so that its wheels sit straight under the body.
class LinkedCar : public ::testing::Test {
protected:
    // The order matters: Init needs the finished set, and SetFirst puts the car into its state
    // before any record. A null set ends the setup with a fatal failure, so the test body does not
    // run.
    void SetUp() override {
        vx::STireDimension dimension;
        dimension.vFront = {800.0f, 330.0f, 1400.0f};
        dimension.vRear = {790.0f, 330.0f, -1300.0f};
        dimension.nSpork = 5;
        set = builder.GetSettingPt(enGameCarId_FordGT, dimension);
        ASSERT_NE(set, nullptr);
        car.Init(5, *set, burnOutShown);
        car.SetFirst();
        record.vPos = geo::CVector3(1000.0f, 500.0f, 2000.0f);
        // 330 mm equals the y of both axle positions above, so the wheels' height offset is 330 -
        // 330 = 0 until a test changes a stroke.
        for (float& s : record.fStrokeAry) s = 330.0f;
    }

    // One step in its fixed order, starting with the intake of the record. Changes to the record
    // must be made before this call to show up in the getters.
    void Drive() {
        car.PreDrive(record);
        car.PrepHit();
        car.PostDrive();
        car.PrepBand();
    }

    // Declared before the car and therefore destroyed after it, since the car keeps pointers into
    // the set obtained here.
    vx::CLxRivalSetting builder;
    vx::SLxRivalSettingSet* set = nullptr;
    bool burnOutShown = false;
    CLxRival car;
    SLxPacketRival record;
};

// For drawn positions the tolerance of 1e-3 is 0.1 mm. For a value near 30000 it is below the
// spacing of floats, which makes the check there one of equality.
void ExpectVec(float const v[3], float x, float y, float z, char const* what) {
    EXPECT_NEAR(v[0], x, 1e-3f) << what;
    EXPECT_NEAR(v[1], y, 1e-3f) << what;
    EXPECT_NEAR(v[2], z, 1e-3f) << what;
}

TEST_F(LinkedCar, InitBindsTheCollisionBoxAndTheBandToTheSettingSet) {
    EXPECT_EQ(car.Hit.nVehicleId, 5);
    EXPECT_EQ(car.Hit.nCarId, 0) << "the set's kind word";
    // Addresses are compared, not contents: the car refers to the set's box and band instead of
    // copying them, so the set has to outlive the car.
    EXPECT_EQ(car.Hit.pBox, &set->hitBox);
    EXPECT_EQ(car.Band.pSetting, &set->band);
    EXPECT_EQ(car.Band.nId, 1);
    EXPECT_EQ(car.Env.nFrameRate, set->env.nFrameRate);
    EXPECT_FALSE(car.IsReceived());
    EXPECT_EQ(car.GetOdo(), 0.0f);
}

// Until its first record the car shows nothing: a cleared display record (not visible), no
// effects and no outline.
TEST_F(LinkedCar, BeforeItsFirstRecordTheCarShowsNothing) {
    SInfoCarDisp disp;
    // Preset to a wrong value, as the outline count is below, so that a getter that left its
    // output untouched would fail.
    disp.bVisible = 1;
    car.GetInfoCarDisp(&disp);
    EXPECT_EQ(disp.bVisible, 0);
    EXPECT_EQ(disp.bHeadLight, 0);
    SInfoCarHit hit;
    hit.nOutline = 8;
    car.GetInfoCarHit(&hit);
    EXPECT_EQ(hit.nOutline, 0);
}

// The slot is the wheel number with its lowest bit flipped: 0 and 1 change places, and so do 2 and
// 3. Wheel 0 gives x = 1000 + 800, y = 500 - 330 and z = 2000 - 1400 mm, which is (18, 1.7, 6)
// after scaling.
TEST_F(LinkedCar, ContactPointsGoToTheSlotsWithTheSidesSwapped) {
    Drive();
    SInfoCarEffect effect;
    car.GetInfoCarEffect(&effect);
    // Wheel i sits at (+-track / 2, -stroke, -front axle | rear axle) under the body.
    ExpectVec(effect.vContact[1], 18.0f, 1.7f, 6.0f, "wheel 0 in slot 1");
    ExpectVec(effect.vContact[0], 2.0f, 1.7f, 6.0f, "wheel 1 in slot 0");
    ExpectVec(effect.vContact[3], 17.9f, 1.7f, 33.0f, "wheel 2 in slot 3");
    ExpectVec(effect.vContact[2], 2.1f, 1.7f, 33.0f, "wheel 3 in slot 2");
}

TEST_F(LinkedCar, EffectLevelsComeFromTheFlagsForTheRearWheelsOnly) {
    record.vVel = geo::CVector3(10.0f, -20.0f, 30000.0f);
    record.Flags.SetBlackMark(3.0f / 7.0f);
    record.Flags.SetFireMark(5.0f / 7.0f);
    record.Flags.SetTireSmoke(1.0f);
    record.Flags.SetBackFire(true);
    record.Flags.SetBackFireNitro(true);
    // The burn-out level is present in the record, so the zero start aid expected below comes from
    // the flag given to Init and not from an empty record.
    record.Flags2.nWord = 4;
    Drive();
    SInfoCarEffect e;
    car.GetInfoCarEffect(&e);
    for (int wheel = 0; wheel < 4; ++wheel) {
        // Turns the expected level into 0 for the front wheels and leaves it whole for the rear
        // ones.
        float const rear = wheel >= 2 ? 1.0f : 0.0f;
        EXPECT_FLOAT_EQ(e.TyreMarkLevel(wheel), rear * 3.0f / 7.0f) << "black mark, wheel " << wheel;
        EXPECT_FLOAT_EQ(e.NitroFireLevel(wheel), rear * 5.0f / 7.0f) << "fire mark, wheel " << wheel;
        EXPECT_FLOAT_EQ(e.TyreSmokeLevel(wheel), rear) << "tyre smoke, wheel " << wheel;
    }
    EXPECT_TRUE(e.BackFire());
    EXPECT_FALSE(e.DoubleAccel());
    EXPECT_TRUE(e.NitroOn());
    EXPECT_EQ(e.nPad1, 0);
    EXPECT_EQ(e.fVapor, 0.0f);
    ExpectVec(e.vVelocity, 10.0f, -20.0f, 30000.0f, "velocity, unscaled");
    EXPECT_EQ(e.fStartAid, 0.0f) << "burn-out not shown for this car";
}

// Both cars get the same set and record and differ only in the last argument of Init. The word 4
// is shown as 4/7, about 0.571, or as nothing.
TEST(LinkedCarBurnOut, ShownOnlyWhenTheCarWasBuiltSo) {
    vx::STireDimension dimension;
    dimension.vFront = {800.0f, 330.0f, 1400.0f};
    dimension.vRear = {790.0f, 330.0f, -1300.0f};
    vx::CLxRivalSetting builder;
    vx::SLxRivalSettingSet const* set = builder.GetSettingPt(enGameCarId_FordGT, dimension);
    ASSERT_NE(set, nullptr);
    SLxPacketRival record;
    record.Flags2.nWord = 4;
    for (bool shown : {false, true}) {
        CLxRival car;
        car.Init(2, *set, shown);
        car.SetFirst();
        // PreDrive alone is enough for the start aid; the later calls of a step are not needed.
        car.PreDrive(record);
        SInfoCarEffect e;
        car.GetInfoCarEffect(&e);
        EXPECT_FLOAT_EQ(e.fStartAid, shown ? 4.0f / 7.0f : 0.0f) << shown;
    }
}

TEST_F(LinkedCar, DisplayLampsAndBodyPose) {
    // The same car takes both records in turn, so the lamp has to follow the newest record.
    for (bool brake : {false, true}) {
        record.Flags.SetBrakeLamp(brake);
        Drive();
        SInfoCarDisp d;
        car.GetInfoCarDisp(&d);
        EXPECT_EQ(d.bVisible, 1);
        EXPECT_EQ(d.bBrakeLamp, brake ? 1 : 0);
        EXPECT_EQ(d.bLamp2, 0);
        EXPECT_EQ(d.bHeadLight, 1);
        // A level body is turned half round for drawing and placed in display units.
        EXPECT_NEAR(d.mBody.m[0], -1.0f, 1e-6f);
        // Elements 0 and 10 are the cosine of the half turn, -1; elements 12 to 14 hold the
        // position.
        EXPECT_NEAR(d.mBody.m[10], -1.0f, 1e-6f);
        EXPECT_NEAR(d.mBody.m[12], 10.0f, 1e-4f);
        EXPECT_NEAR(d.mBody.m[13], 5.0f, 1e-4f);
        EXPECT_NEAR(d.mBody.m[14], 20.0f, 1e-4f);
    }
}

// The drawn wheel turns back by the spin angle, formed through radians in single precision.
TEST_F(LinkedCar, WheelSpinIsDrawnBackwardsAsTheRendererTakesIt) {
    // Angles are 16-bit with 65536 units to the turn. Going through radians costs 12345 one unit,
    // giving -12344, while -32768 has no positive counterpart in 16 bits and stays the same half
    // turn.
    struct Case {
        int16_t spin;
        int16_t drawn;
    };
    for (Case const c : {Case{12345, -12344}, Case{-32768, -32768}}) {
        record.aSpinF = geo::CAngle(c.spin);
        record.aSpinR = geo::CAngle(c.spin);
        Drive();
        SInfoCarDisp d;
        car.GetInfoCarDisp(&d);
        geo::CMatrix expected;
        expected.Set(geo::CAngle(c.drawn), 0, geo::CVector3());
        for (int wheel = 0; wheel < 4; ++wheel) {
            for (int r = 0; r < 3; ++r) {
                for (int k = 0; k < 3; ++k) {
                    // The drawn matrix has four elements to a row, so row r starts at r * 4; only
                    // its rotation part is compared.
                    EXPECT_NEAR(d.mWheel[wheel].m[static_cast<std::size_t>(r * 4 + k)], expected.m[r][k], 1e-6f)
                        << "spin " << c.spin << " wheel " << wheel;
                }
            }
            // The spin value itself keeps the record's sign, unlike the matrix, and is in radians:
            // 12345 units are about 1.18.
            EXPECT_FLOAT_EQ(d.fWheelSpin[wheel], static_cast<float>(c.spin) * geo::CAngle::ANG2RAD);
        }
    }
}

TEST_F(LinkedCar, WheelsSitAtTheirHubsInTheWorldAndUnderTheBody) {
    record.fStrokeAry[0] = 280.0f;  // wheel 0 pushed 50 mm up into the body
    Drive();
    SInfoCarDisp d;
    car.GetInfoCarDisp(&d);
    // World translation: body position plus the hub; car-local: the hub alone (display units).
    EXPECT_NEAR(d.mWheel[3].m[12], (1000.0f - 790.0f) * 0.01f, 1e-3f);
    EXPECT_NEAR(d.mWheel[3].m[13], 500.0f * 0.01f, 1e-3f);
    EXPECT_NEAR(d.mWheel[3].m[14], (2000.0f + 1300.0f) * 0.01f, 1e-3f);
    // The axle's z changes sign on the way to the drawing: -1300 mm in the dimension becomes +13
    // here.
    EXPECT_NEAR(d.mWheelDraw[3].m[12], -7.9f, 1e-3f);
    EXPECT_NEAR(d.mWheelDraw[3].m[14], 13.0f, 1e-3f);
    EXPECT_NEAR(d.mWheelDraw[0].m[13], 0.5f, 1e-3f) << "330 - 280 mm above the body's origin";
    EXPECT_NEAR(d.mWheelDraw[1].m[13], 0.0f, 1e-3f);
    // The compressed wheel leans (camber) and moves in a little; the others stand upright.
    EXPECT_GT(std::fabs(d.mWheelDraw[0].m[1]), 1e-3f);
    // 8.0 is the uncompressed half track of 800 mm, so anything less means the wheel moved
    // inwards.
    EXPECT_LT(d.mWheelDraw[0].m[12], 8.0f);
    EXPECT_NEAR(d.mWheelDraw[1].m[1], 0.0f, 1e-4f);
}

TEST_F(LinkedCar, HitOutlineFollowsTheRecordAndMotionIsInTheCarsFrame) {
    record.Euler.a[1] = geo::CAngle(16384);  // heading turned a quarter round
    record.vVel = geo::CVector3(1000.0f, 0.0f, 0.0f);
    Drive();
    SInfoCarHit hit;
    car.GetInfoCarHit(&hit);
    // Fatal on a mismatch, because the loops below index the outline by this count.
    ASSERT_EQ(hit.nOutline, set->hitBox.nVrt);
    for (int i = 0; i < hit.nOutline; ++i) {
        EXPECT_FLOAT_EQ(hit.vOutline[i][0], car.Hit.aVrt[i].x * 0.01f);
        EXPECT_EQ(hit.vOutline[i][1], 0.0f);
        EXPECT_FLOAT_EQ(hit.vOutline[i][2], car.Hit.aVrt[i].z * 0.01f);
    }
    // Entries past the box's corner count must be cleared, not left with old corners.
    for (int i = hit.nOutline; i < 8; ++i) EXPECT_EQ(hit.vOutline[i][0], 0.0f);
    // The outline lies around the record's position.
    float cx = 0.0f;
    float cz = 0.0f;
    for (int i = 0; i < hit.nOutline; ++i) {
        cx += hit.vOutline[i][0] / static_cast<float>(hit.nOutline);
        cz += hit.vOutline[i][2] / static_cast<float>(hit.nOutline);
    }
    // The mean of the corners may lie up to 300 mm from the record's position, as the box need not
    // be centred on it.
    EXPECT_NEAR(cx, 10.0f, 3.0f);
    EXPECT_NEAR(cz, 20.0f, 3.0f);
    float const speed = std::sqrt(hit.vMotion[0] * hit.vMotion[0] + hit.vMotion[1] * hit.vMotion[1] +
                                  hit.vMotion[2] * hit.vMotion[2]);
    EXPECT_NEAR(speed, 10.0f, 1e-4f) << "0.01 of the mm/s, as for every car";
    // The magnitude is compared, so either sign along the length passes; together with the speed
    // check it leaves nothing for the other two axes.
    EXPECT_NEAR(std::fabs(hit.vMotion[2]), 10.0f, 1e-4f) << "world x is along the turned car's length";
}

TEST_F(LinkedCar, BandOdometerSoundAndSampleFollowTheRecord) {
    record.fOdo = 123456.0f;
    record.fLat = -800.0f;
    record.fHeight = 3.0f;
    record.fSePitch = 0.625f;
    record.vVel = geo::CVector3(3000.0f, 0.0f, 4000.0f);
    record.nAreaId = 17;
    Drive();
    EXPECT_TRUE(car.IsReceived());
    EXPECT_EQ(car.GetOdo(), 123456.0f);
    EXPECT_EQ(car.Band.fOdometer, 123456.0f);
    // The sound position stays in mm, unlike the drawn one.
    EXPECT_EQ(car.GetSound().vPos.x, 1000.0f);
    EXPECT_EQ(car.GetSound().fGain, 1.0f);
    EXPECT_EQ(car.GetSound().fValue, 0.625f);
    vx::SSampleInfo091028 const s = car.GetSampleInfo();
    EXPECT_EQ(s.Odo, 123456.0f);
    EXPECT_EQ(s.fPX, -800.0f);
    EXPECT_EQ(s.H, 3.0f);
    // The length of the velocity: 3000 and 4000 give 5000.
    EXPECT_FLOAT_EQ(s.Speed, 5000.0f);
    EXPECT_EQ(s.nAreaId, 17);
    EXPECT_EQ(s.Id, 0x7fff);
    EXPECT_EQ(s.rot.order, geo::CEuler::ZXY);
    // SetFirst takes the car back to its state before any record, odometer included.
    car.SetFirst();
    EXPECT_FALSE(car.IsReceived());
    EXPECT_EQ(car.GetOdo(), 0.0f);
}

}  // namespace
