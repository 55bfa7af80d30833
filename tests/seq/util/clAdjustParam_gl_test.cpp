// The adjuster's overlay under Xvfb: nothing until it is active and in a mode, then the light
// viewer's axes around the owner's focus point and the markers of the lights it was given.
#include "seq/util/clAdjustParam.h"

#include "common/MathUtil.h"
#include "draw/clMMVIEW.h"
#include "graphics/clMatrixStack.h"

#include "support/SpriteLayerTest.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int SIZE = GLTestWindow::WIDTH;

class AdjustParamPicture : public SpriteLayerTest {
protected:
    // The tool drawn from (0, 0, 60) looking at the origin; the window's pixels read back.
    RgbaImage Picture(clAdjustParam& tool, char const* name) {
        clMMVIEW view(0, 0, SIZE, SIZE, 60.0f, 1.0f, 1000.0f);
        view.setupView();
        clMatrix44f lookAt = clMatrix44f::Identity();
        CreateLookAtMatrix(&lookAt, 0.0f, 0.0f, 60.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
        clMatrixStack::getInstance()->MultMatrix(MATRIX_VIEW, lookAt);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        tool.Draw();
        RgbaImage image = ReadPixels(0, 0, SIZE, SIZE);
        clMMVIEW::active = nullptr;
        if (char const* const dir = std::getenv("GL_TEST_PICTURES")) image.SavePPM(std::string(dir) + "/" + name + ".ppm");
        return image;
    }
    // Whether a pixel near the colour lies within 3 pixels of where the world point (x, y, 0) lands.
    static bool ColourNear(RgbaImage const& image, float x, float y, int r, int g, int b) {
        float const pixelsPerUnit = (SIZE / 2.0f) / (60.0f * 0.57735f);
        int const px = static_cast<int>(SIZE / 2.0f + x * pixelsPerUnit);
        int const py = static_cast<int>(SIZE / 2.0f + y * pixelsPerUnit);
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                stRGBA const p = image.at(px + dx, py + dy);
                if (std::abs(p.r - r) < 60 && std::abs(p.g - g) < 60 && std::abs(p.b - b) < 60) return true;
            }
        }
        return false;
    }
};

TEST_F(AdjustParamPicture, TheOverlayShowsOnlyWhileActiveInAModeAroundTheOwnersFocusPoint) {
    clAdjustParam tool(2);
    clLight light;
    light.position[0] = 0.6f;
    light.position[1] = 0.8f;
    light.position[2] = 0.0f;
    tool.SetLight(1, light);
    tool.SetViewerPosition(clVector3f(-8.0f, 0.0f, 0.0f));
    clAdjustParam::stInput step;
    step.modeHeld = true;
    step.modeStep = true;
    tool.Update(step);
    EXPECT_FALSE(ColourNear(Picture(tool, "adjust_inactive"), -8.0f, 0.0f, 255, 0, 0)) << "inactive";
    tool.SetActive(true);
    tool.Update(clAdjustParam::stInput{});
    EXPECT_FALSE(ColourNear(Picture(tool, "adjust_off"), -8.0f, 0.0f, 255, 0, 0)) << "mode off";
    tool.Update(step);
    tool.Update(step);
    ASSERT_EQ(tool.GetMode(), clAdjustParam::MODE_LIGHT);
    RgbaImage const shown = Picture(tool, "adjust_lights");
    EXPECT_TRUE(ColourNear(shown, -8.0f + 10.0f, 0.0f, 255, 0, 0)) << "the X axis through the focus point";
    EXPECT_TRUE(ColourNear(shown, -8.0f + 4.5f, 6.0f, 0, 255, 255)) << "light 1's marker in cyan";
    EXPECT_FALSE(ColourNear(shown, 10.0f, 0.0f, 255, 0, 0)) << "nothing around the origin";
}

}  // namespace
