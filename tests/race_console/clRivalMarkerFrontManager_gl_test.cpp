// The boards over the rivals ahead as the race camera shows them: standing over their cars, facing
// the camera, the nearest on top, faded where the scene's depth holds a wall in front of them, and
// drawn farthest first.
#include "race_console/clAttractRivalMarkerFrontManager.h"
#include "race_console/clRivalMarkerFrontManager.h"
#include "race_console/RivalMarkerFrontDraw.h"
#include "race_console/stFotaviData.h"

#include "common/MathUtil.h"
#include "common/clImageResourceManager.h"
#include "effects/clEffectManager.h"
#include "game/clLineManager.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"

#include "RivalMarkerTestSupport.h"
#include "support/GLCallRecorder.h"
#include "support/SpriteLayerTest.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int SIZE = GLTestWindow::WIDTH;
constexpr float HEIGHT = 1.0f;  // the board's origin over its car
constexpr float SCALE = 0.5f;   // every board's size
constexpr int SETTLE_FRAMES = 150;
constexpr float PHOTO_MIDDLE_Y = 2.85f;  // marker units: half way up the photo (1.05 .. 4.65)
constexpr SpriteTestImages::Rgba FRAME_COLOUR{255, 200, 0, 255};

// A photo of one colour with a white band along its top rows.
std::vector<std::uint8_t> Photo(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
    for (int y = 0; y < FOTAVI_SIZE_H; ++y) {
        for (int x = 0; x < FOTAVI_SIZE_W; ++x) {
            std::uint8_t* const p = &pixels[3 * (static_cast<std::size_t>(y) * FOTAVI_SIZE_W + x)];
            bool const band = y < 32;
            p[0] = band ? 255 : r;
            p[1] = band ? 255 : g;
            p[2] = band ? 255 : b;
        }
    }
    return pixels;
}

// The frame picture: a border of a quarter of the side around a clear middle.
nsToolkit::stImage FramePicture() {
    nsToolkit::stImage image;
    image.width = 64;
    image.height = 64;
    image.rgba.assign(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (x < 6 || y < 6 || x >= 58 || y >= 58) {
                std::copy(FRAME_COLOUR.begin(), FRAME_COLOUR.end(), &image.rgba[4 * (static_cast<std::size_t>(y) * 64 + x)]);
            }
        }
    }
    return image;
}

class RivalMarkerFrontPicture : public SpriteLayerTest {
protected:
    struct stRival {
        int entry;
        clVector3f car;
        stRGBA colour;
    };

    void SetUp() override {
        SpriteLayerTest::SetUp();
        EnsureSpriteShaders();
        world = std::make_unique<RivalMarkerWorld>();
        RivalMarkerWorld::WriteSheet(RivalMarkerWorld::FrontRow(SCALE, SCALE, 200.0f, 10.0f, HEIGHT, 0.0f));
        images->picture(nsRivalMarker::FRAME_IMAGE, FramePicture());
        line = new clLineManager(enGameCourseId_Chicago);
        for (int i = 4; i < clGame::ENTRY_COUNT; ++i) {
            world->game().m_entry[i].m_player = enGamePlayer_None;
        }
        for (stRival const& r : rivals) {
            std::vector<std::uint8_t> const photo = Photo(r.colour.r, r.colour.g, r.colour.b);
            clImageResourceManager::getInstance()->setFotaviBuffer(1605 + r.entry, photo.data(), FOTAVI_BUFFER_SIZE);
            PlaceCar(r);
            world->game().m_info_play.fDistance[r.entry] = 1000.0f + r.car.z;  // ahead by the depth
        }
        // A camera behind and above the player, looking down the straight (-z).
        CreateLookAtMatrix(&view, 0.0f, 3.0f, 6.0f, 0.0f, 1.0f, -20.0f, 0.0f, 1.0f, 0.0f);
        CreatePerspectiveMatrix(&projection, 60.0f, 1.0f, 1.0f, 100.0f);
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, view);
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_PROJECTION, projection);
        clMatrixStack::getInstance()->LoadIdentity(MATRIX_MODEL);
    }
    void TearDown() override {
        clEffectManager::destroyInstance();
        clLineManager::destroyInstance();
        world.reset();
        SpriteLayerTest::TearDown();
    }

    // The scene point of a point of a rival's board (marker units from its origin): the board's
    // x and y axes are the camera's, scaled as the board is.
    clVector3f BoardPoint(clVector3f const& car, float boardY, float boardX = 0.0f) const {
        clMatrix44f const inverse = view.inverse();
        clVector3f const right{inverse[0], inverse[1], inverse[2]};
        clVector3f const up{inverse[4], inverse[5], inverse[6]};
        return {car.x + (right.x * boardX + up.x * boardY) * SCALE,
                car.y + HEIGHT + (right.y * boardX + up.y * boardY) * SCALE,
                car.z + (right.z * boardX + up.z * boardY) * SCALE};
    }
    // Its window position (y from the bottom).
    clVector3f Window(clVector3f const& p) const {
        clVector3f w;
        int const viewport[4] = {0, 0, SIZE, SIZE};
        EXPECT_EQ(1, ProjectPosition(p.x, p.y, p.z, view, projection, viewport, &w.x, &w.y, &w.z));
        return w;
    }
    stRGBA Probe(RgbaImage const& picture, stRival const& r, float boardY, float boardX = 0.0f) const {
        clVector3f const w = Window(BoardPoint(r.car, boardY, boardX));
        return picture.at(static_cast<int>(w.x), static_cast<int>(w.y));
    }
    // Whether the row through the photo's middle shows the frame colour between the photo's edge
    // and the frame's outer edge on the side dx (-1 or 1).
    bool FrameBeside(RgbaImage const& picture, stRival const& r, float dx) const {
        clVector3f const from = Window(BoardPoint(r.car, PHOTO_MIDDLE_Y, dx * 1.4f));
        clVector3f const to = Window(BoardPoint(r.car, PHOTO_MIDDLE_Y, dx * 2.9f));
        int const y = static_cast<int>(from.y);
        int const a = static_cast<int>(std::min(from.x, to.x));
        int const b = static_cast<int>(std::max(from.x, to.x));
        for (int x = a; x <= b; ++x) {
            if (PixelNear(picture.at(x, y), stRGBA{FRAME_COLOUR[0], FRAME_COLOUR[1], FRAME_COLOUR[2], 255}, 40)) {
                return true;
            }
        }
        return false;
    }
    void PlaceCar(stRival const& r) {
        clLineManager::stPoint point;
        point.m_pos[0] = r.car.x;
        point.m_pos[1] = r.car.y;
        point.m_pos[2] = r.car.z;
        line->setPointData(r.entry, point);
    }

    template <typename Manager = clRivalMarkerFrontManager>
    RgbaImage DrawBoards(char const* name) {
        ClearWindow(0.0f, 0.0f, 0.0f, 1.0f);
        Manager manager;
        // The displayed size comes within a millionth of the target.
        for (int n = 0; n < SETTLE_FRAMES; ++n) {
            manager.Update();
        }
        manager.Draw();
        RgbaImage const picture = ReadPixels(0, 0, SIZE, SIZE);
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
            picture.SavePPM(std::string(dir) + "/rival_marker_front_" + name + ".ppm");
        }
        return picture;
    }

    // A depth texture of the window's size at the far plane, with a near wall over the given
    // window rectangle.
    GLuint WallDepthTexture(int x0, int y0, int x1, int y1) {
        std::vector<float> depth(static_cast<std::size_t>(SIZE) * SIZE, 1.0f);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                depth[static_cast<std::size_t>(y) * SIZE + x] = 0.05f;
            }
        }
        glGenTextures(1, &depthTexture);
        glBindTexture(GL_TEXTURE_2D, depthTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SIZE, SIZE, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return depthTexture;
    }

    std::vector<stRival> rivals = {
        {1, {-2.5f, 0.0f, -6.0f}, {220, 30, 30, 255}},  // nearest, red
        {2, {-2.0f, 0.0f, -14.0f}, {30, 200, 30, 255}}, // behind the red one, green
        {3, {3.0f, 0.0f, -12.0f}, {40, 60, 230, 255}},  // to the right, blue
    };
    std::unique_ptr<RivalMarkerWorld> world;
    clLineManager* line = nullptr;  // the singleton, destroyed by TearDown
    clMatrix44f view;
    clMatrix44f projection;
    GLuint depthTexture = 0;
};


TEST_F(RivalMarkerFrontPicture, ThreeBoardsStandOverTheirCarsPhotoInFrameFacingTheCameraNearestOnTop) {
    stRival const& red = rivals[0];
    stRival& green = rivals[1];
    stRival const& blue = rivals[2];
    // The green car farther down the line of sight through the red photo's right edge, so that the
    // red photo covers the left half of the green one.
    clVector3f const eye{0.0f, 3.0f, 6.0f};
    clVector3f const edge = BoardPoint(red.car, PHOTO_MIDDLE_Y, 1.35f);
    clVector3f const far{eye.x + (edge.x - eye.x) * 1.7f, eye.y + (edge.y - eye.y) * 1.7f, eye.z + (edge.z - eye.z) * 1.7f};
    clVector3f const lift = BoardPoint({0.0f, 0.0f, 0.0f}, PHOTO_MIDDLE_Y);
    green.car = {far.x - lift.x, far.y - lift.y, far.z - lift.z};
    PlaceCar(green);
    RgbaImage const picture = DrawBoards("no_effect_manager");
    for (stRival const* r : {&red, &blue}) {
        // Photo: the middle and points near its four corners, the frame beside it left and right.
        EXPECT_TRUE(PixelNear(Probe(picture, *r, PHOTO_MIDDLE_Y), r->colour, 40)) << r->entry;
        for (float const dx : {-1.0f, 1.0f}) {
            for (float const y : {1.4f, 3.6f}) {
                EXPECT_TRUE(PixelNear(Probe(picture, *r, y, dx), r->colour, 40)) << r->entry << " " << dx << "," << y;
            }
            EXPECT_TRUE(FrameBeside(picture, *r, dx)) << r->entry << " frame " << dx;
        }
        // The photo's top band is at its top: the photo stands upright.
        EXPECT_TRUE(PixelNear(Probe(picture, *r, 4.3f), stRGBA{255, 255, 255, 255}, 40)) << r->entry;
        // Nothing under the board's origin but the cleared window.
        EXPECT_TRUE(PixelNear(Probe(picture, *r, -1.0f), stRGBA{0, 0, 0, 255}, 10)) << r->entry;
    }
    // The nearer red photo covers the green one's left half; its right half shows in the red
    // frame's clear middle.
    clVector3f const g = Window(BoardPoint(green.car, PHOTO_MIDDLE_Y));
    EXPECT_TRUE(PixelNear(picture.at(static_cast<int>(g.x) - 2, static_cast<int>(g.y)), red.colour, 40));
    EXPECT_TRUE(PixelNear(picture.at(static_cast<int>(g.x) + 2, static_cast<int>(g.y)), green.colour, 40));
}

TEST_F(RivalMarkerFrontPicture, AWallInTheSceneDepthInFrontOfABoardFadesItWithoutAnEffectManagerNothingFades) {
    // The wall covers the blue board's part of the window.
    RgbaImage const without = DrawBoards("wall_without_effect_manager");
    (new clEffectManager(enGameCourseId_Chicago))->setSceneDepthTexture(WallDepthTexture(SIZE / 2 + 8, 0, SIZE, SIZE));
    RgbaImage const with = DrawBoards("wall_with_effect_manager");
    glDeleteTextures(1, &depthTexture);

    stRival const& red = rivals[0];
    stRival const& blue = rivals[2];
    EXPECT_TRUE(PixelNear(Probe(without, blue, PHOTO_MIDDLE_Y), blue.colour, 40));
    EXPECT_TRUE(PixelNear(Probe(without, red, PHOTO_MIDDLE_Y), red.colour, 40));
    EXPECT_TRUE(PixelNear(Probe(with, red, PHOTO_MIDDLE_Y), red.colour, 40)) << "in front of nothing: unchanged";
    // Behind the wall the blue photo shows with less blue than in the open, but still shows.
    stRGBA const open = Probe(without, blue, PHOTO_MIDDLE_Y);
    stRGBA const faded = Probe(with, blue, PHOTO_MIDDLE_Y);
    EXPECT_LT(faded.b, open.b) << "behind the wall: dimmer than in the open";
    EXPECT_GT(faded.b, 0) << "faded, not gone";
}

// The photo textures bound while the boards draw, as entries.
std::vector<int> DrawnEntries(RecordingGLStateCalls const& gl, std::map<std::string, int> const& entryOfTexture) {
    std::vector<int> order;
    for (std::string const& call : gl.named("glBindTexture")) {
        auto const found = entryOfTexture.find(call);
        if (found != entryOfTexture.end() && (order.empty() || order.back() != found->second)) {
            order.push_back(found->second);
        }
    }
    return order;
}

TEST_F(RivalMarkerFrontPicture, FiveBoardsAreDrawnFarthestFirstAndEqualDistancesKeepTheExchangeSortsOrder) {
    clGame& game = world->game();
    struct stCar {
        int entry;
        float z;
    };
    // Distances from the camera at z = 6: entry 1 and entry 8 stand equally far.
    std::vector<stCar> const cars = {{1, -10.0f}, {2, -30.0f}, {3, -4.0f}, {5, -20.0f}, {8, 22.0f}};
    std::map<std::string, int> entryOfTexture;
    for (stCar const& c : cars) {
        game.m_entry[c.entry].m_player = enGamePlayer_Ghost;
        clLineManager::stPoint point;
        point.m_pos[2] = c.z;
        line->setPointData(c.entry, point);
        int const texture = clImageResourceManager::getInstance()->getTextureHandle(1605 + c.entry);
        entryOfTexture["glBindTexture(3553, " + std::to_string(texture) + ")"] = c.entry;
    }
    ASSERT_EQ(cars.size(), entryOfTexture.size()) << "every photo slot has a texture of its own";
    clRivalMarkerFrontManager manager;
    manager.Update();
    RecordingGLStateCalls gl(true);
    clGLStateCalls* const previous = SetGLStateCalls(&gl);
    manager.Draw();
    SetGLStateCalls(previous);
    // Squared distances: 2 -> 36^2, 5 -> 26^2, 1 and 8 -> 16^2, 3 -> 10^2 (the others at the
    // origin, 6^2, draw nothing). Entry 1 comes before 8 in the exchanges and stays there.
    EXPECT_EQ((std::vector<int>{2, 5, 1, 8, 3}), DrawnEntries(gl, entryOfTexture));
}

TEST_F(RivalMarkerFrontPicture, TheAttractReplayShowsTheOwnEntryAndTheFixedPictureForCabinetEntries) {
    images->solid(clAttractRivalMarkerFrontManager::CABINET_PICTURE, 16, 16, {255, 0, 255, 255});
    stRival const own{0, {0.0f, 0.0f, -8.0f}, {255, 0, 255, 255}};  // the replayed player's own car
    PlaceCar(own);
    world->game().m_info_play.fDistance[0] = 1000.0f;
    RgbaImage const picture = DrawBoards<clAttractRivalMarkerFrontManager>("attract");
    // Entries 1 to 3 are cabinet entries too: they show the fixed picture in place of their photos.
    EXPECT_TRUE(PixelNear(Probe(picture, own, PHOTO_MIDDLE_Y), own.colour, 40));
    EXPECT_TRUE(PixelNear(Probe(picture, rivals[2], PHOTO_MIDDLE_Y), own.colour, 40));
}

}  // namespace
