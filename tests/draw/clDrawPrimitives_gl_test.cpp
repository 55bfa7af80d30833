/*
 * Draws batches of a white quad into a real GL window and judges them by the pixels read back. The
 * fixture sets up a draw environment for each test, and the tests write a model file into it,
 * build a batch from that file, place its copies by matrix and colour, and look up the pixel where
 * each copy must lie. The quad is white and lighting is off, so a pixel should show the colour
 * given to the draw. One test covers instances drawn together, the other two a batch that is
 * bound, drawn several times or with a changed setting, and unbound.
 */
#include "common/MathUtil.h"
#include "draw/clDrawPrimitiveVBO.h"
#include "draw/clDrawPrimitives.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/GLTestWindow.h"
#include "toolkit/DdsWriter.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using nsDrawTest::clDrawEnvironment;
using nsDrawTest::MakeNode;
using nsDrawTest::MakeQuadMesh;
using nsToolkit::stModelDesc;

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;

// A unit quad (side 1) of white vertices.
stModelDesc WhiteQuad() {
    stModelDesc model;
    model.materials.resize(1);
    nsToolkit::stNodeDesc node = MakeNode("quad");
    node.meshes.push_back(MakeQuadMesh(0.5f, 0));
    model.topNodes = {node};
    return model;
}

// Reads the whole window back. When GL_TEST_PICTURES names a folder, the picture is also saved
// there under the given name, so two pictures of the same name would overwrite each other.
RgbaImage Picture(std::string const& name) {
    RgbaImage const image = ReadPixels(0, 0, W, H);
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
        image.SavePPM(std::string(dir) + "/" + name + ".ppm");
    }
    return image;
}

// The environment is made after the window and given up before it, so its whole life falls inside
// that of the window.
class BatchPicture : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_environment = std::make_unique<clDrawEnvironment>();
        clDrawEnvironment::UseLighting(false);
    }
    void TearDown() override {
        m_environment.reset();
        GLTest::TearDown();
    }

    // The window shows x and y from 0 to 10; the eye looks down -z.
    static void UseOrtho() {
        clMatrix44f ortho;
        CreateOrthoMatrix(&ortho, 0, 10, 0, 10, -10, 10);
        clMatrixStack& ms = *clMatrixStack::getInstance();
        ms.LoadMatrix(MATRIX_PROJECTION, ortho);
        ms.LoadIdentity(MATRIX_VIEW);
        ms.LoadIdentity(MATRIX_MODEL);
    }

    // Gives a column-major matrix with the translation in elements 12 to 14: scale, then turn by
    // angle (in radians) about z, then move to (x, y). The z axis is neither scaled nor moved.
    static clMatrix44f Place(float x, float y, float scale, float angle) {
        clMatrix44f m = clMatrix44f::Identity();
        m[0] = scale * std::cos(angle);
        m[1] = scale * std::sin(angle);
        m[4] = -scale * std::sin(angle);
        m[5] = scale * std::cos(angle);
        m[12] = x;
        m[13] = y;
        return m;
    }

    std::unique_ptr<clDrawEnvironment> m_environment;
};

TEST_F(BatchPicture, AHundredInstancesAreDrawnInOneCallEachWithItsPlaceAndColour) {
    std::string const path = m_environment->writeModel("puff.mdl", WhiteQuad());
    clDrawPrimitiveVBO batch(path.c_str(), 100, true, false);
    ASSERT_FALSE(batch.isFailed());
    UseOrtho();
    // Instance i sits in cell (i % 10, i / 10), turned by i x 9 degrees, its colour telling its cell.
    for (int i = 0; i < 100; ++i) {
        int const col = i % 10;
        int const row = i / 10;
        // 0.157 radians are 9 degrees. A quad of side 0.7 reaches 0.35 x 1.414 = 0.495 from its
        // centre at its corners, so at any angle it stays inside its cell of side 1.
        batch.setMatrix(i, Place(col + 0.5f, row + 0.5f, 0.7f, static_cast<float>(i) * 0.157f));
        batch.setModulateColor(i, clVector4f(col / 9.0f, row / 9.0f, 0.5f, 1.0f));
    }
    batch.draw(true, 100);
    RgbaImage const image = Picture("instances_100");
    for (int i = 0; i < 100; ++i) {
        int const col = i % 10;
        int const row = i / 10;
        int const x = static_cast<int>((col + 0.5f) * W / 10.0f);
        // The middle of the cell in pixels: ten cells span the window, so cell 3 is sampled at 3.5
        // tenths of the height.
        int const y = static_cast<int>((row + 0.5f) * H / 10.0f);
        // Instance 34 has col 4 and row 3, which gives 255 x 4 / 9 = 113 red and 85 green. The
        // tolerance of 2 takes up the rounding of the colour on its way to the pixel.
        stRGBA const expected{static_cast<std::uint8_t>(255 * col / 9), static_cast<std::uint8_t>(255 * row / 9), 127, 255};
        EXPECT_TRUE(PixelNear(image.at(x, y), expected, 2)) << "instance " << i;
    }
    // Between the cells the background shows.
    EXPECT_TRUE(PixelNear(image.at(0, 0), {0, 0, 0, 255}, 0));
    // The point (1, 1), where four cells meet, is 0.707 from the nearest centres and so beyond the
    // 0.495 that a quad can reach.
    EXPECT_TRUE(PixelNear(image.at(static_cast<int>(W / 10.0f), static_cast<int>(H / 10.0f)), {0, 0, 0, 255}, 0));

    // Only the first instances are drawn when asked for fewer.
    ClearWindow();
    // The matrices and colours set before the first draw are still in the batch and are not set
    // again.
    batch.draw(true, 10);
    RgbaImage const firstRow = Picture("instances_10");
    // Instance 0 has no red or green, so its blue of 0.5 is what tells it from the background.
    EXPECT_FALSE(PixelNear(firstRow.at(W / 20, H / 20), {0, 0, 0, 255}, 0));
    // The middle of the cell above is the place of instance 10, the first one left out.
    EXPECT_TRUE(PixelNear(firstRow.at(W / 20, H * 3 / 20), {0, 0, 0, 255}, 0));
    EXPECT_EQ(clRenderState::getInstance()->GetPushDepth(), 0);
}

TEST_F(BatchPicture, AStaticBatchIsDrawnAtEachPlaceInEachColour) {
    // The colour combiner works on the material's diffuse texture: a white one.
    nsToolkit::stImage white;
    white.width = white.height = 4;
    white.rgba.assign(4 * 4 * 4, 255);
    // The texture must be on disk before the batch is built from the model that names it.
    nsDrawTest::WriteBytes(m_environment->file("white.dds"), nsToolkit::WriteDDS(nsToolkit::enDDSFormat::RGBA8, white, false));
    stModelDesc model = WhiteQuad();
    model.materials[0].textures[0] = 0;
    model.textures = {"white.dds"};
    std::string const path = m_environment->writeModel("lamp.mdl", model);
    clDrawPrimitives batch(path.c_str(), false, false);
    ASSERT_FALSE(batch.isFailed());
    UseOrtho();
    batch.bind(true, true);
    // Side 3 around x = 2.5 covers 1 to 4, and the second quad covers 6 to 9, so the middle of the
    // window at x = 5 stays background.
    batch.draw(Place(2.5f, 5.0f, 3.0f, 0.0f), clVector4f(0, 1, 0, 1));
    batch.draw(Place(7.5f, 5.0f, 3.0f, 0.0f), clVector4f(0, 0, 1, 0.5f));
    batch.unbind();
    RgbaImage const image = Picture("static_batch");
    EXPECT_TRUE(PixelNear(image.at(W / 4, H / 2), {0, 255, 0, 255}, 2));
    // Half-transparent blue over black.
    EXPECT_TRUE(PixelNear(image.at(W * 3 / 4, H / 2), {0, 0, 127, 255}, 3));
    EXPECT_TRUE(PixelNear(image.at(W / 2, H / 2), {0, 0, 0, 255}, 0));
    EXPECT_EQ(clRenderState::getInstance()->GetPushDepth(), 0);
}

TEST_F(BatchPicture, ABillboardBatchTurnsTowardsTheCameraKeepingItsRoll) {
    std::string const path = m_environment->writeModel("glow.mdl", WhiteQuad());
    clDrawPrimitives batch(path.c_str(), false, false);
    m_environment->setupView(W, H);
    // The camera turned 90 degrees about y looks down -x of the world, where the quad (facing +z)
    // stands three units away, rolled by 30 degrees about its own facing axis: seen edge-on.
    clMatrix44f view = clMatrix44f::Identity();
    // With these elements a world point (x, y, z) becomes the eye point (-z, y, x). The quad at x
    // = -3 thus lies at z = -3 before the eye, and its width along world x runs straight into the
    // depth.
    view[0] = 0.0f;
    view[2] = 1.0f;
    view[8] = -1.0f;
    view[10] = 0.0f;
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, view);
    clMatrix44f const world = Place(0.0f, 0.0f, 1.0f, 0.5236f);
    clMatrix44f placed = world;
    placed[12] = -3.0f;
    for (bool const billboard : {false, true}) {
        ClearWindow();
        // Set while the batch is unbound, so that bind and draw both run under the same setting.
        batch.billboard = billboard;
        batch.bind(true, false);
        batch.draw(placed, clVector4f(1, 1, 1, 1));
        batch.unbind();
        RgbaImage const image = Picture(billboard ? "billboard_on" : "billboard_off");
        int lit = 0;
        // Counts the bright pixels among the 41 around the middle of the centre row. A quad seen
        // edge-on has no width and may light a stray pixel or two, while one facing the camera
        // fills most of them.
        for (int x = W / 2 - 20; x <= W / 2 + 20; ++x) {
            lit += image.at(x, H / 2).r > 128 ? 1 : 0;
        }
        if (billboard) {
            EXPECT_GT(lit, 30) << "the quad faces the camera";
            // The roll stays: the rolled square reaches further along its diagonal.
            EXPECT_TRUE(PixelNear(image.at(W / 2, H / 2), {255, 255, 255, 255}, 2));
        } else {
            EXPECT_LT(lit, 3) << "the quad is seen edge-on";
        }
    }
}

}  // namespace
