// The exhaust flames drawn on a generated car body: a back-fire flashes at both exhaust pipes of
// the car's tail and is gone once its motion has ended. GL_TEST_PICTURES=DIR keeps the pictures.
#include "effects/clCarAfterFire.h"

#include "draw/DrawTestSupport.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawObject.h"
#include "effects/clCarEffectData.h"
#include "game/clCarConstructParam.h"
#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Runs each test inside the sample tree with an open window and a view set up, because the body
// model is loaded by a path relative to the working directory. SetUp stops at the first failed
// step, so m_cwd may still be empty when TearDown resets it, which does no harm.
class CarAfterFireDraw : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::string error;
        ASSERT_TRUE(GLTestWindow::Open(error)) << error;
        m_environment = std::make_unique<nsDrawTest::clDrawEnvironment>();
        std::string const root = SampleTreeRoot();
        ASSERT_FALSE(root.empty()) << "the sample tree could not be written";
        m_cwd = std::make_unique<ScopedWorkingDirectory>(root);
        m_environment->setupView(GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
        nsDrawTest::clDrawEnvironment::UseLighting(false);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the working directory goes back first, then the
        // drawing environment, and the base class comes last.
        m_cwd.reset();
        m_environment.reset();
        GLTest::TearDown();
    }

    // The flames of this frame over a black window.
    static RgbaImage Picture(clCarAfterFire& fire) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // Depth is cleared along with colour, so the second picture of a test cannot be hidden by
        // depth left from the first.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        fire.Draw();
        // The alpha meshes are drawn after the flames' own Draw and before the pixels are read, so
        // whatever Draw leaves to the draw manager is in the picture too.
        clDrawManager::getInstance()->drawAlphaMesh();
        return ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    }

    std::unique_ptr<nsDrawTest::clDrawEnvironment> m_environment;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
};

TEST_F(CarAfterFireDraw, ABackFireFlashesAtBothPipesAndIsGoneWhenItsMotionEnds) {
    clDrawObject body("data/model/car/chi_zr1/normal.bin", false, true, false, COURSE_ID_NONE);
    ASSERT_TRUE(body.isLoaded());
    clCarEffectData const data{clCarConstructParam()};
    clCarAfterFire fire(data, &body);
    ASSERT_EQ(fire.GetPipeCount(), 2);
    // The car 40 ahead of the camera, turned round: its tail faces the camera.
    clCarEffect::stUpdateParam param;
    param.matrix = nsDrawTest::Placement(180.0f, 0.0f, -3.0f, -40.0f);
    // The flag is up for a single update, which starts the back-fire. The second update has it
    // down and moves the flash on by one frame, and the thirty that follow cannot start it again.
    param.effectInfo.bAfterFire = 1;
    fire.Update(param);
    param.effectInfo.bAfterFire = 0;
    fire.Update(param);
    RgbaImage const flash = Picture(fire);
    for (int frame = 0; frame < 30; ++frame) fire.Update(param);
    RgbaImage const after = Picture(fire);
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
        flash.SavePPM(std::string(dir) + "/after_fire_flash.ppm");
        after.SavePPM(std::string(dir) + "/after_fire_after.ppm");
    }
    int const half = GLTestWindow::WIDTH / 2;
    int lit[2] = {0, 0};
    int warm = 0;
    int litAfter = 0;
    for (int y = 0; y < GLTestWindow::HEIGHT; ++y) {
        for (int x = 0; x < GLTestWindow::WIDTH; ++x) {
            stRGBA const p = flash.at(x, y);
            // A pixel counts as lit when its channels add up to more than 90. The later picture
            // uses the stricter limit of 30, so that even a faint remainder such as 11, 10, 10
            // fails the test.
            if (p.r + p.g + p.b > 90) {
                ++lit[x < half ? 0 : 1];
                // Warm means red is at least as strong as blue. More than half of the lit pixels
                // have to be so.
                warm += p.r >= p.b ? 1 : 0;
            }
            stRGBA const q = after.at(x, y);
            litAfter += q.r + q.g + q.b > 30 ? 1 : 0;
        }
    }
    EXPECT_GT(lit[0], 3) << "the left pipe: seen from behind, on the picture's left";
    EXPECT_GT(lit[1], 3) << "the right pipe";
    EXPECT_GT(warm, (lit[0] + lit[1]) / 2) << "fire colours";
    EXPECT_EQ(litAfter, 0) << "nothing is drawn once the back-fire has ended";
    // The pipes sit on either side of the car's middle, at its tail.
    clMatrix44f const& left = fire.GetMufflerMatrix(0);
    clMatrix44f const& right = fire.GetMufflerMatrix(4);
    EXPECT_LT(left[12], 0.0f) << "turned round, the car's left lies towards the world's -x";
    EXPECT_GT(right[12], 0.0f);
    EXPECT_GT(left[14], -40.0f) << "behind the car's middle, towards the camera";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
