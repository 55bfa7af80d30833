#include "system/clInputDevice.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

namespace {

class InputDeviceGl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(32, 32, 0, SDL_OPENGL), nullptr) << SDL_GetError();
        clInputDevice::create();
    }
    void TearDown() override {
        clInputDevice::destroyInstance();
        SDL_Quit();
    }
};

TEST_F(InputDeviceGl, TheQKeyAsksToLeave) {
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&other);
    clInputDevice::getInstance()->update();
    EXPECT_FALSE(clInputDevice::getInstance()->isExit());
    SDL_Event q{};
    q.type = SDL_KEYDOWN;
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
