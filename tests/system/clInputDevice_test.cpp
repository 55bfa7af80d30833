// The input aggregator and its devices, fed by a scripted SDL backend and by node 1's record of
// the public I/O block.

#include "system/clInputDevice.h"

#include "FakeInputBackend.h"
#include "common/clConfig.h"
#include "system/clInputDeviceJamma.h"
#include "system/clInputDeviceJoypad.h"
#include "system/clInputDeviceKey.h"
#include "system/clInputDeviceMouse.h"
#include "system/clInputDevicePinKey.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ID = clInputDevice;

// At these three raw values the wheel reads 0 and both pedals read 0. Tests that set nothing else
// on the axes use them, so that no steering or pedal bit appears.
constexpr std::uint16_t STEERING_CENTRE = 28600;
constexpr std::uint16_t ACCEL_REST = 5900;
constexpr std::uint16_t BRAKE_REST = 29000;

// Runs the input devices without hardware: the SDL side is the fake backend, the board side is
// node 1's record, written directly by Board. Settings stay in force from update to update until a
// test changes them.
class InputDevice : public ::testing::Test {
protected:
    void SetUp() override {
        config = new clConfig();
        config->STR_STEERING_MARGIN = 0.1f;
        config->STR_ACCEL_MARGIN = 0.1f;
        config->STR_BRAKE_DIGITAL = false;
        input = clInputDevice::create();
        Board(0, 0, STEERING_CENTRE, ACCEL_REST, BRAKE_REST);
    }
    void TearDown() override {
        clInputDevice::destroyInstance();
        clConfig::destroyInstance();
        // These flags are static and outlive the singletons, so they are reset for the next test.
        clSystemQ7::sm_jamma_flag = false;
        clSystemQ7::sm_init_flag = false;
        clSystemQ7::setError(false);
        Board(0, 0, 0, 0, 0);
    }

    // The I/O board in use and initialised, as board support leaves it after start-up.
    void AddBoard() {
        // The in-use flag is set before the device is added: without it the device stays disabled,
        // as a test below shows.
        clSystemQ7::sm_jamma_flag = true;
        clSystemQ7::sm_init_flag = true;
        input->addDevice(ID::DEVICE_IO_BOARD);
    }
    // Overwrites the whole of what the tests use of the record: the switch word, the system byte
    // and analogue channels 0 to 2. The values stay until the next call, so a switch remains held
    // over many updates.
    static void Board(std::uint16_t sw, std::uint8_t system, std::uint16_t steering, std::uint16_t accel,
                      std::uint16_t brake) {
        q7jvio[1].sw[0][0] = sw;
        q7jvio[1].testsw = system;
        q7jvio[1].analogue_in[0] = steering;
        q7jvio[1].analogue_in[1] = accel;
        q7jvio[1].analogue_in[2] = brake;
    }
    // The joypad on a stick with two axes.
    clInputDeviceJoypad* AddJoypad() {
        // The fields are whether the stick opens, its axes, its number of buttons and whether it
        // is open now.
        backend.sticks.push_back({true, {0, 0}, 16, false});
        input->addDevice(ID::DEVICE_JOYPAD);
        return input->getJoypad();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            input->update();
        }
    }

    // A member, so it exists before SetUp creates the input and is destroyed after TearDown has
    // closed the devices that use it.
    FakeInputBackend backend;
    clConfig* config = nullptr;
    clInputDevice* input = nullptr;
};

TEST_F(InputDevice, OnlyAddedDevicesAreRead) {
    // Scripted before the device is added: the first update must ignore it, and once the device is
    // there the same word counts without being set again.
    input->setScriptedButtons(ID::DEVICE_JOYPAD, 0x10);
    input->update();
    EXPECT_FALSE(input->getButton(0x10, ID::DEVICE_ALL));
    input->addDevice(ID::DEVICE_JOYPAD);
    input->update();
    EXPECT_TRUE(input->getButton(0x10, ID::DEVICE_JOYPAD));
    EXPECT_FALSE(input->getButton(0x10, ID::DEVICE_IO_BOARD));
}

TEST_F(InputDevice, ATriggerIsOnlyTheFirstFrameOfAPress) {
    // Added without AddBoard: scripted buttons work on this device even with the board not in use.
    input->addDevice(ID::DEVICE_IO_BOARD);
    input->setScriptedButtons(ID::DEVICE_IO_BOARD, ID::BUTTON_TEST);
    input->update();
    EXPECT_TRUE(input->getTrigger(ID::BUTTON_TEST, ID::DEVICE_IO_BOARD));
    // The scripted word is unchanged, so the button goes from pressed to held.
    input->update();
    EXPECT_FALSE(input->getTrigger(ID::BUTTON_TEST, ID::DEVICE_IO_BOARD));
    EXPECT_TRUE(input->getButton(ID::BUTTON_TEST, ID::DEVICE_IO_BOARD));
}

TEST_F(InputDevice, AJoypadResetForgetsTheHeldButtonsOnce) {
    input->addDevice(ID::DEVICE_JOYPAD);
    input->setScriptedButtons(ID::DEVICE_JOYPAD, 0x4);
    input->update();
    input->setJoypadReset(true);
    // The scripted word still holds 0x4, yet this update reports the button as up and clears the
    // request, so the reset acts once.
    input->update();
    EXPECT_FALSE(input->getButton(0x4, ID::DEVICE_JOYPAD));
    EXPECT_FALSE(input->isJoypadReset());
}

TEST_F(InputDevice, AJoypadResetReleasesButtonsHeldByEvents) {
    AddJoypad();
    backend.pushJoyButton(0, 2, true);
    input->update();
    EXPECT_TRUE(input->getButton(ID::BUTTON_VIEW_CHANGE, ID::DEVICE_JOYPAD));
    input->setJoypadReset(true);
    // No release event was pushed, so the press has to be dropped from the state the joypad
    // gathers from events.
    input->update();
    EXPECT_FALSE(input->getButton(ID::BUTTON_VIEW_CHANGE, ID::DEVICE_ALL));
    EXPECT_EQ(input->getJoypad()->getEventButton(), 0u);
}

TEST_F(InputDevice, AHeldButtonRepeatsThirtyFramesAfterItsPressThenEveryEight) {
    AddBoard();
    Board(clInputDeviceJamma::SW_ENTER, 0, STEERING_CENTRE, ACCEL_REST, BRAKE_REST);
    std::vector<int> triggers;
    std::vector<int> repeats;
    // Sixty frames cover the press at 0, the first repeat at 30 and then 38, 46 and 54; the next
    // would be at 62.
    for (int frame = 0; frame < 60; ++frame) {
        input->update();
        EXPECT_TRUE(input->getButton(ID::BUTTON_ENTER, ID::DEVICE_IO_BOARD));
        if (input->getTrigger(ID::BUTTON_ENTER, ID::DEVICE_ALL)) {
            triggers.push_back(frame);
        }
        if (input->getRepeat(ID::BUTTON_ENTER, ID::DEVICE_ALL)) {
            repeats.push_back(frame);
        }
    }
    EXPECT_EQ(triggers, std::vector<int>({0}));
    EXPECT_EQ(repeats, std::vector<int>({0, 30, 38, 46, 54}));

    // One update with the switch open is enough for the next press to trigger again.
    Board(0, 0, STEERING_CENTRE, ACCEL_REST, BRAKE_REST);
    input->update();
    EXPECT_FALSE(input->getButton(ID::BUTTON_ENTER, ID::DEVICE_ALL));
    Board(clInputDeviceJamma::SW_ENTER, 0, STEERING_CENTRE, ACCEL_REST, BRAKE_REST);
    input->update();
    EXPECT_TRUE(input->getTrigger(ID::BUTTON_ENTER, ID::DEVICE_ALL)) << "a new press after the release";
}

TEST_F(InputDevice, TheBoardsSwitchesGiveTheirButtonBits) {
    AddBoard();
    struct Case {
        std::uint16_t sw;
        std::uint8_t system;
        std::uint32_t button;
    };
    // The last row sets switch bits 0x8000, 0x0100 and 0x0001 and the system bits other than 0x80:
    // none of them may give a button.
    Case const cases[] = {
        {0x0010, 0, ID::BUTTON_SHIFT_1},     {0x0008, 0, ID::BUTTON_SHIFT_2},
        {0x0004, 0, ID::BUTTON_SHIFT_3},     {0x0002, 0, ID::BUTTON_SHIFT_4},
        {0x0200, 0, ID::BUTTON_ENTER},       {0x4000, 0, ID::BUTTON_SERVICE},
        {0x2000, 0, ID::BUTTON_SELECT_UP},   {0x1000, 0, ID::BUTTON_SELECT_DOWN},
        {0x0020, 0, ID::BUTTON_VIEW_CHANGE}, {0x0040, 0, ID::BUTTON_NITROUS},
        {0, 0x80, ID::BUTTON_TEST},          {0x0080, 0, 0},  // the brake switch is not a button
        {0x8101, 0x7F, 0},
    };
    for (Case const& c : cases) {
        Board(c.sw, c.system, STEERING_CENTRE, ACCEL_REST, BRAKE_REST);
        input->update();
        // The whole word is compared, so an extra bit fails as well as a missing one. The axes
        // rest, which keeps steering and pedal bits out.
        EXPECT_EQ(input->getButtonRaw(ID::DEVICE_IO_BOARD), c.button) << std::hex << c.sw << " " << int(c.system);
    }
}

TEST_F(InputDevice, SteeringIsCalibratedWithItsMargin) {
    AddBoard();
    struct Case {
        std::uint16_t raw;
        float handle;
        std::uint32_t bits;
    };
    // Full right is (55000 - 28600) x 0.9 = 23760 above the centre, full left (28600 - 4000) x 0.9
    // = 22140 below it. The steering bit needs more than 0.6: 14256 / 23760 is exactly 0.6 and
    // gives none, one count more does.
    Case const cases[] = {
        {28600, 0.0f, 0},
        {4000, -1.0f, ID::BUTTON_STEER_LEFT},  // about -1.11 before the clamp
        {0, -1.0f, ID::BUTTON_STEER_LEFT},
        {52360, 1.0f, ID::BUTTON_STEER_RIGHT},  // 90 % of the right travel
        {65535, 1.0f, ID::BUTTON_STEER_RIGHT},
        {40480, 0.5f, 0},                        // half of 23760
        {28600 + 14256, 0.6f, 0},                // exactly 0.6 is not yet a steering bit
        {28600 + 14257, 14257.0f / 23760.0f, ID::BUTTON_STEER_RIGHT},
        {28600 - 11070, -0.5f, 0},               // half of (28600 - 4000) x 0.9
    };
    for (Case const& c : cases) {
        Board(0, 0, c.raw, ACCEL_REST, BRAKE_REST);
        input->update();
        EXPECT_NEAR(input->getHandle(), c.handle, 1e-4f) << c.raw;
        EXPECT_EQ(input->getButtonRaw(ID::DEVICE_IO_BOARD), c.bits) << c.raw;
    }
}

TEST_F(InputDevice, TheAcceleratorIsCalibratedWithItsMarginAndNeverExceedsOne) {
    AddBoard();
    // The travel less its 10 % margin: 54100 x 0.9 = 48690, so full is reached near 54590. The end
    // stop is cut to a whole number before the rest value is taken off.
    float const span = static_cast<float>(static_cast<int>(5900.0f + 54100.0f * (1.0f - 0.1f)) - 5900);
    struct Case {
        std::uint16_t raw;
        float accel;
    };
    // Below rest the value is held at 0 and past the shortened travel at 1; 5901 is the smallest
    // raw value that counts.
    Case const cases[] = {
        {0, 0.0f}, {5900, 0.0f}, {5901, 1.0f / span}, {static_cast<std::uint16_t>(5900 + span / 2), 0.5f},
        {54590, 1.0f}, {60000, 1.0f}, {65535, 1.0f},
    };
    for (Case const& c : cases) {
        Board(0, 0, STEERING_CENTRE, c.raw, BRAKE_REST);
        input->update();
        EXPECT_NEAR(input->getAccel(), c.accel, 1e-4f) << c.raw;
        // The bit needs strictly more than 0.6, so at half travel it is still off.
        EXPECT_EQ(input->getButton(ID::BUTTON_ACCEL, ID::DEVICE_IO_BOARD), c.accel > 0.6f) << c.raw;
    }
}

TEST_F(InputDevice, AnAcceleratorWithoutTravelCountsItsSpanAsOne) {
    // The end stop now equals the rest value. The span of zero is taken as one, which avoids a
    // division by zero and makes 5901 give 1 / 1 = 1.0.
    clInputDevice::setJammaAccelMax(5900);
    AddBoard();
    Board(0, 0, STEERING_CENTRE, 5900, BRAKE_REST);
    input->update();
    EXPECT_EQ(input->getAccel(), 0.0f);
    Board(0, 0, STEERING_CENTRE, 5901, BRAKE_REST);
    input->update();
    EXPECT_EQ(input->getAccel(), 1.0f);
    // The calibration is static and TearDown does not reset it, so the test has to put it back
    // itself.
    clInputDevice::setJammaAccelMax(60000);
}

TEST_F(InputDevice, TheAnalogBrakeRunsFromItsRestValueOverItsTravel) {
    AddBoard();
    struct Case {
        std::uint16_t raw;
        float brake;
    };
    // The travel is 20480 from the rest value, so 10240 gives 0.5; values below rest give 0 and
    // those past the end 1.
    Case const cases[] = {{0, 0.0f}, {29000, 0.0f}, {29000 + 10240, 0.5f}, {29000 + 20480, 1.0f}, {65535, 1.0f}};
    for (Case const& c : cases) {
        // 0x0080 is the brake switch, closed in each case to show that it has no say while the
        // brake is analog.
        Board(0x0080, 0, STEERING_CENTRE, ACCEL_REST, c.raw);
        input->update();
        EXPECT_NEAR(input->getBrake(), c.brake, 1e-4f) << c.raw;
        EXPECT_EQ(input->getButton(ID::BUTTON_BRAKE, ID::DEVICE_IO_BOARD), c.brake > 0.6f) << c.raw;
    }
}

TEST_F(InputDevice, TheDigitalBrakeFollowsItsSwitchOnly) {
    config->STR_BRAKE_DIGITAL = true;
    AddBoard();
    // Channel at its top and switch open, then the reverse below: the result must follow the
    // switch both times.
    Board(0, 0, STEERING_CENTRE, ACCEL_REST, 65535);
    input->update();
    EXPECT_EQ(input->getBrake(), 0.0f) << "the brake channel is not read";
    Board(clInputDeviceJamma::SW_BRAKE, 0, STEERING_CENTRE, ACCEL_REST, 0);
    input->update();
    EXPECT_EQ(input->getBrake(), 1.0f);
    EXPECT_TRUE(input->getTrigger(ID::BUTTON_BRAKE, ID::DEVICE_IO_BOARD));
}

TEST_F(InputDevice, TheMarginsComeFromTheConfiguration) {
    config->STR_STEERING_MARGIN = 0.0f;
    config->STR_ACCEL_MARGIN = 0.5f;
    AddBoard();
    // With no steering margin, full lock lies at the end stop 55000. With a margin of one half,
    // the accelerator is full after 54100 x 0.5 = 27050.
    Board(0, 0, 55000, 5900 + 27050, BRAKE_REST);
    input->update();
    EXPECT_NEAR(input->getHandle(), 1.0f, 1e-6f);
    EXPECT_NEAR(input->getAccel(), 1.0f, 1e-4f);
    // The raw value that is full lock with the 10 % margin gives 23760 / 26400 = 0.9 without it.
    Board(0, 0, 52360, ACCEL_REST, BRAKE_REST);
    input->update();
    EXPECT_NEAR(input->getHandle(), 0.9f, 1e-4f);
}

TEST_F(InputDevice, TheCalibrationSettersMoveTheCentreAndEndStops) {
    // The setters are static and are called before the device is added. The end of the test
    // restores the former values, since TearDown leaves them alone.
    clInputDevice::setJammaHandleCenter(30000);
    clInputDevice::setJammaHandleLeftMax(10000);
    clInputDevice::setJammaHandleRightMax(50000);
    clInputDevice::setJammaAccelCenter(1000);
    AddBoard();
    Board(0, 0, 30000, 1000, BRAKE_REST);
    input->update();
    EXPECT_EQ(input->getHandle(), 0.0f);
    EXPECT_EQ(input->getAccel(), 0.0f);
    // The left travel is now (30000 - 10000) x 0.9 = 18000, so 9000 below the centre is -0.5.
    Board(0, 0, 30000 - 9000, 1000, BRAKE_REST);
    input->update();
    EXPECT_NEAR(input->getHandle(), -0.5f, 1e-4f);
    clInputDevice::setJammaHandleCenter(28600);
    clInputDevice::setJammaHandleLeftMax(4000);
    clInputDevice::setJammaHandleRightMax(55000);
    clInputDevice::setJammaAccelCenter(5900);
}

TEST_F(InputDevice, WithoutTheBoardInUseItsDeviceStaysDisabled) {
    input->addDevice(ID::DEVICE_IO_BOARD);
    // A pressed switch and both axes at their top stand in the record, so zeros below mean that it
    // was not read.
    Board(clInputDeviceJamma::SW_ENTER, 0, 65535, 65535, BRAKE_REST);
    input->update();
    EXPECT_FALSE(input->isDevice(ID::DEVICE_IO_BOARD));
    EXPECT_EQ(input->getButtonRaw(ID::DEVICE_ALL), 0u);
    EXPECT_EQ(input->getHandle(), 0.0f);
    EXPECT_EQ(input->getAccel(), 0.0f);
    // A disabled board reports no axes.
    EXPECT_EQ(input->getJamma()->getAxisNum(), 0);
}

TEST_F(InputDevice, WhileTheBoardIsInErrorItsInputFreezesWithoutNewPressesOrRepeats) {
    AddBoard();
    // 52360 and 60000 put the wheel and the accelerator at 1.0, the values that must survive the
    // error.
    Board(clInputDeviceJamma::SW_NITROUS, 0, 52360, 60000, BRAKE_REST);
    input->update();
    ASSERT_TRUE(input->getTrigger(ID::BUTTON_NITROUS, ID::DEVICE_IO_BOARD));

    clSystemQ7::setError(true);
    // The record changes while the error is set: Nitrous is open, Enter closed and the axes rest.
    // None of it may show until the error is over.
    Board(clInputDeviceJamma::SW_ENTER, 0, STEERING_CENTRE, ACCEL_REST, BRAKE_REST);
    // Runs well past the 30-frame repeat delay with Nitrous still reported as held.
    for (int frame = 1; frame < 80; ++frame) {
        input->update();
        EXPECT_TRUE(input->getButton(ID::BUTTON_NITROUS, ID::DEVICE_IO_BOARD)) << frame;
        EXPECT_EQ(input->getTriggerRaw(ID::DEVICE_ALL), 0u) << frame;
        EXPECT_EQ(input->getRepeatRaw(ID::DEVICE_ALL), 0u) << frame;
    }
    EXPECT_EQ(input->getHandle(), 1.0f);
    EXPECT_EQ(input->getAccel(), 1.0f);

    clSystemQ7::setError(false);
    // The first update after the error takes the record as it stands: Enter is a new press,
    // Nitrous is gone and the wheel is back at 0.
    input->update();
    EXPECT_TRUE(input->getTrigger(ID::BUTTON_ENTER, ID::DEVICE_IO_BOARD)) << "read again once the error is over";
    EXPECT_FALSE(input->getButton(ID::BUTTON_NITROUS, ID::DEVICE_IO_BOARD));
    EXPECT_EQ(input->getHandle(), 0.0f);
}

TEST_F(InputDevice, BeforeBoardSupportIsInitialisedNothingIsRead) {
    AddBoard();
    // Cleared after the device was added, so the device exists and the board is in use, but its
    // record must not be read yet.
    clSystemQ7::sm_init_flag = false;
    Board(clInputDeviceJamma::SW_ENTER, 0x80, 65535, 65535, 65535);
    // More than 30 frames, so that neither a press nor a later repeat can slip through.
    Frames(40);
    EXPECT_EQ(input->getButtonRaw(ID::DEVICE_ALL), 0u);
    EXPECT_EQ(input->getRepeatRaw(ID::DEVICE_ALL), 0u);
    EXPECT_EQ(input->getHandle(), 0.0f);
}

TEST_F(InputDevice, TheJoypadOpensTheFirstStickThatOpens) {
    // The first stick refuses to open, so the second, with three axes and twelve buttons, must be
    // the one in use.
    backend.sticks.push_back({false, {0}, 4, false});
    backend.sticks.push_back({true, {0, 0, 0}, 12, false});
    input->addDevice(ID::DEVICE_JOYPAD);
    EXPECT_TRUE(input->isJoypad());
    EXPECT_EQ(input->getJoypad()->getAxisNum(), 3);
    EXPECT_EQ(input->getJoypad()->getButtonNum(), 12);
    EXPECT_TRUE(backend.eventsEnabled);
    clInputDevice::destroyInstance();
    // Made again before the check so that input does not point to the destroyed object; TearDown
    // then has an instance to destroy.
    input = clInputDevice::create();
    EXPECT_FALSE(backend.sticks[1].open) << "closed with the device";
}

TEST_F(InputDevice, WithoutAStickTheJoypadIsDisabledButEventsAreSwitchedOn) {
    input->addDevice(ID::DEVICE_JOYPAD);
    EXPECT_FALSE(input->isJoypad());
    EXPECT_FALSE(input->isDevice(ID::DEVICE_JOYPAD));
    EXPECT_TRUE(backend.eventsEnabled);
    // The event arrives, but a disabled joypad turns it into no button.
    backend.pushJoyButton(0, 1, true);
    input->update();
    EXPECT_EQ(input->getButtonRaw(ID::DEVICE_ALL), 0u);
}

TEST_F(InputDevice, JoypadAxesHaveADeadZone) {
    AddJoypad();
    struct Case {
        std::int16_t raw;
        float axis;
    };
    // Up to 3200 either way counts as zero. Beyond that the value is raw / 32767 without being
    // rescaled from the edge, so 3201 jumps to about 0.098. -32768 comes out slightly below -1.
    Case const cases[] = {{0, 0.0f}, {3200, 0.0f}, {-3200, 0.0f}, {3201, 3201.0f / 32767.0f},
                          {-3201, -3201.0f / 32767.0f}, {32767, 1.0f}, {-32768, -32768.0f / 32767.0f}};
    for (Case const& c : cases) {
        backend.sticks[0].axes = {c.raw, 0};
        input->update();
        EXPECT_FLOAT_EQ(input->getJoypad()->getAxis(0), c.axis) << c.raw;
        // The device's own axis may go just below -1; the aggregator's sum is held at -1, hence
        // the max on the expected value.
        EXPECT_FLOAT_EQ(input->getAxis(0, ID::DEVICE_ALL), std::max(c.axis, -1.0f)) << "clamped sum";
    }
}

TEST_F(InputDevice, JoypadButtonsAndStickGiveTheirBits) {
    AddJoypad();
    struct Case {
        std::vector<int> buttons;
        std::int16_t x, y;
        std::uint32_t word;
    };
    // Some bits need two buttons: 6 with 9 gives test, 6 with 8 service. The stick counts from 0.7
    // on, and 22936 / 32767 is about 0.69997, so that row gives nothing.
    Case const cases[] = {
        {{0}, 0, 0, 0x1},
        {{1}, 0, 0, 0x2 | ID::BUTTON_ENTER},
        {{2}, 0, 0, 0x4 | ID::BUTTON_VIEW_CHANGE},
        {{3}, 0, 0, 0x8 | ID::BUTTON_NITROUS},
        {{9}, 0, 0, 0x200},
        {{8}, 0, 0, 0x100},
        {{6, 9}, 0, 0, 0x40 | ID::BUTTON_TEST},
        {{6, 8}, 0, 0, 0x40 | ID::BUTTON_SERVICE},
        {{12, 15}, 0, 0, ID::BUTTON_SHIFT_1 | ID::BUTTON_SHIFT_4},
        {{16, 17, 18, 19, 20}, 0, 0, 0},  // the derived bits follow their own rules only
        {{}, -32000, 0, ID::BUTTON_STEER_LEFT},
        {{}, 32000, 0, ID::BUTTON_STEER_RIGHT},
        {{}, 0, -32000, ID::BUTTON_STICK_UP | ID::BUTTON_SELECT_UP},
        {{}, 0, 32000, ID::BUTTON_STICK_DOWN | ID::BUTTON_SELECT_DOWN},
        {{}, 22936, -22936, 0},  // just below 0.7
    };
    for (Case const& c : cases) {
        // The cases push no releases, so the presses of the case before are cleared here.
        input->getJoypad()->clearEventButtons();
        for (int button : c.buttons) {
            backend.pushJoyButton(0, button, true);
        }
        backend.sticks[0].axes = {c.x, c.y};
        input->update();
        EXPECT_EQ(input->getButtonRaw(ID::DEVICE_JOYPAD), c.word) << ::testing::PrintToString(c.buttons);
    }
}

TEST_F(InputDevice, JoypadEventsOfOtherSticksAndReleasesAreFollowed) {
    AddJoypad();
    // The first number is the stick; the joypad uses stick 0, so this press must be ignored.
    backend.pushJoyButton(1, 1, true);
    input->update();
    EXPECT_EQ(input->getButtonRaw(ID::DEVICE_ALL), 0u) << "stick 1 is not read";
    backend.pushJoyButton(0, 1, true);
    input->update();
    EXPECT_EQ(input->getAccel(), 1.0f);
    EXPECT_EQ(input->getBrake(), 0.0f);
    // A release and a press in the same update are both taken in: button 1, the accelerator, goes
    // off and button 0, the brake, on.
    backend.pushJoyButton(0, 1, false);
    backend.pushJoyButton(0, 0, true);
    input->update();
    EXPECT_EQ(input->getAccel(), 0.0f);
    EXPECT_EQ(input->getBrake(), 1.0f);
}

TEST_F(InputDevice, JoypadButtonsRepeatLikeTheBoards) {
    AddJoypad();
    // One press event is enough: the button counts as held until a release event comes. Repeats
    // follow at 30 and 38 within the 40 frames.
    backend.pushJoyButton(0, 1, true);
    std::vector<int> repeats;
    for (int frame = 0; frame < 40; ++frame) {
        input->update();
        if (input->getRepeat(ID::BUTTON_ENTER, ID::DEVICE_JOYPAD)) {
            repeats.push_back(frame);
        }
    }
    EXPECT_EQ(repeats, std::vector<int>({0, 30, 38}));
}

TEST_F(InputDevice, KeyboardReturnIsAcceleratorAndReturnAndNeverRepeats) {
    input->addDevice(ID::DEVICE_KEYBOARD);
    backend.setKey(SDLK_RETURN, true);
    input->update();
    // 0x102 is the accelerator bit together with the return bit, both from the one key.
    EXPECT_EQ(input->getButtonRaw(ID::DEVICE_KEYBOARD), 0x102u);
    EXPECT_EQ(input->getTriggerRaw(ID::DEVICE_KEYBOARD), 0x102u);
    // The key stays down past the repeat delay, yet no device reports a repeat.
    for (int frame = 1; frame < 50; ++frame) {
        input->update();
        EXPECT_EQ(input->getTriggerRaw(ID::DEVICE_ALL), 0u);
        EXPECT_EQ(input->getRepeatRaw(ID::DEVICE_ALL), 0u);
    }
    EXPECT_TRUE(input->getKey()->getButtonKey(clInputDeviceKey::KEY_RETURN));
    EXPECT_FALSE(input->getKey()->getTriggerKey(clInputDeviceKey::KEY_RETURN));
}

TEST_F(InputDevice, KeyboardArrowsAreStickAndSteering) {
    input->addDevice(ID::DEVICE_KEYBOARD);
    struct Case {
        SDLKey key;
        std::uint32_t bit;
    };
    // Space and the keypad's Enter are there to show that they give no button bits, unlike Return.
    Case const cases[] = {{SDLK_UP, ID::BUTTON_STICK_UP},
                          {SDLK_DOWN, ID::BUTTON_STICK_DOWN},
                          {SDLK_LEFT, ID::BUTTON_STEER_LEFT},
                          {SDLK_RIGHT, ID::BUTTON_STEER_RIGHT},
                          {SDLK_SPACE, 0},
                          {SDLK_KP_ENTER, 0}};
    for (Case const& c : cases) {
        backend.setKey(c.key, true);
        input->update();
        EXPECT_EQ(input->getButtonRaw(ID::DEVICE_KEYBOARD), c.bit) << c.key;
        backend.setKey(c.key, false);
        input->update();
    }
}

TEST_F(InputDevice, TheKeyListCoversEverySdlKeyButTheInternationalOnes) {
    using K = clInputDeviceKey;
    // Spot checks over the length of the table: an entry missing or added in between would shift
    // the ones after it and fail here.
    EXPECT_EQ(K::KEY_CHANGE_LIST[K::KEY_RETURN], SDLK_RETURN);
    EXPECT_EQ(K::KEY_CHANGE_LIST[K::KEY_ESCAPE], SDLK_ESCAPE);
    EXPECT_EQ(K::KEY_CHANGE_LIST[K::KEY_SPACE], SDLK_SPACE);
    EXPECT_EQ(K::KEY_CHANGE_LIST[K::KEY_Z], SDLK_z);
    EXPECT_EQ(K::KEY_CHANGE_LIST[K::KEY_DELETE], SDLK_DELETE);
    EXPECT_EQ(K::KEY_CHANGE_LIST[K::KEY_KP0], SDLK_KP0);
    EXPECT_EQ(K::KEY_CHANGE_LIST[K::KEY_KP_MULTIPLY], SDLK_KP_MULTIPLY);
    EXPECT_EQ(K::KEY_CHANGE_LIST[K::KEY_KP_ENTER], SDLK_KP_ENTER);
    EXPECT_EQ(K::KEY_CHANGE_LIST[K::KEY_LEFT], SDLK_LEFT);
    EXPECT_EQ(K::KEY_CHANGE_LIST[K::KEY_UNDO], SDLK_UNDO);
    // Strictly rising values rule out duplicates and keep the table in SDL's order. The loop
    // starts at 1 because each entry is compared with the one before it.
    for (int i = 1; i < K::KEY_COUNT; ++i) {
        EXPECT_LT(K::KEY_CHANGE_LIST[i - 1], K::KEY_CHANGE_LIST[i]) << i;
        EXPECT_FALSE(K::KEY_CHANGE_LIST[i] >= SDLK_WORLD_0 && K::KEY_CHANGE_LIST[i] <= SDLK_WORLD_95) << i;
    }
}

TEST_F(InputDevice, KeyArraysAndTheBitHelper) {
    input->addDevice(ID::DEVICE_KEYBOARD);
    backend.setKey(SDLK_a, true);
    backend.setKey(SDLK_LSHIFT, true);
    input->update();
    clInputDeviceKey const* const key = input->getKey();
    // 45 and 117 are the table positions of the two keys pressed above, a and left shift in the
    // table's rising order.
    clInputDeviceKey::emKeyID const both[] = {clInputDeviceKey::emKeyID(45), clInputDeviceKey::emKeyID(117)};
    clInputDeviceKey::emKeyID const other[] = {clInputDeviceKey::emKeyID(45), clInputDeviceKey::KEY_SPACE};
    EXPECT_TRUE(key->getButtonArrayKey(both, 2));
    // One key that is up makes the answer false: the query asks for all of the keys together.
    EXPECT_FALSE(key->getButtonArrayKey(other, 2));
    // With a count of zero the answer is true and the null pointer is not read.
    EXPECT_TRUE(key->getButtonArrayKey(nullptr, 0));
    // Bits are numbered on through the words: bit 63 is bit 63 - 32 = 31 of the second word, which
    // is 0x80000000.
    std::uint32_t const words[] = {0x1, 0x80000000u};
    EXPECT_TRUE(IsOnBit(words, 0, 0));
    EXPECT_FALSE(IsOnBit(words, 0, 1));
    EXPECT_TRUE(IsOnBit(words, 0, 63));
}

TEST_F(InputDevice, EscapeAsksToLeaveOneFrameLater) {
    input->addDevice(ID::DEVICE_KEYBOARD);
    backend.setKey(SDLK_ESCAPE, true);
    input->update();
    // The keyboard device notices Escape in this update, but the aggregator passes the request on
    // in the next.
    EXPECT_TRUE(input->getKey()->isExit());
    EXPECT_FALSE(input->isExit());
    input->update();
    EXPECT_TRUE(input->isExit());
    backend.setKey(SDLK_ESCAPE, false);
    // The request outlasts the key: once raised, it stays after Escape is released.
    Frames(2);
    EXPECT_TRUE(input->isExit()) << "never cleared";
}

TEST_F(InputDevice, ClosingTheWindowOrReleasingQAsksToLeaveInTheSameUpdate) {
    // No device is added here: the window's close and the q key are handled by the aggregator
    // itself.
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = SDLK_q;
    backend.pushEvent(press);
    input->update();
    EXPECT_FALSE(input->isExit()) << "pressing q is not enough";
    SDL_Event release = press;
    release.type = SDL_KEYUP;
    backend.pushEvent(release);
    input->update();
    EXPECT_TRUE(input->isExit());

    // A new instance is needed, because the leave request of the first half would still be set.
    clInputDevice::destroyInstance();
    input = clInputDevice::create();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    backend.pushEvent(quit);
    input->update();
    EXPECT_TRUE(input->isExit());
}

TEST_F(InputDevice, AnUpdateTakesAtMost256Events) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The motion events fill one update's share exactly, so the quit event behind them is left for
    // the second update and is not lost.
    for (int i = 0; i < ID::EVENTS_PER_UPDATE; ++i) {
        backend.pushEvent(motion);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    backend.pushEvent(quit);
    input->update();
    EXPECT_FALSE(input->isExit());
    input->update();
    EXPECT_TRUE(input->isExit());
}

TEST_F(InputDevice, TenKeyWordsDecodeByTheirOwnRowLines) {
    struct Case {
        std::uint16_t word;
        std::uint32_t keys;
    };
    // Bits 0x0800, 0x0400 and 0x0200 name the row, and the bits from 0x1000 up the column. A digit
    // d comes out as bit d: 7 is 0x080 and 0 is 0x001. Columns under one row add up, and a word
    // lacking either part gives nothing.
    Case const cases[] = {
        {0x0800 | 0x2000, 0x080},                    // 7
        {0x0800 | 0x8000, 0x002},                    // 1
        {0x0400 | 0x1000, 0x001},                    // 0
        {0x0200 | 0x1000, clInputDevicePinKey::PIN_DECIDE},
        {0x0800 | 0x1000, clInputDevicePinKey::PIN_DELETE},
        {0x0200 | 0x8000 | 0x2000, 0x008 | 0x200},  // two keys of one row
        {0x0800, 0},                                 // a row without a column
        {0x8000, 0},                                 // a column without a row
    };
    for (Case const& c : cases) {
        EXPECT_EQ(clInputDevicePinKey::Decode(c.word), c.keys) << std::hex << c.word;
    }
}

TEST_F(InputDevice, TheKeypadMirrorsTheTenKeyWithoutTheBoard) {
    input->addDevice(ID::DEVICE_KEYBOARD);
    input->addDevice(ID::DEVICE_TEN_KEY);
    backend.setKey(SDLK_KP5, true);
    input->update();
    // Keypad digit 5 is bit 5, 0x20, the same form as the board's ten-key. The keyboard device is
    // added too, as the keypad's keys are read there.
    EXPECT_EQ(input->getPinKey()->getPinButton(), 0x20u);
    EXPECT_EQ(input->getPinKey()->getPinTrigger(), 0x20u);
    // -1 asks for all bits at once.
    EXPECT_FALSE(input->getButton(-1, ID::DEVICE_TEN_KEY)) << "the ten-key takes no part in queries";
    backend.setKey(SDLK_KP_MULTIPLY, true);
    backend.setKey(SDLK_KP_ENTER, true);
    // The 5 is still down, so it stays in the held word but not in the new presses.
    input->update();
    EXPECT_EQ(input->getPinKey()->getPinButton(), 0x20u | 0x400u | 0x800u);
    EXPECT_EQ(input->getPinKey()->getPinTrigger(), 0x400u | 0x800u);
}

TEST_F(InputDevice, AMouseClickOfOneUpdateLeavesNoPress) {
    input->addDevice(ID::DEVICE_MOUSE);
    using M = clInputDeviceMouse;
    // The first value is a button mask: 1 is left and 4 right, with 2 for the middle one.
    backend.setMouse(1, 10, 20);
    input->update();
    // A reference, so the checks after later updates read the new state without fetching it again.
    M::stMouseData const& left = input->getMouse()->getMouseData(M::MOUSE_LEFT);
    EXPECT_TRUE(left.held);
    EXPECT_TRUE(left.pressed);
    EXPECT_EQ(left.start_x, 10);
    EXPECT_EQ(left.start_y, 20);
    backend.setMouse(1, 15, 18);
    input->update();
    EXPECT_FALSE(left.pressed);
    // The change is measured from the update before, 15 - 10 = 5 and 18 - 20 = -2, while start
    // keeps the place of the press.
    EXPECT_EQ(left.delta_x, 5);
    EXPECT_EQ(left.delta_y, -2);
    EXPECT_EQ(left.start_x, 10);
    backend.setMouse(0, 15, 18);
    input->update();
    EXPECT_FALSE(left.held);
    EXPECT_FALSE(left.pressed);
    backend.setMouse(4, 0, 0);
    input->update();
    EXPECT_TRUE(input->getMouse()->getTriggerMouse(M::MOUSE_RIGHT));
    EXPECT_FALSE(input->getMouse()->getButtonMouse(M::MOUSE_MIDDLE));
    EXPECT_EQ(input->getButtonRaw(ID::DEVICE_ALL), 0u) << "the mouse sets no button bits";
}

TEST_F(InputDevice, SteeringAcceleratorAndBrakeAddUpOverTheDevices) {
    AddBoard();
    AddJoypad();
    // Wheel, accelerator and brake are at or beyond full travel, so the board gives 1.0 for each;
    // the joypad below adds another 1.0.
    Board(0, 0, 52360, 60000, 65535);
    backend.sticks[0].axes = {32767, 0};
    backend.pushJoyButton(0, 1, true);
    backend.pushJoyButton(0, 0, true);
    input->update();
    EXPECT_FLOAT_EQ(input->getHandle(), 2.0f);
    EXPECT_FLOAT_EQ(input->getAccel(), 2.0f);
    EXPECT_FLOAT_EQ(input->getBrake(), 2.0f);
    // The sums above reach 2.0 unclamped, whereas a plain axis summed over the devices is held at
    // 1.
    EXPECT_FLOAT_EQ(input->getAxis(0, ID::DEVICE_ALL), 1.0f);
    EXPECT_FLOAT_EQ(input->getAxis(0, ID::DEVICE_JOYPAD), 1.0f);
    EXPECT_FLOAT_EQ(input->getAxis(1, ID::DEVICE_IO_BOARD), 0.0f) << "an axis the board does not have";
}

TEST_F(InputDevice, LampsAndDeviceQueries) {
    AddBoard();
    // Several devices can be added in one call by joining their bits.
    input->addDevice(ID::emDeviceID(ID::DEVICE_KEYBOARD | ID::DEVICE_TEN_KEY));
    EXPECT_TRUE(input->isDevice(ID::DEVICE_IO_BOARD));
    EXPECT_TRUE(input->isDevice(ID::DEVICE_KEYBOARD));
    EXPECT_TRUE(input->isDevice(ID::DEVICE_TEN_KEY));
    EXPECT_FALSE(input->isDevice(ID::DEVICE_MOUSE));
    // The two devices are both there, yet the joined mask answers false, so devices have to be
    // asked for singly.
    EXPECT_FALSE(input->isDevice(ID::emDeviceID(ID::DEVICE_IO_BOARD | ID::DEVICE_KEYBOARD)));
    input->setLamp(0x16);
    // Clearing takes out just the bits named: 0x16 without 0x02 leaves 0x14. Both the board and
    // the keyboard receive the result.
    input->clrLamp(0x02);
    EXPECT_EQ(input->getJamma()->getLamp(), 0x14u);
    EXPECT_EQ(input->getKey()->getLamp(), 0x14u);
}

// The same action on the board, the joypad and the keyboard gives the same bits.
TEST_F(InputDevice, EveryDeviceGivesTheBoardsBitsForTheSameAction) {
    AddBoard();
    AddJoypad();
    input->addDevice(ID::DEVICE_KEYBOARD);
    // One row holds the same action for the three devices: switch word and raw axes for the board,
    // button and stick for the joypad, and a key. A joyButton of -1 means that the joypad uses its
    // stick instead.
    struct Action {
        char const* name;
        std::uint32_t bits;
        std::uint16_t sw;
        std::uint16_t steering, accel;
        int joyButton;
        std::int16_t x, y;
        SDLKey key;  // SDLK_UNKNOWN: no key for this action
    };
    Action const actions[] = {
        {"accelerate", ID::BUTTON_ACCEL, 0, STEERING_CENTRE, 60000, 1, 0, 0, SDLK_RETURN},
        {"steer left", ID::BUTTON_STEER_LEFT, 0, 4000, ACCEL_REST, -1, -32767, 0, SDLK_LEFT},
        {"steer right", ID::BUTTON_STEER_RIGHT, 0, 55000, ACCEL_REST, -1, 32767, 0, SDLK_RIGHT},
        {"enter", ID::BUTTON_ENTER, 0x0200, STEERING_CENTRE, ACCEL_REST, 1, 0, 0, SDLK_UNKNOWN},
        {"view change", ID::BUTTON_VIEW_CHANGE, 0x0020, STEERING_CENTRE, ACCEL_REST, 2, 0, 0, SDLK_UNKNOWN},
        {"nitrous", ID::BUTTON_NITROUS, 0x0040, STEERING_CENTRE, ACCEL_REST, 3, 0, 0, SDLK_UNKNOWN},
        {"shift 1", ID::BUTTON_SHIFT_1, 0x0010, STEERING_CENTRE, ACCEL_REST, 12, 0, 0, SDLK_UNKNOWN},
        {"shift 4", ID::BUTTON_SHIFT_4, 0x0002, STEERING_CENTRE, ACCEL_REST, 15, 0, 0, SDLK_UNKNOWN},
        {"select up", ID::BUTTON_SELECT_UP, 0x2000, STEERING_CENTRE, ACCEL_REST, -1, 0, -32767, SDLK_UNKNOWN},
        {"select down", ID::BUTTON_SELECT_DOWN, 0x1000, STEERING_CENTRE, ACCEL_REST, -1, 0, 32767, SDLK_UNKNOWN},
    };
    for (Action const& a : actions) {
        Board(a.sw, 0, a.steering, a.accel, BRAKE_REST);
        // Drops the button of the previous row before this one is pushed, since releases are not
        // sent as events.
        input->getJoypad()->clearEventButtons();
        if (a.joyButton >= 0) {
            backend.pushJoyButton(0, a.joyButton, true);
        }
        backend.sticks[0].axes = {a.x, a.y};
        if (a.key != SDLK_UNKNOWN) {
            backend.setKey(a.key, true);
        }
        input->update();
        // Masked, because a device may add bits of its own: joypad button 1 gives both accelerator
        // and enter, and Return gives the return bit as well.
        EXPECT_EQ(input->getButtonRaw(ID::DEVICE_IO_BOARD) & a.bits, a.bits) << a.name;
        EXPECT_EQ(input->getTriggerRaw(ID::DEVICE_JOYPAD) & a.bits, a.bits) << a.name;
        if (a.key != SDLK_UNKNOWN) {
            EXPECT_EQ(input->getTriggerRaw(ID::DEVICE_KEYBOARD) & a.bits, a.bits) << a.name;
            backend.setKey(a.key, false);
        }
        // All three devices go back to rest and an update takes that in; without it, the next row
        // could not count as a new press.
        Board(0, 0, STEERING_CENTRE, ACCEL_REST, BRAKE_REST);
        input->getJoypad()->clearEventButtons();
        backend.sticks[0].axes = {0, 0};
        input->update();
        EXPECT_EQ(input->getButtonRaw(ID::DEVICE_ALL), 0u) << a.name << ": all released";
    }
}

}  // namespace
