// Menu input: the wheel as a cursor with step repeat, the menu buttons, and the torque click on the
// emulated wheel board.

#include "system/clMenuInput.h"

#include "FakeInputBackend.h"
#include "common/clConfig.h"
#include "system/clInputDevice.h"
#include "system/clKickback.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"

#include "clJvsBoardPty.h"
#include "clWheelBoardPty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <poll.h>
#include <vector>

namespace {

using ID = clInputDevice;

// The steering comes from a joypad's stick; no I/O board, so no wheel-driver calls.
class MenuCursor : public ::testing::Test {
protected:
    void SetUp() override {
        m_backend.sticks.push_back({true, {0, 0}, 16, false});
        clInputDevice::create()->addDevice(static_cast<ID::emDeviceID>(ID::DEVICE_JOYPAD | ID::DEVICE_KEYBOARD));
        ASSERT_TRUE(clInputDevice::getInstance()->isJoypad());
        clMenuInput::create();
        menu()->setEnable(true);
    }
    void TearDown() override {
        clMenuInput::destroyInstance();
        clInputDevice::destroyInstance();
    }
    static clMenuInput* menu() { return clMenuInput::getInstance(); }

    // One frame with the stick at `axis` (SDL units; 32767 is full right).
    int Frame(int axis) {
        m_backend.sticks[0].axes[0] = static_cast<std::int16_t>(axis);
        clInputDevice::getInstance()->update();
        menu()->exec();
        return menu()->getMoveCursor();
    }
    // The frames (0 first) on which the cursor moved, over `frames` frames at `axis` after one
    // frame at the centre.
    std::vector<int> StepFrames(int axis, int frames, int expectedDirection) {
        Frame(0);
        std::vector<int> steps;
        for (int frame = 0; frame < frames; ++frame) {
            int const move = Frame(axis);
            if (move != 0) {
                EXPECT_EQ(move, expectedDirection) << frame;
                steps.push_back(frame);
            }
        }
        return steps;
    }

    FakeInputBackend m_backend;
};

TEST_F(MenuCursor, StepsRepeatBySpeedOfTurn) {
    struct {
        const char* turn;
        int axis;
        int direction;
        std::vector<int> steps;
    } const cases[] = {
        // Half a turn: not on the frame it passes a third, on the next, then every 36 frames.
        {"half right", 16384, +1, {1, 37, 73, 109}},
        // Two thirds at once: a step on that same frame.
        {"two thirds left", -24000, -1, {0, 36, 72, 108}},
        // Full lock at once: 24 frames after each of the first two steps, then every 22.
        {"full lock right", 32767, +1, {0, 36, 60, 82, 104}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(StepFrames(c.axis, 120, c.direction), c.steps) << c.turn;
    }
}

TEST_F(MenuCursor, ReturningToTheCentreThirdResetsTheRepeat) {
    EXPECT_EQ(StepFrames(32767, 40, +1), (std::vector<int>{0, 36}));
    EXPECT_EQ(StepFrames(32767, 40, +1), (std::vector<int>{0, 36})) << "a new turn, counted from its start";
    EXPECT_EQ(StepFrames(5000, 100, 0), std::vector<int>{}) << "below a third nothing moves";
}

TEST_F(MenuCursor, ButtonsCountOnlyNewPresses) {
    m_backend.setKey(SDLK_RETURN, true);  // the accelerator in menus
    Frame(0);
    menu()->setEnable(true);  // with the accelerator held
    Frame(0);
    EXPECT_EQ(menu()->getButton(), 0) << "held before the switch-on: no press";
    EXPECT_TRUE(menu()->chkSW(0)) << "no bits at all are always there";
    m_backend.setKey(SDLK_RETURN, false);
    Frame(0);
    m_backend.setKey(SDLK_RETURN, true);
    m_backend.setKey(SDLK_DOWN, true);
    Frame(0);
    EXPECT_EQ(menu()->getButton(), clMenuInput::MENU_ACCEL | clMenuInput::MENU_STICK_DOWN);
    EXPECT_TRUE(menu()->chkSW(clMenuInput::SW_ACCEL | clMenuInput::SW_STICK_DOWN));
    EXPECT_FALSE(menu()->chkSW(0x80000002)) << "no right step this frame";
    Frame(0);
    EXPECT_EQ(menu()->getButton(), 0) << "still held: no new press";

    m_backend.setKey(SDLK_RETURN, false);
    m_backend.setKey(SDLK_DOWN, false);
    Frame(0);
    m_backend.setKey(SDLK_RETURN, true);
    EXPECT_EQ(Frame(24000), 1);
    EXPECT_TRUE(menu()->chkSW(0x80000002)) << "a right step and a new accelerator press together";
}

TEST_F(MenuCursor, DisabledMenuInputNeitherMovesNorPresses) {
    menu()->setEnable(false);
    m_backend.setKey(SDLK_RETURN, true);
    EXPECT_EQ(StepFrames(32767, 50, 0), std::vector<int>{});
    EXPECT_EQ(menu()->getButton(), 0);
}

// Switching the menu input off and on again forgets every press from before: the start event of a
// screen that switches it on is always a press made after that.
TEST_F(MenuCursor, NoPressFromBeforeASwitchOnCountsAsAStartAfterIt) {
    // Steps: P press, R release, f one frame, 0 switch off, 1 switch on. The start event is read
    // after the last step.
    struct stCase {
        char const* name;
        char const* steps;
        bool start;
    };
    for (stCase const& c : {stCase{"a press while on", "1Pf", true},
                            stCase{"a press taken, switched off, released, switched on", "Pf0Rff1f", false},
                            stCase{"switched off and on in the frame of the press", "Pf01", false},
                            stCase{"pressed and released while off", "0PfRf1f", false},
                            stCase{"pressed while off and still held", "0Pff1f", false},
                            stCase{"held from while off, pressed again once on", "0Pf1fRfPf", true}}) {
        menu()->setEnable(true);
        m_backend.setKey(SDLK_RETURN, false);
        Frame(0);
        for (char const* step = c.steps; *step != '\0'; ++step) {
            switch (*step) {
                case 'P': m_backend.setKey(SDLK_RETURN, true); break;
                case 'R': m_backend.setKey(SDLK_RETURN, false); break;
                case 'f': Frame(0); break;
                case '0': menu()->setEnable(false); break;
                case '1': menu()->setEnable(true); break;
                default: FAIL() << c.name << ": unknown step " << *step;
            }
        }
        EXPECT_EQ(menu()->chkSW(clMenuInput::SW_START), c.start) << c.name;
        EXPECT_EQ(menu()->getButton() != 0, c.start) << c.name;
    }
}

// The whole path on the cabinet: the emulated I/O board's steering channel turns the cursor, and
// the emulated wheel board sees the torque switched off and on around the first two steps.
class MenuOnTheCabinet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sm_jvs = new clJvsBoardPty();
        setenv("GAME_JVS_DEVICE", sm_jvs->slavePath().c_str(), 1);
        clSystemQ7::setError(false);
        sm_jvs->board().setAnalog(1, 28600);
        sm_jvs->start();
        sm_started = clSystemQ7::init(true, false);
        sm_jvs->stop();
    }
    static void TearDownTestSuite() {
        clSystemQ7::final();
        clSystemQ7::sm_jamma_flag = false;
        unsetenv("GAME_JVS_DEVICE");
        delete sm_jvs;
        sm_jvs = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sm_started);
        ASSERT_TRUE(m_wheel.isOpen());
        setenv("GAME_SERIAL_PORT1", m_wheel.slavePath().c_str(), 1);
        m_wheel.setPowerSource([] { return (sm_jvs->board().generalOutput(0) & 0x80) != 0; });
        m_step = clKickback::sm_step_ns;
        clKickback::sm_step_ns = 0;
        clKickback::create();
        m_config = new clConfig();
        m_config->STR_STEERING_MARGIN = 0.1f;
        clInputDevice::create()->addDevice(ID::DEVICE_IO_BOARD);
        clMenuInput::create();
    }
    void TearDown() override {
        clMenuInput::destroyInstance();
        clInputDevice::destroyInstance();
        clConfig::destroyInstance();
        clKickback::destroy();
        clKickback::sm_step_ns = m_step;
        unsetenv("GAME_SERIAL_PORT1");
    }
    // One board tick (which runs the wheel driver), the wheel board's answer, one frame of input.
    int Frame() {
        q7jvio_info.txed_ix = 0;
        clSystemQ7::execSystemQ7();
        if (q7jvio_info.txed_ix != 0 && sm_jvs->service(200) > 0) {
            pollfd ready{q7jvio_info.fd, POLLIN, 0};
            poll(&ready, 1, 1000);
        }
        m_wheel.service(clKickback::getInstance()->isWaitingForAnswer() ? 200 : 1);
        clInputDevice::getInstance()->update();
        clMenuInput::getInstance()->exec();
        return clMenuInput::getInstance()->getMoveCursor();
    }

    static inline clJvsBoardPty* sm_jvs = nullptr;
    static inline bool sm_started = false;
    clWheelBoardPty m_wheel;
    clConfig* m_config = nullptr;
    long m_step = 0;
};

TEST_F(MenuOnTheCabinet, TheWheelTurnsTheCursorAndClicksAtTheFirstTwoSteps) {
    clKickback* const kb = clKickback::getInstance();
    kb->onPower();
    for (int frame = 0; frame < 200 && kb->getTrqRamp() < 1.0f; ++frame) {
        Frame();
    }
    ASSERT_EQ(kb->getTrqRamp(), 1.0f);
    clMenuInput::getInstance()->setEnable(true);
    Frame();
    ASSERT_EQ(m_wheel.board().lastCommand().spring, 15) << "centring torque on";

    sm_jvs->board().setAnalog(1, 55000);  // full lock right
    std::vector<int> steps;
    int const before = m_wheel.board().commands();
    for (int frame = 0; frame < 70; ++frame) {
        if (Frame() != 0) {
            steps.push_back(frame);
        }
    }
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1] - steps[0], 36);
    EXPECT_EQ(steps[2] - steps[1], 24);

    // The torque as the wheel board received it: off (spring and viscosity 0) after each of the
    // first two steps only, and back on within a few frames.
    std::vector<stWheelCommand> const history = m_wheel.board().history();
    int clicks = 0;
    bool off = false;
    int offCommands = 0;
    for (std::size_t i = static_cast<std::size_t>(before); i < history.size(); ++i) {
        bool const nowOff = history[i].spring == 0 && history[i].viscosity == 0;
        if (nowOff && !off) {
            ++clicks;
        }
        offCommands += nowOff ? 1 : 0;
        off = nowOff;
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(off) << "the torque came back";
    EXPECT_LE(offCommands, 2 * 3) << "4 frames off each, one command every second tick";
    sm_jvs->board().setAnalog(1, 28600);
}

}  // namespace
