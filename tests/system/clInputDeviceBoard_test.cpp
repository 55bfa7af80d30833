// The input devices reading the emulated I/O board through board support, one board tick per frame.

#include "system/clInputDevice.h"

#include "common/clConfig.h"
#include "system/clInputDeviceJamma.h"
#include "system/clInputDevicePinKey.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/JvsTestLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <poll.h>
#include <vector>

namespace {

using ID = clInputDevice;

// Joins a board emulated on a pseudo-terminal to the real board support and the input devices. A
// value set on m_line.board() travels over the line, is taken in by execSystemQ7 and appears in
// m_input after its update.
class InputFromTheBoard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_line.isOpen());
        // Board support finds its line through this variable, so it has to be set before init
        // runs.
        setenv("GAME_JVS_DEVICE", m_line.slavePath().c_str(), 1);
        clSystemQ7::setError(false);
        m_config = new clConfig();
        // Both margins are 10 %, and the raw values in the tests are worked out from that.
        m_config->STR_STEERING_MARGIN = 0.1f;
        m_config->STR_ACCEL_MARGIN = 0.1f;
        m_config->STR_BRAKE_DIGITAL = false;
        m_input = clInputDevice::create();
    }
    void TearDown() override {
        clInputDevice::destroyInstance();
        clConfig::destroyInstance();
        m_line.stop();
        clSystemQ7::final();
        clSystemQ7::sm_jamma_flag = false;
        clSystemQ7::setError(false);
        unsetenv("GAME_JVS_DEVICE");
    }

    // Start-up as the entry point runs it: board support first, then the devices.
    void Start() {
        // Wheel centre and pedal rest values are in place before the line starts, so that the
        // first sample is neutral and sets no button.
        m_line.board().setAnalog(1, 28600);
        m_line.board().setAnalog(2, 5900);
        m_line.board().setAnalog(3, 29000);
        m_line.start();
        ASSERT_TRUE(clSystemQ7::init(true, false));
        // init needs answers while this thread is inside it, so the line serves itself until then.
        // From here the test serves it step by step, which keeps ticks and answers in a fixed
        // order.
        m_line.stop();
        Deliver();
        m_input->addDevice(ID::DEVICE_TEN_KEY);
        // The board's device is added only when the board is in use and not in error.
        if (clSystemQ7::sm_jamma_flag && !clSystemQ7::isError()) {
            m_input->addDevice(ID::DEVICE_IO_BOARD);
        }
        ASSERT_TRUE(m_input->isDevice(ID::DEVICE_IO_BOARD));
    }
    // Lets the board handle what was sent, then waits up to a second for its answer to be
    // readable, so that the next tick finds it. When nothing was handled there is no wait.
    void Deliver() {
        if (m_line.service(200) > 0) {
            pollfd ready{q7jvio_info.fd, POLLIN, 0};
            poll(&ready, 1, 1000);
        }
    }
    // One board tick and one frame of input.
    void Frame() {
        // Cleared before the tick, so that a count other than zero afterwards means this tick sent
        // something. Otherwise Deliver would wait on an idle line.
        q7jvio_info.txed_ix = 0;
        clSystemQ7::execSystemQ7();
        if (q7jvio_info.txed_ix != 0) {
            Deliver();
        }
        m_input->update();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    // Frames until the board error is raised (or cleared), at most a few thousand of them.
    void FramesUntilBoardError(bool error) {
        // The limit ends the loop if the error state never changes, so callers assert the state
        // afterwards.
        for (int frame = 0; clSystemQ7::isError() != error && frame < 3000; ++frame) {
            Frame();
        }
    }

    clJvsBoardPty m_line;
    clConfig* m_config = nullptr;
    clInputDevice* m_input = nullptr;
};

TEST_F(InputFromTheBoard, SwitchesWheelPedalsAndTenKeyReachTheInputDevices) {
    Start();
    Frames(4);
    EXPECT_EQ(m_input->getButtonRaw(ID::DEVICE_ALL), 0u) << "wheel centred, pedals at rest";

    // A switch: pressed once, then held and repeated 30 frames after the press and every 8.
    m_line.board().setSwitch(1, 0, clInputDeviceJamma::SW_VIEW_CHANGE, true);
    // Holds the frame of the press, or -1 before it; a second trigger would then fail the check.
    int pressed = -1;
    std::vector<int> repeats;
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        if (m_input->getTrigger(ID::BUTTON_VIEW_CHANGE, ID::DEVICE_IO_BOARD)) {
            EXPECT_EQ(pressed, -1) << "one press only";
            pressed = frame;
        }
        if (pressed >= 0) {
            EXPECT_TRUE(m_input->getButton(ID::BUTTON_VIEW_CHANGE, ID::DEVICE_IO_BOARD)) << frame;
            if (m_input->getRepeat(ID::BUTTON_VIEW_CHANGE, ID::DEVICE_IO_BOARD)) {
                // Counted from the press, so the delay of the line does not matter.
                repeats.push_back(frame - pressed);
            }
        }
    }
    ASSERT_GE(pressed, 0);
    EXPECT_LE(pressed, 2) << "a switch reaches the input a tick after the board sampled it";
    std::vector<int> expected{0, 30, 38, 46, 54};
    // Drops repeats that would fall after the loop's last frame, 59. A press at frame 2 keeps 54,
    // as 54 + 2 = 56; one at frame 6 would lose it.
    while (!expected.empty() && expected.back() + pressed >= 60) {
        expected.pop_back();
    }
    EXPECT_EQ(repeats, expected);
    m_line.board().setSwitch(1, 0, clInputDeviceJamma::SW_VIEW_CHANGE, false);

    // Wheel and pedals, calibrated with the margins.
    m_line.board().setAnalog(1, 52360);
    // Half the accelerator's travel: (60000 - 5900) x 0.9 = 48690, and half of that is 24345. The
    // wheel's 52360 is 23760 above its centre, which is 0.9 of the way to 55000, and so reads 1.0.
    m_line.board().setAnalog(2, 5900 + 24345);
    m_line.board().setAnalog(3, 29000 + 20480);
    Frames(3);
    EXPECT_NEAR(m_input->getHandle(), 1.0f, 1e-4f);
    EXPECT_NEAR(m_input->getAccel(), 0.5f, 1e-3f);
    EXPECT_NEAR(m_input->getBrake(), 1.0f, 1e-4f);
    // The accelerator at 0.5 is below the 0.6 that its button bit needs, so its bit is missing
    // here.
    EXPECT_EQ(m_input->getButtonRaw(ID::DEVICE_IO_BOARD), ID::BUTTON_STEER_RIGHT | ID::BUTTON_BRAKE);
    // Half of the left travel: (28600 - 4000) x 0.9 = 22140, of which 11070 is half.
    m_line.board().setAnalog(1, 28600 - 11070);
    Frames(3);
    EXPECT_NEAR(m_input->getHandle(), -0.5f, 1e-4f);

    // The digital brake reads the brake switch instead of the channel.
    m_config->STR_BRAKE_DIGITAL = true;
    // The brake channel still stands at full travel, so the zero shows that it is no longer read.
    Frames(2);
    EXPECT_EQ(m_input->getBrake(), 0.0f);
    m_line.board().setSwitch(1, 0, clInputDeviceJamma::SW_BRAKE, true);
    Frames(3);
    EXPECT_EQ(m_input->getBrake(), 1.0f);
    EXPECT_TRUE(m_input->getButton(ID::BUTTON_BRAKE, ID::DEVICE_IO_BOARD));

    // Ten-key digits come out of the row scan.
    m_line.board().setTenKey(0, 0x2000, true);  // 7
    m_line.board().setTenKey(2, 0x1000, true);  // #
    // Keys of two different rows are down; eight frames give the scan time to reach both.
    Frames(8);
    EXPECT_EQ(m_input->getPinKey()->getPinButton(), 0x080u | clInputDevicePinKey::PIN_DECIDE);
    m_line.board().setTenKey(0, 0x2000, false);
    m_line.board().setTenKey(2, 0x1000, false);
    m_line.board().setTenKey(1, 0x1000, true);  // 0
    // A press shows for a single frame, and the scan decides which, so it is collected over all
    // eight.
    bool zeroPressed = false;
    for (int frame = 0; frame < 8; ++frame) {
        Frame();
        zeroPressed = zeroPressed || m_input->getPinKey()->getPinTrigger() == 0x001u;
    }
    EXPECT_TRUE(zeroPressed);
    EXPECT_EQ(m_input->getPinKey()->getPinButton(), 0x001u);
}

TEST_F(InputFromTheBoard, ASilentBoardEndsInTheBoardErrorWithItsButtonsFrozenAndNotRepeating) {
    Start();
    m_line.board().setSwitch(1, 0, clInputDeviceJamma::SW_NITROUS, true);
    Frames(4);
    // The button must be held before the line goes silent, or the frozen state below would prove
    // nothing.
    ASSERT_TRUE(m_input->getButton(ID::BUTTON_NITROUS, ID::DEVICE_IO_BOARD));

    m_line.board().setSilent(true);
    FramesUntilBoardError(true);
    ASSERT_TRUE(clSystemQ7::isError());
    // Forty frames exceed the 30-frame repeat delay, so a hold counter still running would show up
    // as a repeat.
    for (int frame = 0; frame < 40; ++frame) {
        Frame();
        EXPECT_TRUE(m_input->getButton(ID::BUTTON_NITROUS, ID::DEVICE_IO_BOARD)) << "frozen as held";
        EXPECT_EQ(m_input->getRepeatRaw(ID::DEVICE_ALL), 0u) << frame;
        EXPECT_EQ(m_input->getTriggerRaw(ID::DEVICE_ALL), 0u) << frame;
    }
}

// A glitch of the line long enough for the board error is not the end of the game's input: once the
// board answers again it is linked again, and a press of the pedal counts as a press.
TEST_F(InputFromTheBoard, PressesCountAgainOnceASilentBoardAnswersAfterTheBoardError) {
    Start();
    m_line.board().setSilent(true);
    FramesUntilBoardError(true);
    ASSERT_TRUE(clSystemQ7::isError());
    m_line.board().setSilent(false);
    FramesUntilBoardError(false);
    ASSERT_FALSE(clSystemQ7::isError());
    // Gives the rest position time to arrive, so that the bit seen later is a new press and not an
    // old state.
    Frames(4);
    ASSERT_FALSE(m_input->getButton(ID::BUTTON_ACCEL, ID::DEVICE_IO_BOARD));
    // Past the end of the calibrated travel, so the accelerator reads 1.0 and sets its button bit.
    m_line.board().setAnalog(2, 60000);
    bool pressed = false;
    for (int frame = 0; frame < 4 && !pressed; ++frame) {
        Frame();
        pressed = (m_input->getTriggerRaw(ID::DEVICE_IO_BOARD) & ID::BUTTON_ACCEL) != 0;
    }
    EXPECT_TRUE(pressed);
}

TEST_F(InputFromTheBoard, WithTheLineMissingTheBoardDeviceIsNotAddedAndInputStillRuns) {
    // Replaces the path from SetUp. init is called directly because Start asserts that it
    // succeeds.
    setenv("GAME_JVS_DEVICE", "/nonexistent/jvs-line", 1);
    EXPECT_FALSE(clSystemQ7::init(true, false));
    m_input->addDevice(ID::DEVICE_TEN_KEY);
    if (clSystemQ7::sm_jamma_flag && !clSystemQ7::isError()) {
        m_input->addDevice(ID::DEVICE_IO_BOARD);
    }
    // Frame still calls execSystemQ7 after the failed init, so ticks have to get by without an
    // open line.
    Frames(40);
    EXPECT_FALSE(m_input->isDevice(ID::DEVICE_IO_BOARD));
    EXPECT_EQ(m_input->getButtonRaw(ID::DEVICE_ALL), 0u);
    EXPECT_EQ(m_input->getPinKey()->getPinButton(), 0u);
}

}  // namespace
