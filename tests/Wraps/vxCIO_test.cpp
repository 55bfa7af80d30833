/*
 * Feeds known values to small input and debugging helpers and reads their public fields back. The
 * pedal and gear tests work one step at a time, so the shift lock depends on how many Drive()
 * calls came before. The error printing test uses counters that outlive it, so it resets them at
 * both ends.
 */
#include "Wraps/vxCFloatEdit.h"
#include "Wraps/vxCIO.h"
#include "Wraps/vxCSE.h"
#include "game/clGameInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The index counts gears from 0; -1 means that none is selected.
clGameInput Input(int32_t gear) {
    clGameInput input;
    input.m_gear_index = gear;
    return input;
}

TEST(CIO, MapsSteeringPedalsAndButtons) {
    vx::CIO io;
    io.Reset();
    clGameInput input;
    input.m_steer = 0.5f;
    input.m_accel = 0.6f;
    input.m_brake = 0.63f;
    input.m_nitro_button = true;
    input.m_view_change = false;
    io.Drive(input);
    EXPECT_EQ(io.fSteer, -0.5f);
    EXPECT_TRUE(io.bNitroSw);
    EXPECT_FALSE(io.bViewChange);
    io.MakeLoseness();
    EXPECT_NEAR(io.fAccel, 0.5f, 1e-6f);
    EXPECT_NEAR(io.fBrake, 0.5f, 1e-6f);
}

TEST(CIO, PedalDeadZones) {
    struct Case {
        float accel, brake, accelOut, brakeOut;
    };
    // The rows fit a dead zone with a linear rest: accel 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, brake
    // 0.63 gives (0.63 - 0.26) / 0.74 = 0.5.
    Case const cases[] = {
        {0.2f, 0.26f, 0.0f, 0.0f},
        {0.1f, 0.1f, 0.0f, 0.0f},
        {1.0f, 1.0f, 1.0f, 1.0f},
        {0.6f, 0.63f, 0.5f, 0.5f},
    };
    for (Case const& c : cases) {
        vx::CIOBase io;
        io.fAccel = c.accel;
        io.fBrake = c.brake;
        io.MakeLoseness();
        EXPECT_NEAR(io.fAccel, c.accelOut, 1e-6f) << c.accel;
        EXPECT_NEAR(io.fBrake, c.brakeOut, 1e-6f) << c.brake;
    }
}

TEST(CIO, WithoutAGearTheLastRequestStays) {
    vx::CIO io;
    io.Reset();
    io.Drive(Input(-1));
    EXPECT_EQ(io.nGear, 4);
    io.Drive(Input(1));  // second gear
    EXPECT_EQ(io.nGear, 2);
    io.Drive(Input(-1));
    EXPECT_EQ(io.nGear, 2);
}

TEST(CIO, ABurstOfQuickShiftsLocksTheGearUntilOneIsHeld) {
    vx::CIO io;
    io.Reset();
    for (int i = 0; i < 200; ++i) io.Drive(Input(0));  // a long hold in first gear
    EXPECT_EQ(io.nGear, 1);
    int gear = 0;
    // gear runs 1, 2, 3, 4, 0, 1. The first five are held for ten calls each; the sixth locks on
    // its first call.
    for (int change = 1; change <= 6; ++change) {
        gear = (gear + 1) % 5;
        io.Drive(Input(gear));
        if (change < 6) {
            EXPECT_EQ(io.nGear, gear + 1) << "change " << change;
            for (int i = 0; i < 9; ++i) io.Drive(Input(gear));
        }
    }
    EXPECT_EQ(io.nGear, 0) << "the sixth quick change locks";
    EXPECT_EQ(io.bGearLock, 1);
    // The locking call is itself the first step in this gear, so the count starts at 1 and 50 more
    // calls release it. The bound of 1000 ends the loop should the lock stay.
    int steps = 1;
    while (io.nGear == 0 && steps < 1000) {
        io.Drive(Input(gear));
        ++steps;
    }
    EXPECT_EQ(steps, 51);
    EXPECT_EQ(io.nGear, gear + 1);
    EXPECT_EQ(io.bGearLock, 0);
}

TEST(DebugOutput, InvalidFloatIsExactlyNotANumber) {
    EXPECT_TRUE(vx::CheckInvalidFloat(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(vx::CheckInvalidFloat(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(vx::CheckInvalidFloat(-1.0f));
}

TEST(DebugOutput, ErrorPrintFormatsOnlyBelowItsLimit) {
    vx::ErrResetCnt();
    vx::ErrConfigMaxCnt(2);
    vx::ErrPrint("first %d", 1);
    vx::ErrPrint("second %d", 2);
    // Past the limit a call still counts but leaves the text alone.
    vx::ErrPrint("third %d", 3);
    EXPECT_EQ(vx::ErrCnt(), 3);
    EXPECT_EQ(std::string(vx::ErrText()), "second 2");
    vx::ErrResetCnt();
    vx::ErrConfigMaxCnt(16);
}

TEST(DebugOutput, CheckSumAddsSignedBytes) {
    // Read as signed, 0xFF is -1 and 0x80 is -128, so the sum is -127; unsigned bytes would give
    // 385.
    unsigned char const bytes[] = {0xFF, 0x02, 0x80};
    EXPECT_EQ(vx::GetCheckSum(bytes, 3), -1 + 2 - 128);
    EXPECT_EQ(vx::GetCheckSum(bytes, 0), 0);
    EXPECT_EQ(vx::GetCheckSum(bytes, -4), 0);
}

TEST(FloatEdit, KeepsTheFirst32Registrations) {
    vx::CFloatEdit edit;
    float values[40] = {};
    for (int i = 0; i < 40; ++i) {
        edit.Regist(1, i, &values[i], 0.0f, 1.0f, 0.1f, "value");
    }
    EXPECT_EQ(edit.nRegist, 32);
    // Slot 31 still holds the 32nd pointer, so the last eight calls were dropped and not written
    // over it.
    EXPECT_EQ(edit.aRegist[31].pValue, &values[31]);
    edit.Drive(0);
    edit.Disp(0, 0);
    edit.Disp(0, 0);
    EXPECT_EQ(edit.nDispCount, 2);
    EXPECT_EQ(values[0], 0.0f);
}

}  // namespace
