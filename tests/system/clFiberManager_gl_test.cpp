#include "system/clFiberManager.h"

#include "support/GLTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// Each turn the fiber clears the window to the next colour and reads a pixel back, all on the
// one OpenGL context that the main thread made.
class clClearingSequence : public clFiber {
public:
    void Run(void*) {
        float const colours[2][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
        for (auto const& colour : colours) {
            glClearColor(colour[0], colour[1], colour[2], 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            std::array<unsigned char, 4> pixel{};
            glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
            readBack.push_back(pixel);
            errors += glGetError() != GL_NO_ERROR ? 1 : 0;
            Yield();
        }
    }
    std::vector<std::array<unsigned char, 4>> readBack;
    int errors = 0;
};

class FiberManagerGl : public GLTest {};

TEST_F(FiberManagerGl, AFiberDrawsWithTheMainContextDuringItsTurn) {
    auto manager = std::make_unique<clFiberManager>();
    auto* fiber = manager->Launch<clClearingSequence>();
    manager->Run();
    // What the fiber drew is there for the main thread as well.
    std::array<unsigned char, 4> pixel{};
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[2], 0);
    manager->Run();
    ASSERT_EQ(fiber->readBack.size(), 2u);
    EXPECT_EQ(fiber->readBack[0][0], 255);
    EXPECT_EQ(fiber->readBack[1][0], 0);
    EXPECT_EQ(fiber->readBack[1][2], 255);
    EXPECT_EQ(fiber->errors, 0);
}

}  // namespace
