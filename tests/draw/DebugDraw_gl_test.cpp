#include "common/MathUtil.h"
#include "draw/clDrawPrimitiveList.h"
#include "draw/clDrawScreen.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include "support/GLTestWindow.h"
#include "support/TempDir.h"
#include "toolkit/DdsWriter.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;

stRGBA const RED{255, 0, 0, 255};
stRGBA const GREEN{0, 255, 0, 255};
stRGBA const BLUE{0, 0, 255, 255};
stRGBA const WHITE{255, 255, 255, 255};
stRGBA const CLEAR{0, 0, 0, 0};

// Writes what was drawn where a developer asked for it (GL_TEST_PICTURES names a directory).
void KeepPicture(RgbaImage const& image, std::string const& name) {
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
        image.SavePPM(std::string(dir) + "/" + name + ".ppm");
    }
}

// A 2 x 2 texture: red, green in the bottom row, blue, white in the top row; nearest filtering.
GLuint MakeQuadrantTexture() {
    std::uint8_t const texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);  // the cache believes the active unit has nothing bound
    return tex;
}

void LoadUnitSquareProjection() {
    clMatrix44f ortho;
    CreateOrtho2DMatrix(&ortho, 0, 1, 0, 1);
    auto& ms = *clMatrixStack::getInstance();
    ms.LoadMatrix(MATRIX_PROJECTION, ortho);
    ms.LoadIdentity(MATRIX_VIEW);
    ms.LoadIdentity(MATRIX_MODEL);
}

class DebugDraw : public GLTest {};

TEST_F(DebugDraw, TheScreenQuadLaysItsTextureOverTheWholeWindow) {
    GLuint const tex = MakeQuadrantTexture();
    LoadUnitSquareProjection();
    clDrawScreen screen;
    screen.texture = tex;
    screen.draw();
    EXPECT_EQ(clRenderState::getInstance()->GetPushDepth(), 0);

    RgbaImage const actual = ReadPixels(0, 0, W, H);
    KeepPicture(actual, "screen_quad");
    RgbaImage expected;
    expected.width = W;
    expected.height = H;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            stRGBA const p = y < H / 2 ? (x < W / 2 ? RED : GREEN) : (x < W / 2 ? BLUE : WHITE);
            expected.pixels.insert(expected.pixels.end(), {p.r, p.g, p.b, p.a});
        }
    }
    EXPECT_EQ(CountDifferentPixels(actual, expected, 2), 0);

    // The quad's colour modulates the texture; untextured, the colour alone fills the window.
    screen.color = clVector4f(0.5f, 0.5f, 0.5f, 1.0f);
    screen.draw();
    EXPECT_TRUE(PixelNear(ReadPixels(W - 10, H - 10, 1, 1).at(0, 0), {128, 128, 128, 255}, 2));
    screen.texture = 0;
    screen.color = clVector4f(0.0f, 1.0f, 1.0f, 1.0f);
    screen.draw();
    RgbaImage const flat = ReadPixels(0, 0, W, H);
    EXPECT_TRUE(PixelNear(flat.at(5, 5), {0, 255, 255, 255}, 2));
    EXPECT_TRUE(PixelNear(flat.at(W - 5, H - 5), {0, 255, 255, 255}, 2));
    glDeleteTextures(1, &tex);
}

// The road lies in the plane y = 0 under a camera looking straight down from 5 units.
class RoadStrips : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        new clDrawPrimitiveList(4096);
        view = std::make_unique<clMMVIEW>(0, 0, W, H, 30.0f, 1.0f, 100.0f);
        view->setupView();
        clMatrix44f lookDown;
        CreateLookAtMatrix(&lookDown, 0.5f, 5.0f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, -1.0f);
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, lookDown);
        // A unit square, its corners turning counter-clockwise as the camera sees them.
        clDrawPrimitiveList::stVector3 const corners[4] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
        clDrawPrimitiveList::stVector2 const uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        clDrawPrimitiveList::getInstance()->entryRoad(corners, uv);
    }
    void TearDown() override {
        view.reset();
        clMMVIEW::active = nullptr;
        teSingleton<clDrawPrimitiveList>::destroyInstance();
        GLTest::TearDown();
    }
    // A directional light of the wanted state, its direction given in world space.
    void SetSun(float x, float y, float z) {
        auto& rs = *clRenderState::getInstance();
        stLightState l = rs.GetLightState();
        l.light[0].enable = 1;
        l.light[0].position[0] = x;
        l.light[0].position[1] = y;
        l.light[0].position[2] = z;
        l.light[0].position[3] = 0.0f;
        rs.SetLightState(l);
    }

    std::unique_ptr<clMMVIEW> view;
};

TEST_F(RoadStrips, TheRoadIsLitByASunPlacedInWorldSpace) {
    // Light from straight above reaches the road fully only when its position went through the
    // view matrix: in eye space "up" would graze the road.
    SetSun(0, 1, 0);
    clDrawPrimitiveList::getInstance()->draw();
    RgbaImage const lit = ReadPixels(0, 0, W, H);
    KeepPicture(lit, "road_lit");
    EXPECT_TRUE(PixelNear(lit.at(W / 2, H / 2), WHITE, 2));
    EXPECT_TRUE(PixelNear(lit.at(5, 5), CLEAR, 0)) << "outside the road";
    // The square spans 1 of the 2 x 5 x tan(15 degrees) = 2.68 units the window shows.
    int const halfWidth = static_cast<int>(0.5f / 1.3397f * (W / 2.0f));
    EXPECT_TRUE(PixelNear(lit.at(W / 2 - halfWidth + 2, H / 2), WHITE, 2));
    EXPECT_TRUE(PixelNear(lit.at(W / 2 - halfWidth - 3, H / 2), CLEAR, 0));
    EXPECT_TRUE(PixelNear(lit.at(W / 2, H / 2 + halfWidth - 2), WHITE, 2));
    EXPECT_TRUE(PixelNear(lit.at(W / 2, H / 2 + halfWidth + 3), CLEAR, 0));
    EXPECT_EQ(clRenderState::getInstance()->GetPushDepth(), 0);
}

TEST_F(RoadStrips, ASunBelowTheRoadLeavesOnlyTheAmbientLight) {
    SetSun(0, -1, 0);
    clDrawPrimitiveList::getInstance()->draw();
    // OpenGL's global ambient 0.2 times the material's ambient 1.
    EXPECT_TRUE(PixelNear(ReadPixels(W / 2, H / 2, 1, 1).at(0, 0), {51, 51, 51, 255}, 2));
}

TEST_F(RoadStrips, AClearedListDrawsNothing) {
    SetSun(0, 1, 0);
    clDrawPrimitiveList::getInstance()->clear();
    clDrawPrimitiveList::getInstance()->draw();
    RgbaImage const image = ReadPixels(0, 0, W, H);
    RgbaImage blank = image;
    std::fill(blank.pixels.begin(), blank.pixels.end(), 0);
    EXPECT_EQ(CountDifferentPixels(image, blank, 0), 0);
}

// The road texture comes from the texture table: a 2 x 2 picture, red and green in its first row,
// blue and white in its second, laid once over the unit square (u along x, v along z).
class TexturedRoad : public RoadStrips {
protected:
    void SetUp() override {
        std::string const dir = temp.file("data/model/test/debug_menu");
        std::filesystem::create_directories(dir);
        nsToolkit::stImage image;
        image.width = 2;
        image.height = 2;
        image.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        std::ofstream(dir + "/road_sample.dds", std::ios::binary)
            << nsToolkit::WriteDDS(nsToolkit::enDDSFormat::RGBA8, image, false);
        cwd = std::make_unique<ScopedWorkingDirectory>(temp.path());
        ASSERT_EQ(mmCreateTextureControler(), 1);
        RoadStrips::SetUp();
    }
    void TearDown() override {
        RoadStrips::TearDown();
        mmDestoryTextureControler();
        cwd.reset();
    }

    TempDir temp;
    std::unique_ptr<ScopedWorkingDirectory> cwd;
};

TEST_F(TexturedRoad, TheRoadShowsItsTestTextureFromTheTable) {
    int const slot = clDrawPrimitiveList::getInstance()->textureSlot();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(mmFindTexture("road_sample.dds"), slot);
    SetSun(0, 1, 0);
    clDrawPrimitiveList::getInstance()->draw();
    RgbaImage const image = ReadPixels(0, 0, W, H);
    KeepPicture(image, "road_textured");
    // Near the texel centres: (u, v) = (0.25, 0.25) lies 12 pixels left of and above the window's
    // centre; linear filtering blends in a little of the neighbours.
    EXPECT_TRUE(PixelNear(image.at(W / 2 - 12, H / 2 + 12), RED, 20));
    EXPECT_TRUE(PixelNear(image.at(W / 2 + 12, H / 2 + 12), GREEN, 20));
    EXPECT_TRUE(PixelNear(image.at(W / 2 - 12, H / 2 - 12), BLUE, 20));
    EXPECT_TRUE(PixelNear(image.at(W / 2 + 12, H / 2 - 12), WHITE, 20));
    EXPECT_TRUE(PixelNear(image.at(5, 5), CLEAR, 0));
    EXPECT_EQ(clRenderState::getInstance()->GetTextureState().unit[0].enable, 0)
        << "unit 0 is switched off again after the road";
}

TEST_F(TexturedRoad, ASecondListSharesTheSlotAndTheLastUserFreesIt) {
    int const slot = clDrawPrimitiveList::getInstance()->textureSlot();
    ASSERT_GE(slot, 0);
    int const again = mmAcquireTexture("data/model/test/debug_menu/road_sample.dds", "road_sample.dds", GL_REPEAT);
    EXPECT_EQ(again, slot);
    EXPECT_EQ(mm_control_texture[slot].refCount, 2);
    teSingleton<clDrawPrimitiveList>::destroyInstance();
    EXPECT_EQ(mm_control_texture[slot].refCount, 1);
    mmReleaseTexture(again);
    EXPECT_EQ(mmGetTextureId(slot), 0u);
    new clDrawPrimitiveList(16);  // for the fixture's tear-down
}

}  // namespace
