// Pictures of the error screen over the generated sample data: the frame, the code and the text
// for an I/O-board error, a wheel error, a wheel code the table does not know and a coin error,
// drawn at the game's 1360 x 768 into a frame buffer and read back. The pictures are also left in
// the test's working directory as error_screen_*.ppm.
#include "system/clDrawError.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "system/clAppSystem.h"

#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "support/SpriteTestImages.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int WIDTH = 1360;
constexpr int HEIGHT = 768;

// Screen rectangles (x, y downwards, w, h) of the frame's parts in the sample animation.
struct stArea {
    int x, y, w, h;
};
constexpr stArea CODE_LINE{560, 314, 240, 40};
constexpr stArea TEXT_LINE{440, 374, 480, 40};

class ErrorScreenPicture : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_output = boost::filesystem::current_path().string();
        std::string const root = SampleTreeRoot();
        ASSERT_FALSE(root.empty());
        m_cwd = std::make_unique<ScopedWorkingDirectory>(root);
        clAppSystem::create();
        mmCreateTextureControler();
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
        new clRenderState();
        new clMatrixStack();
        EnsureSpriteShaders();
        m_sprites = std::make_unique<clSpriteManager>(512);
        clDrawError::create(m_sprites.get());

        m_target = std::make_unique<clTestFrameBuffer>(WIDTH, HEIGHT);
        ASSERT_TRUE(m_target->ok());
    }
    void TearDown() override {
        m_target.reset();
        clDrawError::destroyInstance();
        m_sprites.reset();
        clMatrixStack::destroyInstance();
        clRenderState::destroyInstance();
        clImageResourceManager::destroyInstance();
        mmDestoryTextureControler();
        clAppSystem::destroy();
        m_cwd.reset();
        GLTest::TearDown();
    }

    static clDrawError& screen() { return *clDrawError::getInstance(); }

    // Draws the error screen alone over black and reads it back (rows from the top).
    // Named shots are kept as pictures.
    RgbaImage Shot(std::string const& name = std::string()) {
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_sprites->begin();
        screen().draw();
        m_sprites->end();
        m_sprites->draw(WIDTH, HEIGHT, WIDTH, HEIGHT);
        m_sprites->freeDrawEntry();
        RgbaImage const image = m_target->Read();
        if (!name.empty()) {
            image.SavePPM(m_output + "/error_screen_" + name + ".ppm");
        }
        return image;
    }
    // A pixel at screen position (x, y), y downwards.
    static stRGBA At(RgbaImage const& image, int x, int y) { return image.at(x, HEIGHT - 1 - y); }
    // Pixels of the area bright in every channel: the white of the text.
    static int TextPixels(RgbaImage const& image, stArea area) {
        int count = 0;
        for (int y = area.y; y < area.y + area.h; ++y) {
            for (int x = area.x; x < area.x + area.w; ++x) {
                stRGBA const p = At(image, x, y);
                count += p.r > 160 && p.g > 160 && p.b > 160 ? 1 : 0;
            }
        }
        return count;
    }
    static int Differing(RgbaImage const& a, RgbaImage const& b, stArea area) {
        int count = 0;
        for (int y = area.y; y < area.y + area.h; ++y) {
            for (int x = area.x; x < area.x + area.w; ++x) {
                stRGBA const p = At(a, x, y);
                stRGBA const q = At(b, x, y);
                count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
            }
        }
        return count;
    }
    // The frame: red border on both sides, dark panel inside, nothing outside.
    static void ExpectFrame(RgbaImage const& image) {
        EXPECT_TRUE(PixelNear(At(image, 429, 384), {220, 30, 30, 255}, 40)) << "left border";
        EXPECT_TRUE(PixelNear(At(image, 930, 384), {220, 30, 30, 255}, 40)) << "right border";
        EXPECT_TRUE(PixelNear(At(image, 460, 280), {22, 22, 37, 255}, 20)) << "panel";
        EXPECT_TRUE(PixelNear(At(image, 200, 384), {0, 0, 0, 255}, 4)) << "outside the frame";
    }

    std::string m_output;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::unique_ptr<clSpriteManager> m_sprites;
    std::unique_ptr<clTestFrameBuffer> m_target;
};

TEST_F(ErrorScreenPicture, TheFrameComesFromItsOwnAnimation) {
    EXPECT_STREQ(sprite_anime_data_file[clDrawError::ANIME_FRAME], "data/anime/us/resource/sel_error_waku.anm");
    EXPECT_EQ(screen().getFrame().getAnimeNumber(), clDrawError::ANIME_FRAME);
    EXPECT_TRUE(static_cast<bool>(screen().getFrame()));
    RgbaImage const nothing = Shot();
    EXPECT_EQ(TextPixels(nothing, TEXT_LINE), 0) << "no screen is up";
    EXPECT_TRUE(PixelNear(At(nothing, 429, 384), {0, 0, 0, 255}, 4));
}

TEST_F(ErrorScreenPicture, IoBoardWheelCameraAndCoinErrorsShowTheFrameTheCodeAndTheText) {
    screen().setError(clDrawError::ERROR_IO_BOARD, 0);
    EXPECT_EQ(screen().getFrame().getMode(), ANM_LOOP);
    RgbaImage const board = Shot("io_board");
    ASSERT_EQ(screen().setError("E05", 0), 4);
    RgbaImage const wheel = Shot("wheel");
    screen().setError(clDrawError::ERROR_CAMERA, 0);
    RgbaImage const camera = Shot("camera");
    screen().m_show = false;
    screen().SetErrorCoin(16);
    EXPECT_EQ(screen().getFrame().getMode(), ANM_ONCE) << "the coin variant is a still frame";
    RgbaImage const coin = Shot("coin");

    struct stShot {
        char const* name;
        RgbaImage const& image;
    };
    for (stShot const& s : {stShot{"I/O board", board}, stShot{"wheel", wheel}, stShot{"camera", camera},
                            stShot{"coin", coin}}) {
        SCOPED_TRACE(s.name);
        ExpectFrame(s.image);
        EXPECT_GT(TextPixels(s.image, CODE_LINE), 150) << "the code";
        EXPECT_GT(TextPixels(s.image, TEXT_LINE), 300) << "the text";
    }
    // "E30" and "E13", "Connection error" and "RAM error": different lines in the same places.
    EXPECT_GT(Differing(board, wheel, CODE_LINE), 50);
    EXPECT_GT(Differing(board, wheel, TEXT_LINE), 100);
    EXPECT_GT(Differing(board, coin, TEXT_LINE), 100);
    // The longer description ("Camera error" against "RAM error") reaches further out.
    EXPECT_GT(TextPixels(camera, TEXT_LINE), TextPixels(wheel, TEXT_LINE));

    screen().SetErrorCoin(0);
    RgbaImage const hidden = Shot();
    EXPECT_EQ(TextPixels(hidden, TEXT_LINE), 0);
}

TEST_F(ErrorScreenPicture, TheSwayMovesFrameAndTextTogether) {
    screen().setError(clDrawError::ERROR_IO_BOARD, 0);
    RgbaImage const still = Shot();
    for (int i = 0; i < 158; ++i) {  // a quarter turn: 4 pixels down, 2 to the left
        screen().update();
    }
    RgbaImage const swayed = Shot();
    int const dx = static_cast<int>(std::lround(screen().getOffsetX()));
    int const dy = static_cast<int>(std::lround(screen().getOffsetY()));
    ASSERT_EQ(dy, 4);
    ExpectFrame(swayed);
    int moved = 0;
    int same = 0;
    for (int y = CODE_LINE.y; y < CODE_LINE.y + CODE_LINE.h; ++y) {
        for (int x = CODE_LINE.x; x < CODE_LINE.x + CODE_LINE.w; ++x) {
            stRGBA const a = At(still, x, y);
            stRGBA const b = At(swayed, x + dx, y + dy);
            (std::abs(a.r - b.r) < 40 ? same : moved) += 1;
        }
    }
    EXPECT_LT(moved, same / 50) << "the code moved with the frame";
}

}  // namespace
