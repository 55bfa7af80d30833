// The race input read through the input devices, fed by the scripted SDL backend of the
// input-device tests: the joypad's stick steers, its scripted buttons play the pedals, the
// paddles, the H shifter and the view-change and nitro buttons.
#include "game/clGameInput.h"

#include "common/clConfig.h"
#include "game/clGame.h"
#include "system/FakeInputBackend.h"
#include "system/clInputDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ID = clInputDevice;

// These masks share the joypad's button word with the shifter switches 0x1000 to 0x8000, so a test
// can hold both by OR-ing them.
constexpr int UP = clGameInput::BUTTON_SHIFT_UP;
constexpr int DOWN = clGameInput::BUTTON_SHIFT_DOWN;

class GameInput : public ::testing::Test {
protected:
    void SetUp() override {
        new clConfig();
        m_backend.sticks.push_back({true, {0, 0}, 16, false});
        m_devices = clInputDevice::create();
        m_devices->addDevice(ID::DEVICE_JOYPAD);
    }
    void TearDown() override {
        clGame::destroyInstance();
        clInputDevice::destroyInstance();
        clConfig::destroyInstance();
    }

    // One frame with exactly `bits` held on the joypad.
    void Frame(int bits) {
        m_devices->setScriptedButtons(ID::DEVICE_JOYPAD, bits);
        // The devices are read before the race input, which takes its values from them; the other
        // way round it would see the previous frame's buttons.
        m_devices->update();
        m_input.update();
    }
    // A press and a release of `bits`, `times` over.
    void Press(int bits, int times = 1) {
        // A paddle steps only on its press, so the empty frame is what makes the next press count:
        // without it three presses would be one.
        for (int i = 0; i < times; ++i) {
            Frame(bits);
            Frame(0);
        }
    }

    FakeInputBackend m_backend;
    clInputDevice* m_devices = nullptr;
    clGameInput m_input;
};

// The index is the gear less one, so neutral is gear 0 with index -1.
TEST_F(GameInput, StartsInNeutralWithNothingPressed) {
    clGameInput const fresh;
    EXPECT_EQ(fresh.m_gear, 0);
    EXPECT_EQ(fresh.m_gear_index, -1);
    EXPECT_FALSE(fresh.m_sequential);
    EXPECT_FALSE(fresh.m_view_change);
    EXPECT_FALSE(fresh.m_nitro_button);
    EXPECT_EQ(fresh.m_steer, 0.0f);
}

TEST_F(GameInput, SteeringAndPedalsAreTheDevicesValues) {
    // The joypad as it reads itself: its stick steers, its buttons 1 and 0 are the pedals.
    m_backend.sticks[0].axes[0] = 16384;
    // Events are pushed to the backend here instead of scripted bits, so the values pass through
    // the joypad's own reading of its buttons.
    m_backend.pushJoyButton(0, 1, true);
    m_backend.pushJoyButton(0, 0, true);
    m_devices->update();
    m_input.update();
    // 16384 is about half of a signed 16-bit axis, so roughly 0.5 is expected; this check accepts
    // anything above 0.4, while the next one demands the device's own value unchanged.
    EXPECT_GT(m_input.m_steer, 0.4f);
    EXPECT_EQ(m_input.m_steer, m_devices->getHandle());
    EXPECT_EQ(m_input.m_accel, 1.0f);
    EXPECT_EQ(m_input.m_brake, 1.0f);
    m_backend.sticks[0].axes[0] = 0;
    m_backend.pushJoyButton(0, 1, false);
    m_backend.pushJoyButton(0, 0, false);
    m_devices->update();
    m_input.update();
    EXPECT_EQ(m_input.m_steer, 0.0f);
    EXPECT_EQ(m_input.m_accel, 0.0f);
    EXPECT_EQ(m_input.m_brake, 0.0f);
}

// Three steps up give gear 3; five more would give 8 but stop at 4, so four steps down are enough
// to reach neutral.
TEST_F(GameInput, PaddlesStepTheGearBetweenNeutralAndFourth) {
    Press(UP, 3);
    EXPECT_TRUE(m_input.m_sequential);
    EXPECT_EQ(m_input.m_gear, 3);
    EXPECT_EQ(m_input.m_gear_index, 2);
    Press(UP, 5);
    EXPECT_EQ(m_input.m_gear, 4);
    EXPECT_EQ(m_input.m_gear_index, 3);
    Press(DOWN, 4);
    EXPECT_EQ(m_input.m_gear, 0);
    EXPECT_EQ(m_input.m_gear_index, -1);
    Press(DOWN);
    EXPECT_EQ(m_input.m_gear, 0) << "a shift down from neutral stays in neutral";
    EXPECT_EQ(m_input.m_gear_index, -1);
}

TEST_F(GameInput, AHeldPaddleStepsOnlyOnItsPress) {
    for (int i = 0; i < 40; ++i) Frame(UP);
    EXPECT_EQ(m_input.m_gear_index, 0);
}

TEST_F(GameInput, TheShifterSwitchesGiveTheirGear) {
    struct Case {
        int held;
        int gear;
        int index;
    };
    // Exactly one switch gives a gear; none, or two or more, give neutral. The cases follow each
    // other without a release, so the gear comes from the switches held now, not from a press.
    Case const cases[] = {
        {0x1000, 1, 0},        {0x2000, 2, 1},          {0x4000, 3, 2}, {0x8000, 4, 3},
        {0x1000 | 0x2000, 0, -1}, {0x2000 | 0x4000 | 0x8000, 0, -1}, {0xF000, 0, -1}, {0, 0, -1},
    };
    for (Case const& c : cases) {
        Frame(c.held);
        EXPECT_FALSE(m_input.m_sequential) << std::hex << c.held;
        EXPECT_EQ(m_input.m_gear, c.gear) << std::hex << c.held;
        EXPECT_EQ(m_input.m_gear_index, c.index) << std::hex << c.held;
    }
}

TEST_F(GameInput, APaddleAndAShifterSwitchInOneFrameLeaveTheShifterInCharge) {
    Press(UP, 2);
    ASSERT_TRUE(m_input.m_sequential);
    // The paddles had reached gear 2. The switch 0x8000 makes it 4 and not 3, so the paddle's
    // press in the same frame has no effect on the gear.
    Frame(UP | 0x8000);
    EXPECT_FALSE(m_input.m_sequential);
    EXPECT_EQ(m_input.m_gear, 4);
    Frame(0);
    EXPECT_FALSE(m_input.m_sequential) << "the mode stays until a paddle alone is held";
    EXPECT_EQ(m_input.m_gear_index, -1) << "the shifter follows the switches: none held is neutral";
    Press(DOWN);
    EXPECT_TRUE(m_input.m_sequential);
}

TEST_F(GameInput, ViewChangeAndNitroAreTheirPressesAndTheGoalDropsTheViewChange) {
    struct Case {
        char const* what;
        bool goal;
        int held;
        bool view;
        bool nitro;
    };
    Case const cases[] = {
        {"view change before the goal", false, ID::BUTTON_VIEW_CHANGE, true, false},
        {"nitro before the goal", false, ID::BUTTON_NITROUS, false, true},
        {"view change after the goal", true, ID::BUTTON_VIEW_CHANGE, false, false},
        {"nitro after the goal", true, ID::BUTTON_NITROUS, false, true},
        {"both after the goal", true, ID::BUTTON_VIEW_CHANGE | ID::BUTTON_NITROUS, false, true},
    };
    // The other tests here update the input with no clGame made, so the input must also work
    // without one; this test needs the object to set its finish flag.
    new clGame();
    for (Case const& c : cases) {
        clGame::getInstance()->m_finish = c.goal;
        Frame(c.held);
        EXPECT_EQ(m_input.m_view_change, c.view) << c.what;
        EXPECT_EQ(m_input.m_nitro_button, c.nitro) << c.what;
        Frame(c.held);
        EXPECT_FALSE(m_input.m_view_change) << c.what << ": only the frame of the press";
        EXPECT_FALSE(m_input.m_nitro_button) << c.what << ": only the frame of the press";
        // The release lets the next case begin with a fresh press: nitro is held in the fourth
        // case and again in the fifth.
        Frame(0);
    }
}

}  // namespace
