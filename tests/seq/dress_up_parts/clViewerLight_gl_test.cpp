// The light viewer drawn under Xvfb: the three axis lines through the focus point, each light's
// marker line and end point in its colour, and the text panel entered into the sprite layer only
// while the viewer is on.
#include "seq/dress_up_parts/clViewerLight.h"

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

class ViewerLightPicture : public SpriteLayerTest {
protected:
    void SetUp() override {
        SpriteLayerTest::SetUp();
        std::string error;
        ASSERT_TRUE(GLTestWindow::Open(error)) << error;
    }

    // The viewer drawn from (0, 0, 60) looking at the origin; the window's pixels read back.
    RgbaImage Picture(clViewerLight& viewer) {
        clMMVIEW view(0, 0, SIZE, SIZE, 60.0f, 1.0f, 1000.0f);
        view.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        view.setupView();
        clMatrix44f lookAt = clMatrix44f::Identity();
        CreateLookAtMatrix(&lookAt, 0.0f, 0.0f, 60.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
        clMatrixStack::getInstance()->MultMatrix(MATRIX_VIEW, lookAt);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        viewer.Draw();
        glFinish();
        RgbaImage const image = ReadPixels(0, 0, SIZE, SIZE);
        clMMVIEW::active = nullptr;
        return image;
    }

    // Whether a pixel of the colour (each channel full or empty) lies within 3 pixels of where the
    // world point (x, y, 0) lands.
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

TEST_F(ViewerLightPicture, AxesAndLightMarkersStandAroundTheFocusPointInTheirColours) {
    clViewerLight viewer(2);
    viewer.m_directions[0] = clVector3f(-0.6f, -0.8f, 0.0f);  // turned by the camera, which looks straight on
    viewer.m_directions[1] = clVector3f(0.6f, 0.8f, 0.0f);
    RgbaImage const image = Picture(viewer);
    if (char const* const dir = std::getenv("GL_TEST_PICTURES")) {
        image.SavePPM(std::string(dir) + "/light_viewer_markers.ppm");
    }
    EXPECT_TRUE(ColourNear(image, 10.0f, 0.0f, 255, 0, 0)) << "the X axis in red";
    EXPECT_TRUE(ColourNear(image, 0.0f, -10.0f, 0, 255, 0)) << "the Y axis in green";
    EXPECT_TRUE(ColourNear(image, -4.5f, -6.0f, 255, 255, 0)) << "light 0 in yellow";
    EXPECT_TRUE(ColourNear(image, -9.0f, -12.0f, 255, 255, 0)) << "light 0's end point";
    EXPECT_TRUE(ColourNear(image, 4.5f, 6.0f, 0, 255, 255)) << "light 1 in cyan";
    EXPECT_FALSE(ColourNear(image, 4.5f, -6.0f, 0, 255, 255)) << "nothing where no light points";
    EXPECT_FALSE(ColourNear(image, 25.0f, 0.0f, 255, 0, 0)) << "the axes end 15 units out";

    viewer.m_focus = {12.0f, 0.0f, 0.0f};
    RgbaImage const moved = Picture(viewer);
    EXPECT_TRUE(ColourNear(moved, 12.0f + 4.5f, 6.0f, 0, 255, 255)) << "the markers follow the focus point";
    EXPECT_FALSE(ColourNear(moved, 4.5f, 6.0f, 0, 255, 255));
}

TEST_F(ViewerLightPicture, TheTextPanelIsEnteredOnlyWhileOn) {
    clViewerLight viewer(1);
    Picture(viewer);
    layer()->end();
    EXPECT_EQ(0, layer()->getCount()) << "off: markers only";
    layer()->begin();
    viewer.m_on = true;
    Picture(viewer);
    layer()->end();
    auto const packets = layer()->getPackets();
    ASSERT_GT(packets.size(), 20u);
    float left = 1e9f;
    float top = 1e9f;
    for (auto const& packet : packets) {
        for (auto const& vertex : packet.vertex) {
            left = std::min(left, vertex.x);
            top = std::min(top, vertex.y);
        }
    }
    EXPECT_NEAR(432.0f, left, 8.0f) << "the panel starts at (432, 20)";
    EXPECT_NEAR(20.0f, top, 8.0f);
}

}  // namespace
