/*
 * Draws two hit planes through clPlaneHitManager over a blue window, then checks the blended
 * pixels and that the GL state is as before.
 */
#include "common/clPlaneHitManager.h"

#include "support/GLTestWindow.h"

#include <GL/glew.h>

#include <cstdlib>
#include <string>

namespace {

class PlaneHitDrawing : public GLTest {
protected:
    void TearDown() override {
        teSingleton<clPlaneHitManager>::destroyInstance();
        GLTest::TearDown();
    }
};

// The debug drawing shows each polygon in half-transparent red over what is drawn, with the
// matrices the caller set (here identity: the window's normalised coordinates).
TEST_F(PlaneHitDrawing, PolygonsAreDrawnInTranslucentRedAndTheStateIsPutBack) {
    clPlaneHitManager::stPlane quad;
    quad.vertex[0] = {-0.5f, -0.5f, 0.0f};
    quad.vertex[1] = {0.5f, -0.5f, 0.0f};
    quad.vertex[2] = {0.5f, 0.5f, 0.0f};
    quad.vertex[3] = {-0.5f, 0.5f, 0.0f};
    quad.count = 4;
    clPlaneHitManager::stPlane line;
    // Two vertices make a line, which must be drawn too.
    line.vertex[0] = {-1.0f, -0.9f, 0.0f};
    line.vertex[1] = {1.0f, -0.9f, 0.0f};
    line.count = 2;
    clPlaneHitManager::stPlane const planes[2] = {quad, line};
    clPlaneHitManager::create({planes, 2}, 0);
    ClearWindow(0.0f, 0.0f, 1.0f, 1.0f);
    // Switched on so that a draw that turns it off has to restore it; blending starts off and must
    // end off.
    glEnable(GL_DEPTH_TEST);
    clPlaneHitManager::getInstance()->draw();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    glDisable(GL_DEPTH_TEST);
    RgbaImage const image = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
        image.SavePPM(std::string(dir) + "/plane_hits.ppm");
    }
    // Half red over full blue gives about 128, 0, 128; the tolerance of 8 allows for rounding. The
    // next point lies left of the quad and must stay pure blue.
    EXPECT_TRUE(PixelNear(image.at(64, 64), stRGBA{128, 0, 128, 255}, 8));
    EXPECT_TRUE(PixelNear(image.at(10, 64), stRGBA{0, 0, 255, 255}, 0));
    EXPECT_TRUE(PixelNear(image.at(64, 6), stRGBA{128, 0, 128, 255}, 8));  // the line
}

}  // namespace
