/*
 * Checks the pictures that the frame loop writes to disk, both the single screenshot taken by key
 * and the running record made while clFramePictures is on. ScreenshotKey sets the screen sizes and
 * the sequence frame buffer to the test window, then builds the graphics singletons and the
 * application. The scripts enter a green square in every frame, and the tests read the bitmap
 * bytes back to see which frame was saved and whether it is the right way up. FramePictures reuses
 * that fixture and moves the square from frame to frame.
 */
#include "ApplicationFixture.h"

#include "common/clSpriteManager.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/GLTestWindow.h"
#include "support/SpriteTestImages.h"
#include "support/TempDir.h"
#include "common/ScreenSize.h"
#include "system/clFramePictures.h"
#include "system/clScreenshot.h"

#include <boost/filesystem.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// The frame loop with the game's window, frame buffers and screen front.
class ScreenshotKey : public ApplicationFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(GLTestWindow::Open(error)) << error;
        m_saved = {SCREEN_REAL_W, SCREEN_REAL_H, SCREEN_W, SCREEN_H};
        // Copied by value, because the entry behind the pointer is replaced a few lines below.
        m_row = *GetFramBufferObjectParam(FBO_SEQUENCE);
        SCREEN_REAL_W = SCREEN_W = GLTestWindow::WIDTH;
        SCREEN_REAL_H = SCREEN_H = GLTestWindow::HEIGHT;
        stFrameBufferObjectParam row = m_row;
        row.width = SCREEN_W;
        row.height = SCREEN_H;
        // Has to come before the frame buffer manager is made, so that the buffer can take the
        // window's size.
        SetFramBufferObjectParam(FBO_SEQUENCE, row);
        new clFrameBufferObjectManager();
        new clRenderState();
        new clMatrixStack();
        m_images = std::make_unique<SpriteTestImages>();
        m_images->solid(GREEN, 4, 4, {0, 255, 0, 255});
        // The application comes last, since its frame loop draws with the objects made above.
        ApplicationFixture::SetUp();
    }
    void TearDown() override {
        // The application goes first, while the graphics objects it draws with still exist.
        ApplicationFixture::TearDown();
        m_images.reset();
        clMatrixStack::destroyInstance();
        clRenderState::destroyInstance();
        clFrameBufferObjectManager::destroyInstance();
        SetFramBufferObjectParam(FBO_SEQUENCE, m_row);
        SCREEN_REAL_W = m_saved[0];
        SCREEN_REAL_H = m_saved[1];
        SCREEN_W = m_saved[2];
        SCREEN_H = m_saved[3];
    }

    static constexpr int GREEN = 2;
    std::unique_ptr<SpriteTestImages> m_images;
    std::array<int, 4> m_saved{};
    stFrameBufferObjectParam m_row{};
};

std::string ReadAll(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(ScreenshotKey, TheKeySavesTheFrameThatWasShownAsAWindowSizedBitmap) {
    TempDir dir;
    ScopedWorkingDirectory const cwd(dir.path());
    ASSERT_FALSE(boost::filesystem::exists("screenshot"));
    // Read before the run, so that the test can name the file the key is going to write.
    int const number = clScreenshot::GetNextNumber();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    // Every frame the layer is red with a green square over its left half's lower quarter (2-D
    // coordinates run downwards); on frame 3 the developer key and the screenshot key are down.
    RunScript([](int frame) {
        clSpriteRootEntry square = RectEntry(GREEN, 0, 96, 64, 32);
        clGraphics::getInstance()->getTopSpriteManager()->entry(square);
        // 0x20 is held from frame 2 on and 0x80 joins it on frame 3 alone, so exactly one picture
        // is due.
        input()->setScriptedButtons(clInputDevice::DEVICE_IO_BOARD, frame >= 2 ? 0x20 | (frame == 3 ? 0x80 : 0) : 0);
        return frame < 6;
    });
    std::string const picture = ReadAll(clScreenshot::ColourName(number));
    // A 26-byte header and three bytes a pixel: 26 + 49152 = 49178. A row is 384 bytes, a multiple
    // of four, so the bitmap needs no row padding. ASSERT stops the test before pixel can index a
    // short string.
    ASSERT_EQ(picture.size(), 26u + 128u * 128u * 3u);
    EXPECT_EQ(picture.substr(0, 2), "BM");
    EXPECT_EQ(clScreenshot::GetNextNumber(), number + 1);
    auto const pixel = [&](int x, int y) {
        std::size_t const at = 26 + (static_cast<std::size_t>(y) * 128 + static_cast<std::size_t>(x)) * 3;
        return std::array<int, 3>{static_cast<std::uint8_t>(picture[at]), static_cast<std::uint8_t>(picture[at + 1]),
                                  static_cast<std::uint8_t>(picture[at + 2])};
    };
    EXPECT_EQ(pixel(10, 10), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(pixel(100, 10), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(pixel(10, 100), (std::array<int, 3>{0, 0, 255}));
    EXPECT_TRUE(boost::filesystem::exists(clScreenshot::DepthName(number)));
}

// The frame loop's record of the frames it draws: every frame while a prefix is set, numbered in
// order, as drawn (the frame of the picture's number), each announced by its log line once written;
// nothing once stopped.
class FramePictures : public ScreenshotKey {
protected:
    void TearDown() override {
        // The record is static state, so it is stopped here as well in case a test ends early.
        clFramePictures::Stop();
        ScreenshotKey::TearDown();
    }

    // Runs frames until `frames` have been scripted; frame f (from 0) shows a green square at
    // x = 16 f over the window's black.
    void RunFrames(int frames) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        RunScript([frames](int frame) {
            clSpriteRootEntry square = RectEntry(GREEN, 16.0f * static_cast<float>(frame), 0, 16, 16);
            clGraphics::getInstance()->getTopSpriteManager()->entry(square);
            // The last script frame is frames - 1: with 4 frames the square stands at x = 0, 16,
            // 32 and 48.
            return frame + 1 < frames;
        });
    }
};

// Whether the picture is green at (x, y) from its top left (its rows run from the bottom, blue,
// green, red).
bool GreenAt(std::string const& picture, int x, int y) {
    // y counts from the top but rows from the bottom: in a window 128 high, y = 8 is row 119. x
    // must stay below the width, or the pixel would come from the next row.
    std::size_t const row = static_cast<std::size_t>(GLTestWindow::HEIGHT - 1 - y);
    std::size_t const at = 26 + (row * GLTestWindow::WIDTH + static_cast<std::size_t>(x)) * 3;
    // The bound check makes a missing or short picture count as not green.
    return at + 2 < picture.size() && static_cast<std::uint8_t>(picture[at]) == 0 &&
           static_cast<std::uint8_t>(picture[at + 1]) == 255 && static_cast<std::uint8_t>(picture[at + 2]) == 0;
}

TEST(FramePictureNames, NumberThePicturesWithFourDigitsAtLeast) {
    struct {
        char const* prefix;
        int number;
        char const* name;
    } const cases[] = {{"dir/boot1", 1, "dir/boot1_0001.bmp"},
                       {"dir/boot2", 210, "dir/boot2_0210.bmp"},
                       {"boot", 12345, "boot_12345.bmp"}};
    for (auto const& c : cases) {
        EXPECT_EQ(c.name, clFramePictures::PictureName(c.prefix, c.number)) << c.prefix << " " << c.number;
    }
}

TEST_F(FramePictures, EveryFrameDrawnWhileOnIsWrittenInOrderAsDrawnAndNoneOnceStopped) {
    TempDir dir;
    std::string const prefix = dir.path() + "/run";
    constexpr int FRAMES = 4;
    clFramePictures::Start(prefix);
    // Takes in all standard output of the run, so anything printed besides the picture lines fails
    // the comparison below.
    testing::internal::CaptureStdout();
    RunFrames(FRAMES);
    std::string const printed = testing::internal::GetCapturedStdout();
    clFramePictures::Stop();

    std::string expected;
    for (int n = 1; n <= FRAMES; ++n) {
        std::string const path = clFramePictures::PictureName(prefix, n);
        expected += "[PICTURE] " + path + "\n";
        std::string const picture = ReadAll(path);
        ASSERT_EQ(picture.size(), 26u + GLTestWindow::WIDTH * GLTestWindow::HEIGHT * 3u) << path;
        // Pictures count from 1 and script frames from 0: picture 3 has its square at x = 32, so
        // column 40 must be green, and column 24, where the square stood one frame earlier, must
        // not.
        int const x = 16 * (n - 1);
        EXPECT_TRUE(GreenAt(picture, x + 8, 8)) << "frame " << n << " shows its own square";
        if (n > 1) {
            EXPECT_FALSE(GreenAt(picture, x - 8, 8)) << "frame " << n << " not the square of the frame before";
        }
    }
    EXPECT_EQ(expected, printed);
    EXPECT_FALSE(std::filesystem::exists(clFramePictures::PictureName(prefix, FRAMES + 1)));

    RunFrames(2);
    // Counts every entry in the directory, so a picture written under an unexpected number would
    // show up too.
    EXPECT_EQ(FRAMES, static_cast<int>(std::distance(std::filesystem::directory_iterator(dir.path()),
                                                     std::filesystem::directory_iterator())))
        << "nothing written once stopped";
}

}  // namespace
