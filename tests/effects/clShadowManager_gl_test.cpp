// The car shadows on the software renderer: a polygon shadow laid over a kerb, the stencil path
// with a stencil shadow object the test makes, and the depth test of far shadows.
// GL_TEST_PICTURES=DIR keeps the pictures.
#include "effects/clShadowManager.h"

#include "common/MathUtil.h"
#include "common/clStencilShadow.h"
#include "draw/DrawTestSupport.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/OpaqueGreyState.h"
#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "toolkit/ShadowVolumeModel.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;
constexpr float KERB = 10.0f;  // the pavement right of x = 0 stands this high over the road
constexpr float GROUND_GREY = 0.8f;

int Luma(stRGBA p) { return (299 * p.r + 587 * p.g + 114 * p.b) / 1000; }

// The road (x < 0) and the pavement (x >= 0): what the picture shows and what the shadow asks.
bool KerbGround(clVector3f const& p, float* height) {
    *height = p.x < 0.0f ? 0.0f : KERB;
    return true;
}

// The shadow texture of the sample tree and the shadow volume model in the run directory.
class ShadowManagerGL : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_environment = std::make_unique<nsDrawTest::clDrawEnvironment>();
        std::string const root = SampleTreeRoot();
        ASSERT_FALSE(root.empty());
        boost::filesystem::path const texture(clShadowManager::TEXTURE_PATH);
        boost::filesystem::create_directories(texture.parent_path());
        boost::filesystem::copy_file(boost::filesystem::path(root) / texture, texture);
        boost::filesystem::create_directories(boost::filesystem::path(clStencilShadow::MODEL_PATH).parent_path());
        nsDrawTest::WriteBytes(clStencilShadow::MODEL_PATH, nsToolkit::WriteModel(nsToolkit::MakeShadowVolumeModel(0.5f)));
        m_shadows = new clShadowManager(emShadowType_Map, 512, true);
        clMatrixStack& ms = *clMatrixStack::getInstance();
        clMatrix44f projection;
        CreatePerspectiveMatrix(&projection, 60.0f, 1.0f, 10.0f, 1000.0f);
        CreateLookAtMatrix(&m_view, 0.0f, 60.0f, 110.0f, 0.0f, 0.0f, -5.0f, 0.0f, 1.0f, 0.0f);
        ms.LoadMatrix(MATRIX_PROJECTION, projection);
        ms.LoadMatrix(MATRIX_VIEW, m_view);
        ms.LoadIdentity(MATRIX_MODEL);
        glViewport(0, 0, W, H);
    }
    void TearDown() override {
        teSingleton<clShadowManager>::destroyInstance();
        teSingleton<clStencilShadow>::destroyInstance();
        m_environment.reset();
        GLTest::TearDown();
    }

    // The road and the pavement, grey, writing depth.
    static void DrawGround() {
        SetOpaqueGreyState(GROUND_GREY);
        clMatrixStack::getInstance()->SetRenderMatrix();
        glBegin(GL_QUADS);
        glVertex3f(-300.0f, 0.0f, 300.0f);
        glVertex3f(0.0f, 0.0f, 300.0f);
        glVertex3f(0.0f, 0.0f, -300.0f);
        glVertex3f(-300.0f, 0.0f, -300.0f);
        glVertex3f(0.0f, KERB, 300.0f);
        glVertex3f(300.0f, KERB, 300.0f);
        glVertex3f(300.0f, KERB, -300.0f);
        glVertex3f(0.0f, KERB, -300.0f);
        glEnd();
    }

    RgbaImage Picture(std::string const& name) {
        ClearWindow(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        DrawGround();
        m_shadows->Draw();
        RgbaImage const image = ReadPixels(0, 0, W, H);
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) image.SavePPM(std::string(dir) + "/" + name + ".ppm");
        return image;
    }

    // The window row (from the bottom) of a world point.
    float Row(float x, float y, float z) const {
        int const viewport[4] = {0, 0, W, H};
        float wx = 0.0f;
        float wy = 0.0f;
        float wz = 0.0f;
        ProjectPosition(x, y, z, m_view, clMatrixStack::getInstance()->GetMatrix(MATRIX_PROJECTION), viewport, &wx, &wy,
                        &wz);
        return wy;
    }
    float Column(float x, float y, float z) const {
        int const viewport[4] = {0, 0, W, H};
        float wx = 0.0f;
        float wy = 0.0f;
        float wz = 0.0f;
        ProjectPosition(x, y, z, m_view, clMatrixStack::getInstance()->GetMatrix(MATRIX_PROJECTION), viewport, &wx, &wy,
                        &wz);
        return wx;
    }

    std::unique_ptr<nsDrawTest::clDrawEnvironment> m_environment;
    clShadowManager* m_shadows = nullptr;
    clMatrix44f m_view;
};

// The middle row of the darkened ground pixels of a window column (the black sky beyond the
// ground left out), weighted by how dark each is; -1 when the column has none.
float DarkCentre(RgbaImage const& image, int column, int ground) {
    float weighted = 0.0f;
    float total = 0.0f;
    for (int y = 0; y < image.height; ++y) {
        int const luma = Luma(image.at(column, y));
        int const dark = ground - luma;
        if (dark > 20 && luma > 30) {
            weighted += static_cast<float>(dark * y);
            total += static_cast<float>(dark);
        }
    }
    return total > 0.0f ? weighted / total : -1.0f;
}

TEST_F(ShadowManagerGL, ACarAcrossAKerbCastsAShadowThatBendsAtTheKerb) {
    m_shadows->SetGroundQuery(KerbGround);
    m_shadows->CreateShadow(nullptr);  // at the origin, astride the kerb, light straight up
    RgbaImage const image = Picture("shadow_across_kerb");
    int const ground = static_cast<int>(GROUND_GREY * 255.0f + 0.5f);
    float centre[2] = {};
    float expected[2] = {};
    for (int side = 0; side < 2; ++side) {
        float const x = side == 0 ? -12.0f : 12.0f;
        float const lift = side == 0 ? 0.5f : KERB + 0.5f;
        centre[side] = DarkCentre(image, static_cast<int>(Column(x, lift, 0.0f)), ground);
        expected[side] = Row(x, lift, 0.0f);
        ASSERT_GE(centre[side], 0.0f) << "no shadow at x " << x;
        // Near rows look larger in perspective, so the darkness sits a little below the middle.
        EXPECT_NEAR(centre[side], expected[side], 4.0f) << "x " << x;
    }
    // On flat ground the two halves would darken the same rows; here the pavement half is lifted
    // by the kerb's height in the picture.
    ASSERT_GT(expected[1] - expected[0], 4.0f) << "the kerb shows in the picture";
    EXPECT_NEAR(centre[1] - centre[0], expected[1] - expected[0], 1.5f);
    // Beyond the shadow the ground is untouched.
    EXPECT_EQ(Luma(image.at(2, 2)), ground);
}

TEST_F(ShadowManagerGL, AShadowExactlyTwoHundredFromTheCameraHasNoDepthTest) {
    clMatrixStack::getInstance()->LoadIdentity(MATRIX_VIEW);  // the camera at the origin
    clShadowHandle const handle = m_shadows->CreateShadow(nullptr);
    struct stCase {
        float x;
        bool depthTest;
    };
    for (stCase const c : {stCase{200.0f, false}, stCase{200.5f, true}, stCase{0.0f, false}}) {
        clMatrix44f at = clMatrix44f::Identity();
        at[12] = c.x;
        handle.SetMatrix(at);
        m_shadows->Draw();
        EXPECT_EQ(m_shadows->GetPolygon().depthTest, c.depthTest) << c.x;
    }
}

TEST_F(ShadowManagerGL, AStencilShadowIsPlacedBesideItsCarAwayFromTheLightWhateverItsDrawFlag) {
    auto* const stencil = new clStencilShadow(2);
    m_shadows->SetLightVector(0, {3.0f, 9.0f, 4.0f});  // horizontally (0.6, 0.8)
    clShadowHandle const handle = m_shadows->CreateShadow(nullptr);
    handle.SetStencilDraw(true);
    handle.SetDrawFlag(false);
    clShadow const& shadow = *m_shadows->GetShadow(0);
    ASSERT_TRUE(shadow.stencilDraw);
    EXPECT_FALSE(shadow.polygonDraw);
    clMatrix44f at = clMatrix44f::Identity();
    at[12] = 10.0f;
    at[14] = -20.0f;
    handle.SetMatrix(at);
    m_shadows->Draw();
    clMatrix44f const posture = stencil->getPosture(shadow.stencilSlot);
    EXPECT_FLOAT_EQ(posture[12], 10.6f);
    EXPECT_FLOAT_EQ(posture[14], -19.2f);
    EXPECT_FLOAT_EQ(posture[0], 1.1f);
    handle.SetPolygonDraw(true);
    EXPECT_FALSE(m_shadows->GetShadow(0)->stencilDraw);
}

TEST_F(ShadowManagerGL, AReleasedStencilVolumeIsParkedAndHandedToTheNextShadowNeverSlotMinusOne) {
    auto* const stencil = new clStencilShadow(1);
    clShadowHandle const first = m_shadows->CreateShadow(nullptr);
    first.SetStencilDraw(true);
    ASSERT_EQ(m_shadows->GetShadow(0)->stencilSlot, 0);
    clShadowHandle const second = m_shadows->CreateShadow(nullptr);
    second.SetStencilDraw(true);  // the stencil object is full: it stays a polygon shadow
    EXPECT_EQ(m_shadows->GetShadow(1)->stencilSlot, -1);
    EXPECT_FALSE(m_shadows->GetShadow(1)->stencilDraw);
    EXPECT_TRUE(m_shadows->GetShadow(1)->polygonDraw);

    m_shadows->ReleaseShadow(first);
    clMatrix44f const parked = stencil->getPosture(0);
    EXPECT_LT(parked[13], -1000.0f) << "out of sight";
    EXPECT_EQ(parked[0], 0.0f) << "collapsed";
    second.SetStencilDraw(true);
    EXPECT_EQ(m_shadows->GetShadow(1)->stencilSlot, 0) << "the parked volume is reused";
    EXPECT_TRUE(m_shadows->GetShadow(1)->stencilDraw);
    EXPECT_TRUE(m_shadows->GetParkedStencilSlots().empty());
}

}  // namespace
