/*
 * Feeds clInputDevice through SDL's real event queue while a window is open, and checks its leave
 * request, its steering and pedal values and its keyboard bits. SetUp opens the window, empties
 * the queue and makes the device with the keyboard added; a test then pushes events, calls update,
 * which takes them in, and reads the result. An event counts only from the update after it was
 * pushed.
 */
#include "system/clInputDevice.h"

#include "support/GLTestWindow.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InputDeviceGl : public ::testing::Test {
protected:
    // The window's own events (and those of earlier tests) are drained before each test, so
    // that only the events the test pushes reach the input devices.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(GLTestWindow::Open(error)) << error;
        SDL_Event pending{};
        while (SDL_PollEvent(&pending) != 0) {
        }
        clInputDevice::create();
        clInputDevice::getInstance()->addDevice(clInputDevice::DEVICE_KEYBOARD);
    }
    // Pushes one key event as the window would deliver it. In SDL, pushing an event does not
    // change the library's own key state, so the device has to follow the events. A failed ASSERT
    // leaves this helper, not the calling test.
    static void Key(SDLKey key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        ASSERT_EQ(0, SDL_PushEvent(&event));
    }
    void TearDown() override { clInputDevice::destroyInstance(); }
};

TEST_F(InputDeviceGl, ReleasingTheQKeyAsksToLeave) {
    // A press of some other key comes first, to show that not just any key event asks to leave.
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&other);
    clInputDevice::getInstance()->update();
    EXPECT_FALSE(clInputDevice::getInstance()->isExit());
    SDL_Event q{};
    // A release without an earlier press is enough.
    q.type = SDL_KEYUP;
    q.key.keysym.sym = SDLK_q;
    SDL_PushEvent(&q);
    clInputDevice::getInstance()->update();
    EXPECT_TRUE(clInputDevice::getInstance()->isExit());
}

// A PC without a joypad steers, accelerates and brakes with the keyboard, whose button bits stay.
TEST_F(InputDeviceGl, KeyEventsSteerAccelerateAndBrake) {
    struct Case {
        std::vector<SDLKey> held;
        float handle, accel, brake;
        std::uint32_t button;
    };
    using ID = clInputDevice;
    // Left and right together cancel to 0 while both bits stay. Up and Return both accelerate, but
    // Up gives only the stick bit, whereas Return gives the accelerator and return bits.
    Case const cases[] = {
        {{}, 0.0f, 0.0f, 0.0f, 0u},
        {{SDLK_LEFT}, -1.0f, 0.0f, 0.0f, ID::BUTTON_STEER_LEFT},
        {{SDLK_RIGHT}, 1.0f, 0.0f, 0.0f, ID::BUTTON_STEER_RIGHT},
        {{SDLK_LEFT, SDLK_RIGHT}, 0.0f, 0.0f, 0.0f, ID::BUTTON_STEER_LEFT | ID::BUTTON_STEER_RIGHT},
        {{SDLK_UP}, 0.0f, 1.0f, 0.0f, ID::BUTTON_STICK_UP},
        {{SDLK_RETURN}, 0.0f, 1.0f, 0.0f, ID::BUTTON_ACCEL | ID::BUTTON_RETURN},
        {{SDLK_DOWN}, 0.0f, 0.0f, 1.0f, ID::BUTTON_STICK_DOWN},
        {{SDLK_RETURN, SDLK_RIGHT, SDLK_DOWN}, 1.0f, 1.0f, 1.0f,
         ID::BUTTON_ACCEL | ID::BUTTON_RETURN | ID::BUTTON_STEER_RIGHT | ID::BUTTON_STICK_DOWN},
    };
    clInputDevice* const input = clInputDevice::getInstance();
    for (Case const& c : cases) {
        // All keys of a case go down before one update, so they are seen together.
        for (SDLKey const key : c.held) Key(key, true);
        input->update();
        EXPECT_EQ(c.handle, input->getHandle()) << c.held.size() << " keys, first " << (c.held.empty() ? 0 : c.held[0]);
        EXPECT_EQ(c.accel, input->getAccel()) << c.held.size() << " keys, first " << (c.held.empty() ? 0 : c.held[0]);
        EXPECT_EQ(c.brake, input->getBrake()) << c.held.size() << " keys, first " << (c.held.empty() ? 0 : c.held[0]);
        EXPECT_EQ(c.button, input->getButtonRaw(ID::DEVICE_KEYBOARD));
        // Released again so that the next case starts from rest; the update after it must bring
        // all three values back to zero.
        for (SDLKey const key : c.held) Key(key, false);
        input->update();
        EXPECT_EQ(0.0f, input->getHandle());
        EXPECT_EQ(0.0f, input->getAccel());
        EXPECT_EQ(0.0f, input->getBrake());
    }
}

TEST_F(InputDeviceGl, ClosingTheWindowAsksToLeave) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    clInputDevice::getInstance()->update();
    EXPECT_TRUE(clInputDevice::getInstance()->isExit());
}

}  // namespace
