// The award display's car on its own: the depth stroke of a move, the heading kept within half a
// turn of the kind's heading, the tilt by car id, the world matrix and the drive-off.
#include "seq/dress_up_parts/clCarMenu.h"

#include "seq/system/clMenuCarDispFrame.h"

#include "support/BareCarDisp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using nsDressUpParts::clCarMenu;

constexpr float PI = 3.14159265f;
constexpr float DEGREE = PI / 180.0f;

// A car display of a given car id that remembers the tyre speeds it was given.
class clTyreCarDisp : public clBareCarDisp {
public:
    explicit clTyreCarDisp(int car) { m_param.SetCarId(car); }
    clCarConstructParam const& GetParam() const override { return m_param; }
    void SetTireSpeedRotate(emTireID tire, float speed) override { m_speeds[tire] = speed; }
    void SetMatrix(clMatrix44f const& matrix) override { m_set = matrix; }

    clCarConstructParam m_param;
    float m_speeds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    clMatrix44f m_set = clMatrix44f::Identity();
};

// The car takes over the display through the unique_ptr. Tests that need the recorded values cast
// car->Car() back to clTyreCarDisp, and that pointer is valid only as long as the car lives. The
// index is also the slot the car starts in.
std::unique_ptr<clCarMenu> MakeCar(int index, enGetPartsType kind, stDressUpCarParam const& param = drsup_car_param,
                                   int carId = 1) {
    return std::make_unique<clCarMenu>(index, std::make_unique<clTyreCarDisp>(carId), kind, param);
}

TEST(DressUpCar, StartsInItsOwnPlaceWithTheAwardedCarInFrontAndTheOthersBehind) {
    for (int index = 0; index < 3; ++index) {
        auto const car = MakeCar(index, GET_PARTS_WING);
        EXPECT_EQ(index, car->m_slot);
        EXPECT_FLOAT_EQ(index == 1 ? 35.0f : -10.0f, car->m_position[2]) << index;
        EXPECT_FLOAT_EQ(drsup_car_param.display_yaw[GET_PARTS_WING], car->m_yaw);
        EXPECT_TRUE(car->m_highlighted);
    }
}

TEST(DressUpCar, OnlyVinylAndAeroAwardsTurnTheCentreCar) {
    stDressUpCarParam param;
    param.turn_speed = 0.02f;
    for (enGetPartsType const kind : {GET_PARTS_WHEEL, GET_PARTS_VINYL, GET_PARTS_AERO, GET_PARTS_BONNET,
                                      GET_PARTS_FIN, GET_PARTS_WING}) {
        auto const car = MakeCar(1, kind, param);
        float const before = car->m_yaw;
        car->Update();
        bool const turns = kind == GET_PARTS_VINYL || kind == GET_PARTS_AERO;
        EXPECT_FLOAT_EQ(before + (turns ? 0.02f : 0.0f), car->m_yaw) << kind;
    }
}

// The depth after each update of a stroke, from a move with depth counter 0.
std::vector<float> Stroke(clCarMenu& car, float target, int updates) {
    // Does by hand what a move does to a car: a new target and the counter back at 0. The first
    // entry is taken after the first update, so depths[19] is the depth after the twentieth.
    car.m_depth_target = target;
    car.m_depth_counter = 0;
    std::vector<float> depths;
    for (int i = 0; i < updates; ++i) {
        car.Update();
        depths.push_back(car.m_position[2]);
    }
    return depths;
}

TEST(DressUpCar, AMoveRunsASineShapedStrokeThatStaysWithinTheDepthBounds) {
    struct stCase {
        int slot;
        float from;
        float target;
        float after_first_step;  // the second update (the first does not move)
        float after_stroke;
    };
    // Into the centre the stroke rises by 0.125 x 45 while the counter is below 3, then by 45/14;
    // out of it, it sinks by the factors of the slot it went to.
    for (stCase const c : {stCase{1, -10.0f, 45.0f, -9.11998f, 31.96344f},
                           stCase{0, 35.0f, -45.0f, 34.76532f, -6.73444f},
                           stCase{2, 35.0f, -45.0f, 34.76532f, -5.66950f},
                           stCase{0, -10.0f, -45.0f, -10.0f, -10.0f}}) {
        auto const car = MakeCar(c.slot, GET_PARTS_WHEEL);
        // The start depth is set by hand because a new car in slot 0 or 2 stands at -10, while
        // here it is to come from the centre at 35. The fourth case starts at the rear bound with
        // a backward target and must not move at all.
        car->m_position[2] = c.from;
        std::vector<float> const depths = Stroke(*car, c.target, 25);
        EXPECT_FLOAT_EQ(c.from, depths[0]) << "the sine factor is 0 right after the move; slot " << c.slot;
        // The factor is the sine of counter / 20 of a half turn. Counter 1 gives about 0.156, so a
        // car going into the centre rises by 5.625 x 0.156, about 0.88, from -10 to -9.12, and a
        // car leaving it sinks by about 0.23.
        EXPECT_NEAR(c.after_first_step, depths[1], 1e-4f) << c.slot;
        EXPECT_NEAR(c.after_stroke, depths[19], 1e-3f) << c.slot;
        EXPECT_NEAR(depths[19], depths[24], 1e-4f) << "the counter stops at 20, where the sine is 0";
        EXPECT_EQ(20, car->m_depth_counter);
        for (std::size_t i = 1; i < depths.size(); ++i) {
            if (c.target > 0.0f) {
                EXPECT_GE(depths[i], depths[i - 1]) << c.slot << " update " << i;
            } else {
                EXPECT_LE(depths[i], depths[i - 1]) << c.slot << " update " << i;
            }
        }
        // A second stroke in the same direction ends at the bound and not past it.
        std::vector<float> const again = Stroke(*car, c.target, 20);
        // Another rise of about 42 from 31.96 would end near 74, so the 35 here can only come from
        // the bound.
        EXPECT_FLOAT_EQ(c.target > 0.0f ? 35.0f : -10.0f, again.back()) << c.slot;
    }
}

TEST(DressUpCar, TheHeadingStaysWithinHalfATurnOfTheKindsHeading) {
    struct stCase {
        float display_degrees;
        float yaw;
        float turn;  // of the centre car per update
        float expected;
    };
    for (stCase const c : {stCase{25.0f, 3.5f, 0.1f, 3.6f - 2.0f * PI}, stCase{25.0f, 3.5f, 0.0f, 3.5f},
                           stCase{20.0f, 3.5f, 0.0f, 3.5f - 2.0f * PI}, stCase{25.0f, -2.8f, -0.1f, -2.9f + 2.0f * PI}}) {
        stDressUpCarParam param;
        // The limits lie half a turn to either side of the kind's heading, for 25 degrees at
        // -2.705 and 3.578. The turn comes first: 3.5 + 0.1 = 3.6 is past the limit and loses a
        // full turn, giving -2.683, while 3.5 alone stays. For 20 degrees the upper limit is
        // 3.491, so 3.5 wraps without turning.
        param.display_yaw[GET_PARTS_VINYL] = c.display_degrees * DEGREE;
        param.turn_speed = c.turn;
        auto const car = MakeCar(1, GET_PARTS_VINYL, param);
        car->m_yaw = c.yaw;
        car->Update();
        EXPECT_NEAR(c.expected, car->m_yaw, 1e-5f) << c.display_degrees << " " << c.yaw << " " << c.turn;
    }
}

TEST(DressUpCar, CarsOutsideTheCentreAndKeptCarsTurnToTheKindsHeading) {
    for (bool const decided : {false, true}) {
        for (int const slot : {0, 1, 2}) {
            stDressUpCarParam param;
            param.turn_speed = 0.05f;
            auto const car = MakeCar(slot, GET_PARTS_AERO, param);
            car->m_decided = decided;
            car->m_yaw = 1.0f;
            float const display = param.display_yaw[GET_PARTS_AERO];
            car->Update();
            float const turned = 1.0f + 0.13f * (display - 1.0f);
            // One easing covers 0.13 of the remaining way to the kind's heading. A car outside the
            // centre eases once and a decided car once more, so a decided side car does it twice:
            // towards a heading of 0, 1.0 would become 0.87 and then 0.7569. Only the undecided
            // centre car adds the turn speed instead, giving 1.05.
            float const expected = slot == 1 ? (decided ? turned : 1.05f)
                                             : (decided ? turned + 0.13f * (display - turned) : turned);
            EXPECT_NEAR(expected, car->m_yaw, 1e-6f) << decided << " " << slot;
            if (decided) {
                EXPECT_FLOAT_EQ(0.0f, car->m_depth_target);
            }
        }
    }
}

TEST(DressUpCar, TheTiltFollowsTheCarIdOnEveryUpdate) {
    for (auto const& c : std::vector<std::pair<int, float>>{{1, 0.0f}, {2, -0.65f}, {3, 0.0f}, {4, -1.03f}, {8, 0.0f}}) {
        auto const car = MakeCar(0, GET_PARTS_WHEEL, drsup_car_param, c.first);
        car->m_tilt = 0.5f;
        car->Update();
        EXPECT_NEAR(c.second * DEGREE, car->m_tilt, 1e-7f) << c.first;
    }
}

TEST(DressUpCar, TheWorldMatrixTurnsThenMovesWithTheFlyInOffsets) {
    stDressUpCarParam param;
    // With the kind's heading at 0 the whole quarter turn comes from the fly-in. Position and
    // offsets add up per axis to 1 + 4, 2 + 5 and 3 + 6; if the move came before the turn, the
    // turn would swing these sums into other axes.
    param.display_yaw[GET_PARTS_WHEEL] = 0.0f;
    auto const car = MakeCar(1, GET_PARTS_WHEEL, param);
    auto* const display = static_cast<clTyreCarDisp*>(car->Car());
    car->m_position = {1.0f, 2.0f, 3.0f};
    car->m_fly_in = {4.0f, 5.0f, 6.0f, 30.0f, 90.0f, 30.0f};  // only the second angle turns the car
    car->Update();
    clMatrix44f const& w = car->m_world;
    EXPECT_NEAR(5.0f, w[12], 1e-5f);
    EXPECT_NEAR(7.0f, w[13], 1e-5f);
    EXPECT_NEAR(9.0f, w[14], 1e-5f);
    // The car's X axis (row 0) turned a quarter about Y, no roll from the other angles.
    EXPECT_NEAR(0.0f, w[0], 1e-6f);
    EXPECT_NEAR(0.0f, w[1], 1e-6f);
    EXPECT_NEAR(1.0f, w[2], 1e-6f);
    EXPECT_NEAR(1.0f, w[5], 1e-6f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(w[i], display->m_set[i]) << "the car display gets the world matrix";
    }
}

TEST(DressUpCar, TheDriveOffSpinsTheTyresUpToTheLimitAndBacksThenRushesAlongTheHeading) {
    auto const car = MakeCar(1, GET_PARTS_WHEEL);
    auto* const display = static_cast<clTyreCarDisp*>(car->Car());
    std::vector<float> steps;
    std::vector<float> speeds;
    std::vector<float> depths;
    float tyre = 0.0f;
    for (int i = 0; i < 40; ++i) {
        float const stepBefore = car->m_spin_step;
        car->LaunchCar();
        EXPECT_FLOAT_EQ(tyre, display->m_speeds[3]) << "the tyres get the speed before the call";
        tyre += stepBefore;
        EXPECT_NEAR(tyre, car->m_tire_speed, 1e-4f);
        steps.push_back(car->m_spin_step);
        speeds.push_back(car->m_launch_speed);
        depths.push_back(car->m_position[2]);
    }
    EXPECT_FLOAT_EQ(-0.1f, steps[0]);
    EXPECT_NEAR(-0.108f, steps[1], 1e-6f);
    EXPECT_NEAR(-0.116f, steps[2], 1e-6f);
    // After the first call's -0.1 each call takes off another 0.008, so the remaining 0.2 needs 25
    // calls and index 25 is the first at the limit.
    EXPECT_FLOAT_EQ(-0.3f, steps[25]);
    EXPECT_FLOAT_EQ(-0.3f, steps.back()) << "held at the limit";
    // The launch speed starts at 0.5 and falls by 0.425 in each of these two calls.
    EXPECT_NEAR(0.075f, speeds[0], 1e-6f);
    EXPECT_NEAR(-0.35f, speeds[1], 1e-6f);
    // Row 2 of the bare display's matrix is (0, 0, 1): first a little back, then ever faster on.
    EXPECT_NEAR(35.0f - 0.5f, depths[0], 1e-5f);
    // The car moves by the launch speed from before the call: 0.5 back in the first, 0.075 more in
    // the second. The third uses -0.35, which turns the way forward.
    EXPECT_NEAR(35.0f - 0.575f, depths[1], 1e-5f);
    EXPECT_GT(depths[2], depths[1]);
    EXPECT_GT(depths[3] - depths[2], depths[2] - depths[1]);
    // Each call closes a tenth of the gap to 3 degrees. After 40 calls that is 3 x (1 - 0.9^40),
    // about 2.956, so the limit is approached but not reached.
    EXPECT_LT(car->m_pitch, 3.0f);
    EXPECT_GT(car->m_pitch, 2.9f) << "the nose rises towards 3 degrees";
}

TEST(DressUpCar, TheDriveOffDoesNothingOutsideTheCentre) {
    for (int const slot : {0, 2, 3, -1}) {
        auto const car = MakeCar(0, GET_PARTS_WHEEL);
        // The slot is overwritten after the car is built, so the depth is still the -10 of slot 0,
        // even for 3 and -1, which are no places at all. The values below are those of a car that
        // has not launched.
        car->m_slot = slot;
        car->LaunchCar();
        EXPECT_FLOAT_EQ(-0.03f, car->m_spin_step) << slot;
        EXPECT_FLOAT_EQ(0.0f, car->m_tire_speed) << slot;
        EXPECT_FLOAT_EQ(0.5f, car->m_launch_speed) << slot;
        EXPECT_FLOAT_EQ(-10.0f, car->m_position[2]) << slot;
        EXPECT_FLOAT_EQ(0.0f, car->m_pitch) << slot;
    }
}

TEST(DressUpCar, TheFirstDriveOffPitchIsATenthOfTheWayToThreeDegrees) {
    auto const car = MakeCar(1, GET_PARTS_WHEEL);
    car->LaunchCar();
    EXPECT_NEAR(0.3f, car->m_pitch, 1e-6f);
    // The expected angle is the sine of the pitch, used as radians. At 0.3 degrees the sine and
    // the angle are both about 0.005236 and differ by some 2e-8, far below the tolerance.
    float const angle = std::sin(0.3f * DEGREE);
    EXPECT_NEAR(std::cos(angle), car->m_pitch_matrix[5], 1e-6f);
    EXPECT_NEAR(std::sin(angle), car->m_pitch_matrix[9], 1e-6f);
}

}  // namespace
