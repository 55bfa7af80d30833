// What the menu car displays compute without drawing: the mirror matrix below a car's floor, the
// stand tilt by car, the continue car's standing and driving off, and the smoke's fade.
#include "seq/system/clMenuCarDispFrame.h"

#include "seq/continue/cl2DMenuForCarDisp.h"
#include "effects/clCarDisp2.h"
#include "seq/continue/clCarModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the displays' arithmetic by calling their static functions directly and by stepping a car
// model constructed with null, so no window is opened. Matrices are 16 floats with the move in
// elements 12 to 14, and points are multiplied as row vectors. Angles passed to RotationY, the
// stand tilt and the car's yaw are in radians, while the car's pitch is in degrees.
constexpr float PI = 3.14159265f;

TEST(MenuCarDispFrame, TheMirrorLiesTwiceTheCarsMirrorHeightBelowItsOriginWithYFlipped) {
    // Cars 0 and 9, on either side of the 1 to 8 range, both get 3.5, the same height as car 3.
    struct stCase {
        int car;
        float height;
    } const cases[] = {{1, 3.4f}, {2, 3.3f}, {3, 3.5f}, {4, 3.3f}, {5, 3.4f},
                       {6, 3.1f}, {7, 3.1f}, {8, 3.1f}, {0, 3.5f}, {9, 3.5f}};
    clMatrix44f saved = clMenuCarDispFrame::RowProduct(clMenuCarDispFrame::RotationY(0.5f),
                                                       clMenuCarDispFrame::Translation(10.0f, 2.0f, -4.0f));
    for (auto const& c : cases) {
        EXPECT_FLOAT_EQ(c.height, clMenuCarDispFrame::MirrorHeight(c.car)) << "car " << c.car;
        clMatrix44f const mirror = clMenuCarDispFrame::FloorMirror(saved, c.car);
        // For car 1 the origin at height 2 goes to 2 - 2 * 3.4 = -4.8.
        EXPECT_FLOAT_EQ(2.0f - 2.0f * c.height, mirror[13]) << "car " << c.car;
        EXPECT_FLOAT_EQ(saved[12], mirror[12]);
        EXPECT_FLOAT_EQ(saved[14], mirror[14]);
        // Only the Y column (elements 1, 5 and 9) changes sign; X and Z keep the car's turn.
        for (int row = 0; row < 3; ++row) {
            EXPECT_FLOAT_EQ(-saved[row * 4 + 1], mirror[row * 4 + 1]) << "row " << row;
            EXPECT_FLOAT_EQ(saved[row * 4 + 0], mirror[row * 4 + 0]);
            EXPECT_FLOAT_EQ(saved[row * 4 + 2], mirror[row * 4 + 2]);
        }
    }
}

TEST(MenuCarDispFrame, Cars2And4StandNoseDownTheOthersLevel) {
    for (int car = 0; car <= 9; ++car) {
        // The table is in degrees and StandTilt answers in radians: -0.65 degrees for car 2 is
        // about -0.0113.
        float const degrees = car == 2 ? -0.65f : car == 4 ? -1.03f : 0.0f;
        EXPECT_FLOAT_EQ(degrees * PI / 180.0f, clMenuCarDispFrame::StandTilt(car)) << car;
    }
}

TEST(MenuCarDispFrame, RowVectorProductsApplyTheLeftFactorFirst) {
    // A quarter turn about Y (rows (cos, 0, sin), (0, 1, 0), (-sin, 0, cos)), then a move along X:
    // the point (0, 0, 1) goes to (-1, 0, 0), then to (9, 0, 0).
    clMatrix44f const m = clMenuCarDispFrame::RowProduct(clMenuCarDispFrame::RotationY(PI / 2.0f),
                                                         clMenuCarDispFrame::Translation(10.0f, 0.0f, 0.0f));
    // Reading the same 16 floats by columns and multiplying a column vector gives the same point
    // as a row vector times the rows.
    clVector4f const p = TransformColumnMajor(m, clVector4f(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_NEAR(9.0f, p.x, 1e-5f);
    EXPECT_NEAR(0.0f, p.y, 1e-5f);
    EXPECT_NEAR(0.0f, p.z, 1e-5f);
}


TEST(ContinueCarModel, BeforeTheLaunchTheCarStandsWhileItsTyresSpinFaster) {
    nsContinue::clCarModel car(nullptr);
    car.m_spin_step = 0.25f;
    car.m_position = {1.0f, 2.0f, 3.0f};
    for (int frame = 0; frame < 4; ++frame) car.Update();
    // Each update adds the spin step, so four of them give 4 * 0.25 = 1.
    EXPECT_FLOAT_EQ(1.0f, car.m_tire_speed);
    EXPECT_EQ((std::array<float, 3>{1.0f, 2.0f, 3.0f}), car.m_position);
    EXPECT_FLOAT_EQ(0.0f, car.m_pitch);
    EXPECT_FLOAT_EQ(0.25f, car.m_spin_step) << "the spin step grows only after the launch";
    EXPECT_FLOAT_EQ(1.0f, car.m_world[12]) << "the world matrix stands at the position";
    EXPECT_FLOAT_EQ(2.0f, car.m_world[13]);
    EXPECT_FLOAT_EQ(3.0f, car.m_world[14]);
}

TEST(ContinueCarModel, LaunchedItDrivesAlongItsHeadingAcceleratingWithTheNoseRisingTowards3Degrees) {
    nsContinue::clCarModel car(nullptr);
    car.m_yaw = PI / 2.0f;  // heading: cos(yaw - pi/2) = 1 along X
    car.m_speed = 2.0f;
    car.m_acceleration = 1.0f;
    car.m_spin_step = 0.25f;
    car.m_spin_growth = 0.5f;
    car.m_launched = true;
    car.Update();
    // The car moves by the old speed of 2 before the acceleration raises it to 3, so the second
    // update takes it from 2 to 5.
    EXPECT_NEAR(2.0f, car.m_position[0], 1e-5f);
    EXPECT_NEAR(0.0f, car.m_position[2], 1e-5f);
    EXPECT_FLOAT_EQ(3.0f, car.m_speed);
    EXPECT_FLOAT_EQ(0.75f, car.m_spin_step);
    EXPECT_FLOAT_EQ(0.3f, car.m_pitch);
    car.Update();
    EXPECT_NEAR(5.0f, car.m_position[0], 1e-5f);
    // Each update closes a tenth of the gap to 3 degrees: 0.1 * 3 = 0.3 first, then 0.3 + 0.1 *
    // 2.7 = 0.57.
    EXPECT_FLOAT_EQ(0.3f + 0.1f * 2.7f, car.m_pitch);
    for (int frame = 0; frame < 200; ++frame) car.Update();
    EXPECT_NEAR(3.0f, car.m_pitch, 1e-3f);
    // After 202 updates X is 2 + 3 + ... + 203 = 20705, where neighbouring floats lie about 0.002
    // apart, hence the wider tolerance.
    EXPECT_NEAR(car.m_position[0], car.m_world[12], 1e-2f) << "the world matrix follows the position";
}

TEST(ContinueCarModel, TheSmokeFadesInOverTenFramesHoldsToFrame25AndFadesOutIn36Draws) {
    float alpha = 0.0f;
    for (int frame = 0; frame <= 10; ++frame) alpha = nsContinue::cl2DMenuForCarDisp::NextSmokeAlpha(alpha, frame);
    EXPECT_FLOAT_EQ(1.0f, alpha);
    for (int frame = 11; frame <= 25; ++frame) {
        EXPECT_FLOAT_EQ(1.0f, nsContinue::cl2DMenuForCarDisp::NextSmokeAlpha(alpha, frame)) << frame;
    }
    int draws = 0;
    // Each result is fed into the next call, and the call that reaches 0 is counted too, so the 36
    // draws are frames 26 to 61.
    for (int frame = 26; alpha > 0.0f; ++frame, ++draws) alpha = nsContinue::cl2DMenuForCarDisp::NextSmokeAlpha(alpha, frame);
    EXPECT_EQ(36, draws);
}

}  // namespace
