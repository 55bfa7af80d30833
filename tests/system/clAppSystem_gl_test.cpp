#include "system/clAppSystem.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A small SDL 1.2 OpenGL window of the test's own, so that the queries have a current context.
class AppSystemGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_NE(nullptr, SDL_SetVideoMode(64, 64, 0, SDL_OPENGL)) << SDL_GetError();
        while (glGetError() != GL_NO_ERROR) {
        }
        clAppSystem::create();
    }
    void TearDown() override {
        clAppSystem::destroy();
        SDL_Quit();
    }
};

bool ContextHasMemInfo() {
    auto const* const list = reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS));
    return list != nullptr && (std::string(" ") + list + " ").find(" GL_ATI_meminfo ") !=
                                  std::string::npos;
}

}  // namespace

TEST_F(AppSystemGL, VideoMemoryQueryLeavesNoErrorBehind) {
    int const free = clAppSystem::getInstance()->getVRamFree();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    if (ContextHasMemInfo()) {
        EXPECT_GE(free, 0);
    } else {
        EXPECT_EQ(-1, free) << "the driver lacks the extension";
    }
}
