/*
 * Draws a grey wall, the stencil shadow volumes and the darkening pass, then compares pixels read
 * back with the lit and shadowed greys; the last two tests check the table of volumes without
 * drawing. The fixture sets up the view, writes the model to disk and creates the shadow
 * singleton. Volume registers an entry and places it. Render then runs wall, volumes and fill in
 * that order, since the volumes are counted against the depth the wall left.
 */
#include "common/clStencilShadow.h"

#include "draw/DrawTestSupport.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/OpaqueGreyState.h"
#include "support/GLTestWindow.h"
#include "toolkit/ShadowVolumeModel.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using nsDrawTest::clDrawEnvironment;

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;

stRGBA const WALL{204, 204, 204, 255};
// Half of WALL: the wall is drawn at 0.8 x 255 = 204, and one darkening leaves 102.
stRGBA const SHADOW{102, 102, 102, 255};

// A grey wall across the view at z = -5 (the camera at the origin looks down -z, 60 degrees),
// with the shadow volume model (a box of half size 0.5) in the run directory.
class StencilShadowTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_environment = std::make_unique<clDrawEnvironment>();
        boost::filesystem::create_directories(boost::filesystem::path(clStencilShadow::MODEL_PATH).parent_path());
        nsDrawTest::WriteBytes(clStencilShadow::MODEL_PATH,
                               nsToolkit::WriteModel(nsToolkit::MakeShadowVolumeModel(0.5f)));
        m_environment->setupView(W, H);
        // Owned through the singleton: destroyInstance in TearDown releases it, so m_shadows must
        // not be deleted separately. The 16 is the size of the table.
        m_shadows = new clStencilShadow(16);
    }
    void TearDown() override {
        teSingleton<clStencilShadow>::destroyInstance();
        m_environment.reset();
        GLTest::TearDown();
    }

    static void DrawWall() {
        SetOpaqueGreyState(0.8f);
        clMatrixStack::getInstance()->LoadIdentity(MATRIX_MODEL);
        clMatrixStack::getInstance()->SetRenderMatrix();
        // At distance 5 a 60 degree view reaches only 5 x tan 30 = 2.9 from the centre, so a quad
        // reaching 10 each way fills the window.
        glBegin(GL_QUADS);
        glVertex3f(-10, -10, -5);
        glVertex3f(10, -10, -5);
        glVertex3f(10, 10, -5);
        glVertex3f(-10, 10, -5);
        glEnd();
    }

    int Volume(float x, float y, float z, float scale = 1.0f) {
        int const index = m_shadows->createShadow(m_next++);
        clMatrix44f posture = clMatrix44f::Identity();
        posture[0] = posture[5] = posture[10] = scale;
        posture[12] = x;
        posture[13] = y;
        posture[14] = z;
        m_shadows->setPostureMatrix(index, posture);
        return index;
    }

    RgbaImage Render(std::string const& name) {
        DrawWall();
        m_shadows->drawShadow();
        m_shadows->fillShadowArea();
        RgbaImage const image = ReadPixels(0, 0, W, H);
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
            image.SavePPM(std::string(dir) + "/" + name + ".ppm");
        }
        return image;
    }

    std::unique_ptr<clDrawEnvironment> m_environment;
    clStencilShadow* m_shadows = nullptr;
    int m_next = 0;
};

TEST_F(StencilShadowTest, AVolumeThroughTheWallDarkensWhereItMeetsTheWallAndNowhereElse) {
    Volume(-1.0f, 0.0f, -5.0f);  // straddles the wall, left of centre
    // Wholly in front of the wall: every ray leaves it again before the wall, so it counts 0.
    Volume(1.5f, 0.0f, -3.0f);
    RgbaImage const image = Render("stencil_shadow");
    // At the wall one unit is about 22 pixels, so x = -1 falls near column 64 - 22 = 42.
    EXPECT_TRUE(PixelNear(image.at(41, 64), SHADOW, 2));
    EXPECT_TRUE(PixelNear(image.at(115, 64), WALL, 2)) << "a volume in front of the wall casts nothing";
    EXPECT_TRUE(PixelNear(image.at(80, 20), WALL, 2));
    EXPECT_TRUE(PixelNear(image.at(5, 5), WALL, 2));
    // Render must leave no pushed render state and no stencil test behind, or later drawing would
    // inherit them.
    EXPECT_EQ(clRenderState::getInstance()->GetPushDepth(), 0);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(StencilShadowTest, OverlappingVolumesDarkenTheOverlapOnlyOnce) {
    Volume(-1.0f, 0.0f, -5.0f);
    Volume(-0.6f, 0.4f, -5.0f);
    RgbaImage const image = Render("stencil_overlap");
    // The overlap is the telling pixel: darkening once per volume would give 51 here instead of
    // 102.
    EXPECT_TRUE(PixelNear(image.at(45, 70), SHADOW, 2)) << "in both volumes";
    EXPECT_TRUE(PixelNear(image.at(35, 55), SHADOW, 2)) << "in the first only";
    EXPECT_TRUE(PixelNear(image.at(58, 80), SHADOW, 2)) << "in the second only";
    EXPECT_TRUE(PixelNear(image.at(90, 64), WALL, 2));
}

TEST_F(StencilShadowTest, WithoutVolumesNothingIsDarkened) {
    RgbaImage const image = Render("stencil_empty");
    EXPECT_EQ(CountDifferentPixels(image, [] {
        RgbaImage wall;
        wall.width = W;
        wall.height = H;
        for (int i = 0; i < W * H; ++i) {
            wall.pixels.insert(wall.pixels.end(), {WALL.r, WALL.g, WALL.b, 255});
        }
        return wall;
    }(), 2), 0);
}

TEST_F(StencilShadowTest, APostureGrowsTheVolumeAboutItsOriginAndKeepsItsPlace) {
    int const index = Volume(1.0f, 2.0f, 3.0f, 2.0f);
    clMatrix44f const posture = m_shadows->getPosture(index);
    // The stored posture is enlarged by 1.1, so a scale of 2 becomes 2.2, while the translation
    // stays as given.
    EXPECT_FLOAT_EQ(posture[0], 2.2f);
    EXPECT_FLOAT_EQ(posture[5], 2.2f);
    EXPECT_FLOAT_EQ(posture[10], 2.2f);
    EXPECT_EQ(posture[12], 1.0f);
    EXPECT_EQ(posture[13], 2.0f);
    EXPECT_EQ(posture[14], 3.0f);
    EXPECT_EQ(posture[15], 1.0f);
    // Unused entries and indices outside the table are left alone.
    m_shadows->setPostureMatrix(5, clMatrix44f::Zero());
    EXPECT_EQ(m_shadows->getPosture(5), clMatrix44f::Identity());
    // 16 is one past the last entry, and -1 is what createShadow returns on a full table, so a
    // refused index can be passed on without effect.
    m_shadows->setPostureMatrix(16, clMatrix44f::Zero());
    m_shadows->setPostureMatrix(-1, clMatrix44f::Zero());
}

TEST_F(StencilShadowTest, TheSeventeenthVolumeOfSixteenIsRefused) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m_shadows->createShadow(100 + i), i);
    }
    EXPECT_EQ(m_shadows->createShadow(200), -1);
    m_shadows->destroyShadow(3);
    EXPECT_TRUE(m_shadows->isUsed(3)) << "entries are never given back";
    EXPECT_EQ(m_shadows->getKey(3), 103);
    EXPECT_EQ(clStencilShadow(0).createShadow(1), -1);
    // The temporary above was a second object of a singleton type. Pointing sm_instance back at
    // the fixture's object lets destroyInstance in TearDown reach the right one.
    clStencilShadow::sm_instance = m_shadows;
}

}  // namespace
