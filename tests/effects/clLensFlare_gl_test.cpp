// The sun's lens flare on the software renderer: where the sun may lie for it to show, where its
// sprites go, the occlusion query that hides it behind a wall, and New York, which has none.
// GL_TEST_PICTURES=DIR keeps the pictures.
#include "effects/clLensFlare.h"

#include "effects/PostEffectTest.h"
#include "effects/clOcclusionQuery.h"
#include "support/TempDir.h"

#include <algorithm>

namespace {

using namespace nsPostEffectTest;

// Matrices under which every point, the sun included, lands on window pixel (x, y) (y down from
// the top) at depth (z + 1) / 2; w 0 puts it in the camera plane.
void PlaceSun(float x, float y, float z = 0.8f, float w = 1.0f) {
    clMatrix44f m;
    for (float& v : m.m) v = 0.0f;
    m[12] = (2.0f * x / W - 1.0f) * w;
    m[13] = (1.0f - 2.0f * y / H) * w;
    m[14] = z * w;
    m[15] = w;
    clMatrixStack& ms = *clMatrixStack::getInstance();
    ms.LoadIdentity(MATRIX_PROJECTION);
    ms.LoadMatrix(MATRIX_VIEW, m);
    ms.LoadIdentity(MATRIX_MODEL);
}

// The brightest pixel's luma (0 to 255): a flare sprite lights its place well above the black
// picture; the flare is drawn synchronously (the frame ends in glFinish), so no timing is involved.
int BrightestLuma(RgbaImage const& image) {
    int peak = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) peak = std::max(peak, Luma(image.at(x, y)));
    }
    return peak;
}

// A black wall over the whole picture, nearer than the sun.
void Wall() { DrawRect(0.0f, 0.0f, 1.0f, 1.0f, 0.0f); }

// One frame whose query result has arrived before the flare reads it.
RgbaImage SettledFrame(std::function<void()> const& draw) {
    clEffectManager& effects = *clEffectManager::getInstance();
    effects.Update(0, {1.0f, 0.0f, 0.0f});
    effects.BeginScene();
    draw();
    effects.EndScene();
    glFinish();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    effects.DrawFrameBuffer();
    return ReadPixels(0, 0, W, H);
}

class LensFlareTest : public clPostEffectTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(clPostEffectTest::SetUp());
        Build(1);
        effects().SetSunVector({0.0f, 1.0f, 0.0f});
    }
    static clLensFlare& flare() { return effects().GetLensFlare(); }
};

TEST_F(LensFlareTest, TheFlareShowsOnlyWhileTheSunLiesInFrontOfTheCameraAndNearTheScreen) {
    struct stCase {
        float x, y, z, w;
        bool drawn;
    };
    stCase const cases[] = {
        {5.0f, 60.0f, 0.8f, 1.0f, false},      {60.0f, H + 10.0f, 0.8f, 1.0f, false},
        {10.0f, 10.0f, 0.8f, 1.0f, true},      {W + 10.0f, 60.0f, 0.8f, 1.0f, false},
        {W - 5.0f, H - 5.0f, 0.8f, 1.0f, true},  {60.0f, 60.0f, 1.0f, 1.0f, false},  // depth 1: behind
        {60.0f, 60.0f, 0.8f, 0.0f, false},     // in the camera plane: cannot be projected
    };
    for (stCase const& c : cases) {
        PlaceSun(c.x, c.y, c.z, c.w);
        int const peak = BrightestLuma(Frame([] {}));
        EXPECT_EQ(peak > 20, c.drawn) << c.x << ", " << c.y << " z " << c.z << " w " << c.w << ": peak " << peak;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LensFlareTest, TheSpritesLineUpThroughTheFlareCentreAndEachBrightensItsPlace) {
    int cx = 0, cy = 0;
    clLensFlare::FlareCentre(640, 480, &cx, &cy);
    EXPECT_EQ(cx, 320);
    EXPECT_EQ(cy, 288);
    clLensFlare::FlareCentre(W, H, &cx, &cy);
    PlaceSun(static_cast<float>(cx), static_cast<float>(cy));
    Frame([] {});
    for (int i = 0; i < clLensFlare::SPRITE_COUNT; ++i) {
        EXPECT_EQ(flare().GetObject().GetSprite(i).GetX(), cx) << i;
        EXPECT_EQ(flare().GetObject().GetSprite(i).GetY(), cy) << i;
    }
    PlaceSun(20.0f, 20.0f);
    RgbaImage const with = Frame([] {});
    clEffectManager::sm_drawFilter = [](char const* member) { return std::string(member) != "lensflare"; };
    RgbaImage const without = Frame([] {});
    Keep(with, "lens_flare");
    for (int i = 0; i < clLensFlare::SPRITE_COUNT; ++i) {
        clFlarePolygon const& sprite = flare().GetObject().GetSprite(i);
        EXPECT_GT(sprite.GetTexture(), 0) << "the sample texture of sprite " << i;
        int const x = sprite.GetX();
        int const y = H - 1 - sprite.GetY();
        ASSERT_TRUE(x >= 0 && x < W && y >= 0 && y < H) << i;
        EXPECT_GT(Luma(with.at(x, y)), Luma(without.at(x, y)) + 8) << "sprite " << i << " at " << x << ", " << y;
    }
}

TEST_F(LensFlareTest, AWallBeforeTheSunHidesTheFlareOnceItsResultArrivesUntilTheSunShowsAgain) {
    PlaceSun(40.0f, 40.0f);
    EXPECT_GT(BrightestLuma(SettledFrame([] {})), 20);
    EXPECT_TRUE(flare().IsVisible());
    RgbaImage const walled = SettledFrame(Wall);
    ASSERT_TRUE(flare().GetQuery().IsReady()) << "the result has arrived";
    EXPECT_EQ(flare().GetQuery().GetResult(), 0u);
    EXPECT_FALSE(flare().IsVisible());
    EXPECT_LE(BrightestLuma(walled), 2);
    glClear(GL_COLOR_BUFFER_BIT);
    flare().Draw(0);  // no new query: the last result still holds
    EXPECT_LE(BrightestLuma(ReadPixels(0, 0, W, H)), 2);
    EXPECT_GT(BrightestLuma(SettledFrame([] {})), 20) << "the wall is gone";
    EXPECT_TRUE(flare().IsVisible());
    EXPECT_GT(flare().GetQuery().GetResult(), 0u);
}

TEST_F(LensFlareTest, NewYorkNeverShowsTheFlare) {
    Build(4);
    effects().SetSunVector({0.0f, 1.0f, 0.0f});
    EXPECT_FALSE(flare().IsEnable());
    PlaceSun(40.0f, 40.0f);
    for (int frame = 0; frame < 2; ++frame) EXPECT_LE(BrightestLuma(SettledFrame([] {})), 2);
}

// Sprite textures that cannot be loaded leave their sprites untextured, never bound as name -1.
TEST_F(LensFlareTest, WithoutItsTexturesTheFlareDrawsPlainSprites) {
    teSingleton<clEffectManager>::destroyInstance();
    TempDir empty;
    ScopedWorkingDirectory cwd(empty.path());
    clLensFlare plain;
    plain.SetSunVector({0.0f, 1.0f, 0.0f});
    for (int i = 0; i < clLensFlare::SPRITE_COUNT; ++i) {
        EXPECT_EQ(plain.GetObject().GetSprite(i).GetTexture(), -1) << i;
        EXPECT_EQ(plain.GetObject().GetSprite(i).GetPolygon().texture, 0u) << i;
    }
    for (int i = 0; i < clLensFlare::TEXTURE_COUNT; ++i) EXPECT_EQ(plain.GetObject().GetTextureEntry(i), -1);
    PlaceSun(40.0f, 40.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    plain.Draw(0);
    EXPECT_GT(BrightestLuma(ReadPixels(0, 0, W, H)), 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
