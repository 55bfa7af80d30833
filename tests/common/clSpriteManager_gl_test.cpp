// The sprite manager: entry kinds, the packet pool, the depth sort, blend resolution, batching
// (counted with the GL call recorder) and what the orthographic pass puts on the screen.
#include "common/clFader.h"
#include "common/clSpriteAnimeDummyBox.h"
#include "common/clSpriteEntry.h"
#include "common/clSpriteMask.h"
#include "common/clSpriteManager.h"
#include "common/clSpriteMatrixEntry.h"
#include "common/clSpriteMatrixEntryUV.h"
#include "common/clSpriteRectIndexEntry.h"
#include "common/clShaderManager.h"
#include "graphics/clMatrixStack.h"
#include "common/ScreenSize.h"

#include "support/GLCallRecorder.h"
#include "support/GLTestWindow.h"
#include "support/SpriteTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sprites drawn over the whole 128 x 128 test window (the 2-D layer's size for these tests).
class SpriteTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_saved = {SCREEN_W, SCREEN_H};
        SCREEN_W = GLTestWindow::WIDTH;
        SCREEN_H = GLTestWindow::HEIGHT;
        EnsureSpriteShaders();
        images = std::make_unique<SpriteTestImages>();
        images->solid(RED, 4, 4, {255, 0, 0, 255});
        images->solid(GREEN, 4, 4, {0, 255, 0, 255});
        images->solid(BLUE, 4, 4, {0, 0, 255, 255});
        images->solid(WHITE, 4, 4, {255, 255, 255, 255});
    }
    void TearDown() override {
        sprites.reset();
        images.reset();
        SCREEN_W = m_saved[0];
        SCREEN_H = m_saved[1];
        GLTest::TearDown();
    }

    clSpriteManager& Manager(int n = 64) {
        sprites = std::make_unique<clSpriteManager>(n);
        return *sprites;
    }

    static constexpr int RED = 2;
    static constexpr int GREEN = 3;
    static constexpr int BLUE = 4;
    static constexpr int WHITE = 5;

    std::unique_ptr<SpriteTestImages> images;
    std::unique_ptr<clSpriteManager> sprites;
    std::array<int, 2> m_saved{};
};

void ExpectCorners(clSpriteRootEntry const& e, std::vector<std::array<float, 3>> const& expected) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(e.m_vertex[i].x, expected[i][0], 1e-3f) << "corner " << i;
        EXPECT_NEAR(e.m_vertex[i].y, expected[i][1], 1e-3f) << "corner " << i;
        EXPECT_NEAR(e.m_vertex[i].z, expected[i][2], 1e-3f) << "corner " << i;
    }
}

TEST_F(SpriteTest, PositionedSpritesPlaceTheirCornersByPivotScaleAndRotation) {
    images->size(10, 100, 50);
    images->size(11, 64, 64);
    clSpriteEntry e;
    e.m_image = 10;
    e.m_x = 200;
    e.m_y = 100;
    e.m_pivot_x = e.m_pivot_y = 0.5f;
    e.applyUser();
    ExpectCorners(e, {{150, 75, 0}, {250, 75, 0}, {250, 125, 0}, {150, 125, 0}});
    // A quarter turn clockwise on the screen: the image's top-left corner now lies top right.
    e.m_rotate = 1.57079632679f;
    e.applyUser();
    ExpectCorners(e, {{225, 50, 0}, {225, 150, 0}, {175, 150, 0}, {175, 50, 0}});

    clSpriteEntry s;
    s.m_image = 11;
    s.m_x = 10;
    s.m_y = 20;
    s.m_z = 3;
    s.m_scale_x = 2;
    s.m_scale_y = 3;
    s.applyUser();
    ExpectCorners(s, {{10, 20, 3}, {138, 20, 3}, {138, 212, 3}, {10, 212, 3}});
}

TEST_F(SpriteTest, MatrixSpritesTransformTheImageRectangle) {
    images->size(10, 64, 32);
    clSpriteMatrixEntry m;
    m.m_image = 10;
    m.m_depth = 5;
    m.setMatrix(1, 0, 0, 1, 10, 20);
    m.applyUser();
    ExpectCorners(m, {{10, 20, 5}, {74, 20, 5}, {74, 52, 5}, {10, 52, 5}});
    // (0, -1, 1, 0): x' = -y + tx, y' = x + ty, a quarter turn about the translation point.
    m.setMatrix(0, -1, 1, 0, 10, 20);
    m.applyUser();
    ExpectCorners(m, {{10, 20, 5}, {10, 84, 5}, {-22, 84, 5}, {-22, 20, 5}});

    // A sub-picture of an atlas: the atlas's size times the picture's fractions.
    images->size(12, 1024, 1024);
    clSpriteMatrixEntryUV uv;
    uv.m_image = 12;
    uv.m_scale_x = 120.0f / 1024.0f;
    uv.m_scale_y = 64.0f / 1024.0f;
    uv.setMatrix(2, 0, 0, 1, 5, 6);
    uv.applyUser();
    ExpectCorners(uv, {{5, 6, 0}, {245, 6, 0}, {245, 70, 0}, {5, 70, 0}});
}

TEST_F(SpriteTest, AGridSpriteSelectsOneCellRowByRow) {
    images->size(10, 1024, 1024);
    clSpriteRectIndexEntry r;
    r.m_image = 10;
    r.setGrid(16, 16, 64, 64);
    EXPECT_FLOAT_EQ(r.m_uv[2].x, 1.0f / 16.0f);
    r.setIndex(17);
    EXPECT_FLOAT_EQ(r.m_uv[0].x, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(r.m_uv[0].y, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(r.m_uv[2].x, 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(r.m_uv[2].y, 1.0f / 8.0f);
    r.setIndex(256);  // beyond the grid: nothing changes
    EXPECT_FLOAT_EQ(r.m_uv[0].x, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(r.m_uv[3].y, 1.0f / 8.0f);
}

TEST_F(SpriteTest, ARequestKeepsItsCornersWhileItsUpToDateFlagIsSet) {
    clSpriteManager& m = Manager();
    images->size(10, 10, 10);
    clSpriteEntry e;
    e.m_image = 10;
    ASSERT_TRUE(m.begin());
    ASSERT_TRUE(m.entry(e));
    e.m_x = 50;
    ASSERT_TRUE(m.entry(e));
    e.m_update = 0;
    ASSERT_TRUE(m.entry(e));
    m.end();
    auto const packets = m.getPackets();
    EXPECT_EQ(packets[1].vertex[0].x, 0.0f);
    EXPECT_EQ(packets[2].vertex[0].x, 50.0f);
}

TEST_F(SpriteTest, ThePoolRefusesEntriesOutsideAFrameAndBeyondItsSize) {
    clSpriteManager& m = Manager(32);
    auto e = RectEntry(RED, 0, 0, 1, 1);
    EXPECT_FALSE(m.entry(e));  // no frame open
    ASSERT_TRUE(m.begin());
    int accepted = 0;
    for (int i = 0; i < 40; ++i) {
        accepted += m.entry(e) ? 1 : 0;
    }
    EXPECT_EQ(accepted, 32);
    EXPECT_FALSE(m.begin());  // a second begin keeps the frame
    EXPECT_EQ(m.getCount(), 32);
    EXPECT_TRUE(m.end());
    EXPECT_FALSE(m.end());
    // Ids the image resources refuse are refused here too.
    ASSERT_TRUE(m.begin());
    for (int id : {0, -3, 1619}) {
        auto bad = RectEntry(id, 0, 0, 1, 1);
        EXPECT_FALSE(m.entry(bad)) << id;
    }
    auto badMask = RectEntry(RED, 0, 0, 1, 1);
    badMask.m_mask_image = 5000;
    EXPECT_FALSE(m.entry(badMask));
    EXPECT_EQ(m.getCount(), 0);  // begin returned the previous frame's packets
}

TEST_F(SpriteTest, TheFrameIsSortedByDecreasingDepthKeepingTheEntryOrderOfEqualDepths) {
    clSpriteManager& m = Manager();
    m.begin();
    std::vector<std::pair<int, float>> const order = {{2, 5}, {3, 10}, {4, 5}, {5, 0}, {6, 10}};
    for (auto const& [image, depth] : order) {
        auto e = RectEntry(image, 0, 0, 1, 1, depth);
        m.entry(e);
    }
    auto late = RectEntry(7, 0, 0, 1, 1, -1);
    m.entryAfter(late);  // at the head, but sorted like the others since the frame is open
    m.end();
    std::vector<int> drawn;
    for (auto const& p : m.getPackets()) {
        drawn.push_back(p.image);
    }
    EXPECT_EQ(drawn, (std::vector<int>{3, 6, 2, 4, 5, 7}));
    // Entered after end, it escapes the sort and is drawn first.
    m.entryAfter(late);
    EXPECT_EQ(m.getPackets().front().image, 7);
    EXPECT_FALSE(m.isOpen());
}

TEST_F(SpriteTest, AutomaticBlendingFollowsTheAlphaColumnAndTheNegateFlag) {
    clSpriteManager& m = Manager();
    images->size(10, 4, 4, false);
    images->size(11, 4, 4, true);
    struct stCase {
        int image;
        int requested;
        bool negate;
        int stored;
    };
    std::vector<stCase> const cases = {
        {10, -1, false, 2}, {11, -1, false, 0}, {11, 1, false, 1}, {11, 3, false, 3},
        {10, -1, true, 6},  {11, -1, true, 4},  {11, 0, true, 4},  {11, 1, true, 5}, {11, 3, true, 3},
    };
    for (stCase const& c : cases) {
        m.begin();
        auto e = RectEntry(c.image, 0, 0, 1, 1);
        e.m_blend = c.requested;
        clSpriteManager::setNegate(c.negate);
        m.entry(e);
        clSpriteManager::setNegate(false);
        m.end();
        EXPECT_EQ(m.getPackets().at(0).blend, c.stored) << c.image << " " << c.requested << " " << c.negate;
    }
}

// The sizes of the draw calls of a frame, in vertices.
std::vector<std::string> DrawCalls(RecordingGLStateCalls const& gl) {
    return gl.named("glDrawArrays");
}

TEST_F(SpriteTest, EqualNeighboursShareBatchesOfUpToEightQuads) {
    clSpriteManager& m = Manager();
    m.begin();
    for (int i = 0; i < 9; ++i) {
        auto e = RectEntry(RED, static_cast<float>(i), 0, 1, 1);
        m.entry(e);
    }
    m.end();
    int const ring = m.getRingIndex();
    ScopedGLCallRecorder gl(true);
    m.draw(0, 0, 0, 0);
    EXPECT_EQ(DrawCalls(*gl), (std::vector<std::string>{GLCall("glDrawArrays", GL_QUADS, 0, 32),
                                                         GLCall("glDrawArrays", GL_QUADS, 0, 4)}));
    EXPECT_EQ(m.getRingIndex(), (ring + 2) % 16);
    EXPECT_EQ(gl->count("glBufferSubData"), 4);  // positions and coordinates of each batch

    // Alternating images: one call per packet. Mode 0 and the automatic mode 2 of the same image
    // never share a batch either.
    images->size(10, 4, 4, false);
    m.begin();
    for (int i = 0; i < 4; ++i) {
        auto e = RectEntry(i % 2 == 0 ? RED : GREEN, 0, 0, 1, 1);
        m.entry(e);
    }
    m.end();
    gl->clear();
    m.draw(0, 0, 0, 0);
    EXPECT_EQ(gl->count("glDrawArrays"), 4);
}

TEST_F(SpriteTest, AThousandSpritesInTwentyStatesSendOneBatchPerRunOfEqualState) {
    clSpriteManager& m = Manager(1000);
    m.begin();
    // Twenty states (image x colour x blend), in runs of 1 to 99 sprites.
    int expected = 0;
    int entered = 0;
    for (int run = 0; entered < 1000; ++run) {
        int const length = std::min(1 + (run * 37) % 99, 1000 - entered);
        int const state = run % 20;
        for (int i = 0; i < length; ++i) {
            auto e = RectEntry(RED + state % 4, static_cast<float>(i % 100), 0, 1, 1);
            e.m_modulate[0] = 0.5f + 0.1f * static_cast<float>(state / 4);
            e.m_blend = state % 2 == 0 ? 0 : 1;
            m.entry(e);
        }
        expected += (length + 7) / 8;
        entered += length;
    }
    m.end();
    ScopedGLCallRecorder gl(true);
    m.draw(0, 0, 0, 0);
    EXPECT_EQ(gl->count("glDrawArrays"), expected);
}

TEST_F(SpriteTest, AnEmptyFrameTouchesNoStateAndTheViewportFollowsTheSizesAsked) {
    clSpriteManager& m = Manager();
    m.begin();
    m.end();
    ScopedGLCallRecorder gl(true);
    int const ring = m.getRingIndex();
    m.draw(0, 0, 0, 0);
    EXPECT_TRUE(gl->calls().empty());
    EXPECT_EQ(m.getRingIndex(), ring);

    m.begin();
    auto e = RectEntry(RED, 0, 0, 1, 1);
    m.entry(e);
    m.end();
    m.draw(0, 0, 0, 0);
    EXPECT_EQ(gl->named("glViewport").at(0), GLCall("glViewport", 0, 0, SCREEN_W, SCREEN_H));
    gl->clear();
    m.draw(1360, 768, 0, 0);
    EXPECT_EQ(gl->named("glViewport").at(0), GLCall("glViewport", 0, 0, 1360, 768));
    // Drawing twice draws the same packets twice.
    EXPECT_EQ(gl->count("glDrawArrays"), 1);
}

TEST_F(SpriteTest, TheWholeImageIsDrawnUprightWhereItsCornersSay) {
    // Top half red, bottom half blue.
    nsToolkit::stImage picture = SolidImage(8, 8, {255, 0, 0, 255});
    for (int y = 4; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            picture.rgba[static_cast<size_t>(4 * (y * 8 + x) + 0)] = 0;
            picture.rgba[static_cast<size_t>(4 * (y * 8 + x) + 2)] = 255;
        }
    }
    images->picture(10, picture);
    clSpriteManager& m = Manager();
    ClearWindow(0, 0, 0, 1);
    m.begin();
    auto e = RectEntry(10, 32, 16, 64, 64);
    m.entry(e);
    m.end();
    m.draw(0, 0, 0, 0);
    RgbaImage const shot = ReadPixels(0, 0, 128, 128);
    // Layer y runs down from the top; read-back rows run up from the bottom.
    EXPECT_TRUE(PixelNear(shot.at(64, 127 - 20), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(PixelNear(shot.at(64, 127 - 76), {0, 0, 255, 255}, 2));
    EXPECT_TRUE(PixelNear(shot.at(20, 127 - 40), {0, 0, 0, 255}, 2));
    EXPECT_TRUE(PixelNear(shot.at(100, 127 - 40), {0, 0, 0, 255}, 2));
}

TEST_F(SpriteTest, ColoursTintTheImageAndTheBlendModesCombineWithTheLayer) {
    clSpriteManager& m = Manager();
    ClearWindow(0.5f, 0.5f, 0.5f, 1);
    m.begin();
    auto tinted = RectEntry(WHITE, 0, 0, 32, 32);
    tinted.m_modulate[1] = 0.0f;  // white times (1, 0, 1) is magenta
    tinted.m_modulate[2] = 0.0f;
    tinted.m_offset[2] = 1.0f;    // plus full blue
    m.entry(tinted);
    auto added = RectEntry(RED, 32, 0, 32, 32);
    added.m_blend = nsSprite::BLEND_ADD;
    m.entry(added);
    auto subtracted = RectEntry(RED, 64, 0, 32, 32);
    subtracted.m_blend = nsSprite::BLEND_SUB;
    m.entry(subtracted);
    auto invisible = RectEntry(GREEN, 96, 0, 32, 32);
    invisible.m_modulate[3] = 0.0f;  // alpha 0 is discarded by the alpha test
    m.entry(invisible);
    m.end();
    m.draw(0, 0, 0, 0);
    RgbaImage const shot = ReadPixels(0, 0, 128, 128);
    EXPECT_TRUE(PixelNear(shot.at(16, 127 - 16), {255, 0, 255, 255}, 2));
    EXPECT_TRUE(PixelNear(shot.at(48, 127 - 16), {255, 128, 128, 255}, 2));
    EXPECT_TRUE(PixelNear(shot.at(80, 127 - 16), {0, 128, 128, 255}, 2));
    EXPECT_TRUE(PixelNear(shot.at(112, 127 - 16), {128, 128, 128, 255}, 2));
}

TEST_F(SpriteTest, TheFaderCoversTheLayerWithItsMaskImageOnlyWhileNotClear) {
    clSpriteManager& m = Manager();
    clFader fader(&m);
    m.begin();
    fader.setFade(1.0f, 1.0f, 0.0f, true);
    fader.draw();
    EXPECT_EQ(m.getCount(), 0);
    fader.setFade(0.25f, 0.25f, 0.0f, false);
    fader.draw();
    m.end();
    ASSERT_EQ(m.getCount(), 1);
    clSpriteManager::stPacket const cover = m.getPackets()[0];
    EXPECT_EQ(cover.image, clFader::WHITE_MASK_IMAGE);
    EXPECT_EQ(cover.blend, nsSprite::BLEND_NORMAL);
    EXPECT_FLOAT_EQ(cover.modulate[3], 0.75f);
    EXPECT_EQ(cover.vertex[0].x, 0.0f);
    EXPECT_EQ(cover.vertex[0].y, 0.0f);
    // The mask's own size times the layer's: far beyond the layer's far corner.
    EXPECT_EQ(cover.vertex[2].x, 1024.0f * static_cast<float>(SCREEN_W));
    EXPECT_EQ(cover.vertex[2].y, 512.0f * static_cast<float>(SCREEN_H));
}

TEST_F(SpriteTest, TheFaderAtHalfLevelDarkensTheLayerByHalf) {
    clSpriteManager& m = Manager();
    images->solid(clFader::BLACK_MASK_IMAGE, 64, 64, {0, 0, 0, 255});
    clFader fader(&m);
    fader.setFade(0.5f, 0.5f, 0.0f, true);
    ClearWindow(0, 0, 0, 1);
    m.begin();
    auto white = RectEntry(WHITE, 0, 0, 128, 128, 1.0f);
    m.entry(white);
    fader.draw();
    m.end();
    m.draw(0, 0, 0, 0);
    RgbaImage const shot = ReadPixels(0, 0, 128, 128);
    EXPECT_TRUE(PixelNear(shot.at(5, 5), {128, 128, 128, 255}, 2));
    EXPECT_TRUE(PixelNear(shot.at(120, 120), {128, 128, 128, 255}, 2));
}

TEST_F(SpriteTest, AMaskLiesOnTheScreenWhereItsBoxPutsItAndCutsThePicture) {
    // The picture: white 64 x 64 at (32, 32); the mask: 64 x 64, opaque in its left half only,
    // moved 16 pixels right of the picture.
    nsToolkit::stImage mask = SolidImage(64, 64, {255, 255, 255, 255});
    for (int y = 0; y < 64; ++y) {
        for (int x = 32; x < 64; ++x) {
            mask.rgba[static_cast<size_t>(4 * (y * 64 + x) + 3)] = 0;
        }
    }
    images->picture(10, mask);
    images->solid(11, 64, 64, {255, 255, 255, 255});
    clSpriteAnimeDummyBox pictureBox;
    clSpriteAnimeDummyBox maskBox;
    float const identityAt32[6] = {1, 0, 32, 0, 1, 32};
    pictureBox.setMatrix(identityAt32);
    pictureBox.setColorTransform(256, 256, 256, 256, 0, 0, 0, 0);
    clSpriteMask masked;
    masked.init(11, 10, &pictureBox, &pictureBox);
    clSpriteManager& m = Manager();
    m.begin();
    masked.entry(&m);
    m.end();
    auto const same = m.getPackets().at(0);
    EXPECT_EQ(same.mask_image, 10);
    for (int i = 0; i < 4; ++i) {  // equal boxes and sizes: the whole mask over the whole picture
        EXPECT_FLOAT_EQ(same.mask_uv[i].x, same.uv[i].x) << i;
        EXPECT_FLOAT_EQ(same.mask_uv[i].y, same.uv[i].y) << i;
    }

    float const identityAt48[6] = {1, 0, 48, 0, 1, 32};
    maskBox.setMatrix(identityAt48);
    masked.init(11, 10, &pictureBox, &maskBox);
    ClearWindow(0, 0, 0, 1);
    m.begin();
    masked.entry(&m);
    m.end();
    m.draw(0, 0, 0, 0);
    RgbaImage const shot = ReadPixels(0, 0, 128, 128);
    // Left of the mask its edge column continues (clamped, not repeated: a repeat would bring in
    // the clear right half).
    EXPECT_TRUE(PixelNear(shot.at(40, 127 - 64), {255, 255, 255, 255}, 2));
    EXPECT_TRUE(PixelNear(shot.at(60, 127 - 64), {255, 255, 255, 255}, 2));  // under its opaque half
    EXPECT_TRUE(PixelNear(shot.at(88, 127 - 64), {0, 0, 0, 255}, 2));        // under its clear half
}

TEST_F(SpriteTest, ACallersProgramStaysCurrentAndWithoutOneNoneIsLeft) {
    clSpriteManager& m = Manager();
    m.begin();
    auto e = RectEntry(RED, 0, 0, 8, 8);
    m.entry(e);
    m.end();
    m.draw(0, 0, 0, 0);
    EXPECT_EQ(GetGLUseProgram(), 0u);

    // A caller's own program draws the sprites and is still current afterwards.
    char const* const source = "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }";
    GLuint const shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLuint const program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    ClearWindow(0, 0, 0, 1);
    glpackUseProgram(program);
    m.draw(0, 0, 0, 0);
    EXPECT_EQ(GetGLUseProgram(), program);
    EXPECT_TRUE(PixelNear(ReadPixels(0, 0, 128, 128).at(4, 127 - 4), {0, 255, 0, 255}, 2));
    glpackUseProgram(0);
    glDeleteProgram(program);
    glDeleteShader(shader);
}

}  // namespace
