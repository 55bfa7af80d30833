// The car light draw manager on the software renderer: a car's two head lights throwing spots on a
// dark road ahead of it, a traffic car's head light flaring towards the camera, and the tail-light
// trails kept empty during the countdown. No light texture is in the run directory, so every quad
// is drawn untextured, but in the case that draws with the generated sample tree's light textures.
// GL_TEST_PICTURES=DIR keeps the pictures.
#include "effects/clCarLightDrawManager.h"

#include "common/FastMath.h"
#include "common/MathUtil.h"
#include "draw/DrawTestSupport.h"
#include "effects/clCarEffectData.h"
#include "effects/clCarLightDrawObject.h"
#include "effects/clLightProject.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/OpaqueGreyState.h"
#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "common/ScreenSize.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;
constexpr float ROAD_GREY = 0.1f;

int Luma(stRGBA p) { return (299 * p.r + 587 * p.g + 114 * p.b) / 1000; }

// A light node at p whose Z axis (the way it shines) is z, Y up.
clMatrix44f Node(clVector3f const& p, float zx, float zz) {
    clMatrix44f m = clMatrix44f::Identity();
    m[0] = zz;
    m[2] = -zx;
    m[8] = zx;
    m[10] = zz;
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
    return m;
}

class CarLightDrawGL : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        fastmath_init();
        m_environment = std::make_unique<nsDrawTest::clDrawEnvironment>();
        m_lights = std::make_unique<clCarLightDrawManager>(false);
        clMatrixStack& ms = *clMatrixStack::getInstance();
        clMatrix44f projection;
        CreatePerspectiveMatrix(&projection, 60.0f, 1.0f, 10.0f, 2000.0f);
        CreateLookAtMatrix(&m_view, 0.0f, 40.0f, 120.0f, 0.0f, 0.0f, -60.0f, 0.0f, 1.0f, 0.0f);
        ms.LoadMatrix(MATRIX_PROJECTION, projection);
        ms.LoadMatrix(MATRIX_VIEW, m_view);
        ms.LoadIdentity(MATRIX_MODEL);
        glViewport(0, 0, W, H);
        m_savedRender[0] = SCREEN_RENDER_W;
        m_savedRender[1] = SCREEN_RENDER_H;
        SCREEN_RENDER_W = W;
        SCREEN_RENDER_H = H;
    }
    void TearDown() override {
        SCREEN_RENDER_W = m_savedRender[0];
        SCREEN_RENDER_H = m_savedRender[1];
        m_lights.reset();
        if (clGame::getInstance() != nullptr) {
            delete clGame::getInstance();
            clGame::sm_instance = nullptr;
        }
        m_environment.reset();
        GLTest::TearDown();
    }

    static void DrawRoad() {
        SetOpaqueGreyState(ROAD_GREY);
        clMatrixStack::getInstance()->SetRenderMatrix();
        glBegin(GL_QUADS);
        glVertex3f(-400.0f, 0.0f, 200.0f);
        glVertex3f(400.0f, 0.0f, 200.0f);
        glVertex3f(400.0f, 0.0f, -600.0f);
        glVertex3f(-400.0f, 0.0f, -600.0f);
        glEnd();
    }

    RgbaImage Picture(std::string const& name, bool lights) {
        ClearWindow(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawRoad();
        if (lights) m_lights->DrawSecond();
        RgbaImage const image = ReadPixels(0, 0, W, H);
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) image.SavePPM(std::string(dir) + "/" + name + ".ppm");
        return image;
    }

    // Window column and row (from the bottom) of a world point.
    std::pair<int, int> Pixel(float x, float y, float z) const {
        int const viewport[4] = {0, 0, W, H};
        float wx = 0.0f;
        float wy = 0.0f;
        float wz = 0.0f;
        ProjectPosition(x, y, z, m_view, clMatrixStack::getInstance()->GetMatrix(MATRIX_PROJECTION), viewport, &wx, &wy,
                        &wz);
        return {static_cast<int>(wx), static_cast<int>(wy)};
    }

    std::unique_ptr<nsDrawTest::clDrawEnvironment> m_environment;
    std::unique_ptr<clCarLightDrawManager> m_lights;
    clMatrix44f m_view;
    int m_savedRender[2] = {};
    clCarEffectData const m_data{clCarConstructParam()};
};

TEST_F(CarLightDrawGL, HeadLightsBrightenTheRoadAheadAndATrafficLightFacingTheCameraFlares) {
    clCarLightDrawHandle const car = m_lights->CreateCarLight(m_data);
    clCarLightDrawObject& light = *m_lights->GetCarLight(car.getSlot());
    light.fogDrawFlag = false;  // no cone model in the run directory
    light.projector.SetGroundQuery([](clVector3f const&, float* height) {
        *height = 0.0f;
        return true;
    });
    // A car at the origin driving away from the camera (its lights shine along -z).
    light.headNodeFlag[0] = true;
    light.headNodeFlag[5] = true;
    light.headMatrix[0] = Node({-8.0f, 5.0f, -20.0f}, 0.0f, -1.0f);
    light.headMatrix[5] = Node({8.0f, 5.0f, -20.0f}, 0.0f, -1.0f);
    // Oncoming traffic far ahead, its light turned straight at the camera.
    clOtherCarLightDrawHandle const traffic = m_lights->CreateOtherCarLight();
    clOtherCarLightDraw& oncoming = const_cast<clOtherCarLightDraw&>(*m_lights->GetOtherCarLight(traffic.getSlot()));
    oncoming.headlightOn[0] = true;
    oncoming.headlightMatrix[0] = Node({60.0f, 8.0f, -300.0f}, 0.0f, 1.0f);

    RgbaImage const dark = Picture("lights_off", false);
    RgbaImage const lit = Picture("lights_night", true);
    int const road = Luma(dark.at(W / 2, H / 4));
    for (float const x : {-40.0f, 40.0f}) {
        auto const [column, row] = Pixel(x * 0.4f, 0.0f, -20.0f - 120.0f);
        EXPECT_GT(Luma(lit.at(column, row)), Luma(dark.at(column, row)) + 40) << "spot at x " << x;
    }
    auto const [flareX, flareY] = Pixel(60.0f, 8.0f, -300.0f);
    EXPECT_GT(Luma(lit.at(flareX, flareY)), 200) << "the oncoming light flares";
    // Beside the car, away from spots and flare, the road is as it was.
    auto const [sideX, sideY] = Pixel(-150.0f, 0.0f, 60.0f);
    EXPECT_EQ(Luma(lit.at(sideX, sideY)), Luma(dark.at(sideX, sideY)));
    EXPECT_NEAR(road, static_cast<int>(ROAD_GREY * 255.0f), 2);

    // The same light turned away from the camera does not flare.
    oncoming.headlightMatrix[0] = Node({60.0f, 8.0f, -300.0f}, 0.0f, -1.0f);
    light.headNodeFlag.fill(false);
    RgbaImage const turned = Picture("lights_turned_away", true);
    EXPECT_LT(Luma(turned.at(flareX, flareY)), 60);
}

TEST_F(CarLightDrawGL, DuringTheCountdownNoTrailIsSampled) {
    new clGame();
    clCarLightDrawHandle const car = m_lights->CreateCarLight(m_data);
    clCarLightDrawObject& light = *m_lights->GetCarLight(car.getSlot());
    light.tailNodeFlag[0] = true;
    light.tailMatrix[0] = Node({0.0f, 5.0f, -50.0f}, 0.0f, -1.0f);
    clGame::getInstance()->m_play_state.eState = 1;  // CountDown
    m_lights->DrawTailLight();
    EXPECT_EQ(light.trail[0][0].age, -1);
    EXPECT_EQ(light.glowTarget[0], 0.0f);
    clGame::getInstance()->m_play_state.eState = 2;  // Run
    m_lights->DrawTailLight();
    EXPECT_EQ(light.trail[0][0].age, 0) << "sampled once the race runs";
    EXPECT_GT(light.glowTarget[0], 0.0f);
}

TEST_F(CarLightDrawGL, ARivalCrossingTheScreenLeavesAFadingTailLightRibbon) {
    new clGame();
    clGame::getInstance()->m_play_state.eState = 2;
    clCarLightDrawHandle const car = m_lights->CreateCarLight(m_data);
    clCarLightDrawObject& light = *m_lights->GetCarLight(car.getSlot());
    light.tailNodeFlag[0] = true;
    light.trailWidth[0] = 4.0f;
    RgbaImage image;
    // Frame by frame across the road, 12 units a frame, as the race scene draws: road, trails.
    for (int frame = 0; frame <= 8; ++frame) {
        light.tailMatrix[0] = Node({-48.0f + 12.0f * static_cast<float>(frame), 5.0f, -60.0f}, 0.0f, -1.0f);
        m_lights->Update();
        ClearWindow(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawRoad();
        m_lights->DrawTailLight();
        image = ReadPixels(0, 0, W, H);
    }
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) image.SavePPM(std::string(dir) + "/tail_light_ribbon.ppm");
    auto const [headX, row] = Pixel(48.0f, 5.0f, -60.0f);
    auto const [tailX, tailRow] = Pixel(-12.0f, 5.0f, -60.0f);
    // Bright just behind the light, fading towards the older end, nothing ahead of the light.
    int const road = static_cast<int>(ROAD_GREY * 255.0f);
    int brightest = 0;
    for (int dy = -2; dy <= 2; ++dy) brightest = std::max(brightest, Luma(image.at(headX - 6, row + dy)));
    EXPECT_GT(brightest, road + 40);
    int older = 0;
    for (int dy = -3; dy <= 3; ++dy) older = std::max(older, Luma(image.at(tailX, tailRow + dy)));
    EXPECT_LT(older, brightest) << "the ribbon fades along its length";
    EXPECT_LE(Luma(image.at(headX + 12, row)), road + 2) << "nothing ahead of the light";
}

// The ribbons are drawn without culling, and afterwards GL culls again as the render-state cache
// says it does: a state changed behind the cache's back would stay changed for later draws.
TEST_F(CarLightDrawGL, AfterTheTrailsCullingIsWhatTheRenderStateCacheHolds) {
    new clGame();
    clGame::getInstance()->m_play_state.eState = 2;  // Run
    clRenderState& rs = *clRenderState::getInstance();
    stWriteState write = rs.GetWriteState();
    write.b.is_cull = 1;
    rs.SetWriteState(write);
    rs.Setup();
    ASSERT_TRUE(glIsEnabled(GL_CULL_FACE));
    m_lights->DrawTailLight();
    EXPECT_EQ(1, rs.GetWriteState().b.is_cull);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// The light textures as the sample data generator leaves them: a flare is a round glow whose
// quad's corners add nothing, and a spot fades out towards its sides; a labelled picture in their
// place would show the quad as a bright rectangle.
TEST_F(CarLightDrawGL, WithTheGeneratedTexturesAFlareIsARoundGlowAndASpotHasSoftSides) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    for (char const* path : {clCarLightDrawManager::FLARE_TEXTURE_PATH[0], clCarLightDrawManager::FLARE_TEXTURE_PATH[1],
                             clLightProject::TEXTURE_PATH}) {
        boost::filesystem::path const texture(path);
        boost::filesystem::create_directories(texture.parent_path());
        boost::filesystem::copy_file(boost::filesystem::path(root) / texture, texture);
    }
    m_lights = std::make_unique<clCarLightDrawManager>(false);
    // A traffic head light close to the camera, turned straight at it.
    clVector3f const lamp(0.0f, 30.0f, 60.0f);
    clOtherCarLightDrawHandle const traffic = m_lights->CreateOtherCarLight();
    clOtherCarLightDraw& oncoming = const_cast<clOtherCarLightDraw&>(*m_lights->GetOtherCarLight(traffic.getSlot()));
    oncoming.headlightOn[0] = true;
    oncoming.headlightMatrix[0] = Node(lamp, 0.0f, 1.0f);
    RgbaImage const dark = Picture("flare_off", false);
    RgbaImage const lit = Picture("flare_generated_textures", true);
    auto const [x, y] = Pixel(lamp.x, lamp.y, lamp.z);
    auto const [edgeX, edgeY] = Pixel(lamp.x + 6.0f, lamp.y, lamp.z);
    int const half = edgeX - x;  // at least three quarters of the quad's half-width
    ASSERT_GT(half, 8) << "the flare covers enough pixels to probe";
    EXPECT_GT(Luma(lit.at(x, y)), 200) << "a bright core";
    for (int const dx : {-half, half}) {
        for (int const dy : {-half, half}) {
            EXPECT_LE(Luma(lit.at(x + dx, y + dy)), Luma(dark.at(x + dx, y + dy)) + 6)
                << "the quad's corner at " << dx << "," << dy << " adds nothing";
        }
    }

    // The spot of a car's left head light on the road, with the flare turned away.
    oncoming.headlightOn[0] = false;
    clCarLightDrawHandle const car = m_lights->CreateCarLight(m_data);
    clCarLightDrawObject& light = *m_lights->GetCarLight(car.getSlot());
    light.fogDrawFlag = false;
    light.projector.SetGroundQuery([](clVector3f const&, float* height) {
        *height = 0.0f;
        return true;
    });
    light.headNodeFlag[0] = true;
    light.headMatrix[0] = Node({0.0f, 5.0f, -20.0f}, 0.0f, -1.0f);
    RgbaImage const spot = Picture("spot_generated_textures", true);
    clDrawPolygonFixed<clLightProject::VERTICES, DrawPolygon::stVertex3D> const& strip = light.projector.GetPolygon();
    // A third of the way along the strip: its middle, half way between the side vertices, is lit;
    // beside its side edges (a twentieth of the way in) the road is nearly as it was.
    DrawPolygon::stVertex3D const& a = strip.vertex[4];
    DrawPolygon::stVertex3D const& b = strip.vertex[5];
    auto const [midX, midY] = Pixel(0.5f * (a.x + b.x), 0.5f * (a.y + b.y), 0.5f * (a.z + b.z));
    EXPECT_GT(Luma(spot.at(midX, midY)), Luma(dark.at(midX, midY)) + 12) << "the spot's middle is lit";
    for (auto const& [inner, outer] : {std::pair(&a, &b), std::pair(&b, &a)}) {
        auto const [sideX, sideY] = Pixel(0.95f * inner->x + 0.05f * outer->x, 0.95f * inner->y + 0.05f * outer->y,
                                          0.95f * inner->z + 0.05f * outer->z);
        EXPECT_LE(Luma(spot.at(sideX, sideY)), Luma(dark.at(sideX, sideY)) + 4) << "soft towards its side";
    }
}

}  // namespace
