/*
 * Checks the free video memory query against a real OpenGL context: it may leave no error behind,
 * and gives -1 when the driver lacks the extension.
 */
#include "system/clAppSystem.h"

#include "support/GLTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The shared test window, so that the queries have a current context.
class AppSystemGL : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(GLTestWindow::Open(error)) << error;
        // Errors left by earlier tests would be blamed on the query, so they are drained first.
        while (glGetError() != GL_NO_ERROR) {
        }
        clAppSystem::create();
    }
    void TearDown() override { clAppSystem::destroy(); }
};

bool ContextHasMemInfo() {
    auto const* const list = reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS));
    // The added spaces make the search match a whole name, also at either end of the list.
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
