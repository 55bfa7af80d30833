#include "system/clInputDevice.h"

#include "support/GLTestWindow.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>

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
    }
    void TearDown() override { clInputDevice::destroyInstance(); }
};

TEST_F(InputDeviceGl, ReleasingTheQKeyAsksToLeave) {
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&other);
    clInputDevice::getInstance()->update();
    EXPECT_FALSE(clInputDevice::getInstance()->isExit());
    SDL_Event q{};
    q.type = SDL_KEYUP;
    q.key.keysym.sym = SDLK_q;
    SDL_PushEvent(&q);
    clInputDevice::getInstance()->update();
    EXPECT_TRUE(clInputDevice::getInstance()->isExit());
}

TEST_F(InputDeviceGl, ClosingTheWindowAsksToLeave) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    clInputDevice::getInstance()->update();
    EXPECT_TRUE(clInputDevice::getInstance()->isExit());
}

}  // namespace
