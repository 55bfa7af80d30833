// The frame loop's record of the frames it draws: every frame while a prefix is set, numbered in
// order, as drawn (the frame of the picture's number), each announced by its log line once written;
// nothing once stopped.
#include "ApplicationFixture.h"

#include "common/clSpriteManager.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/GLTestWindow.h"
#include "support/SpriteTestImages.h"
#include "support/TempDir.h"
#include "system/ScreenSize.h"
#include "system/clFramePictures.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// The frame loop with the game's window, frame buffers and screen front.
class FramePictures : public ApplicationFixture {
protected:
    // The window size and the FBO_SEQUENCE row are set before the frame buffer manager is made,
    // and the base fixture starts last, when the managers and the green image exist. TearDown runs
    // largely backwards.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(GLTestWindow::Open(error)) << error;
        // TearDown puts these back by index, so the order matters: 0 and 1 are the real window
        // size, 2 and 3 the 2-D size.
        m_saved = {SCREEN_REAL_W, SCREEN_REAL_H, SCREEN_W, SCREEN_H};
        m_row = *GetFramBufferObjectParam(FBO_SEQUENCE);
        SCREEN_REAL_W = SCREEN_W = GLTestWindow::WIDTH;
        SCREEN_REAL_H = SCREEN_H = GLTestWindow::HEIGHT;
        // A copy is resized, so m_row keeps the values TearDown has to restore.
        stFrameBufferObjectParam row = m_row;
        row.width = SCREEN_W;
        row.height = SCREEN_H;
        SetFramBufferObjectParam(FBO_SEQUENCE, row);
        new clFrameBufferObjectManager();
        new clRenderState();
        new clMatrixStack();
        m_images = std::make_unique<SpriteTestImages>();
        m_images->solid(GREEN, 4, 4, {0, 255, 0, 255});
        ApplicationFixture::SetUp();
    }
    void TearDown() override {
        // Stopping comes first, so that a test left early through an ASSERT does not hand its
        // prefix to the next one.
        clFramePictures::Stop();
        ApplicationFixture::TearDown();
        // Released by hand here instead of with the fixture object, so that the images are gone
        // before the render state and frame buffer singletons.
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

    // Runs frames until `frames` have been scripted; frame f (from 0) shows a green square at
    // x = 16 f over the window's black.
    void RunFrames(int frames) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // The script returns true to ask for a further frame. With frames = 4 it sees 0, 1, 2 and
        // 3 and returns false at 3; a count of zero would still draw one frame.
        RunScript([frames](int frame) {
            // Squares 16 wide placed 16 apart touch but do not overlap, so a column of pixels
            // belongs to one frame's square.
            clSpriteRootEntry square = RectEntry(GREEN, 16.0f * static_cast<float>(frame), 0, 16, 16);
            clGraphics::getInstance()->getTopSpriteManager()->entry(square);
            return frame + 1 < frames;
        });
    }

    static constexpr int GREEN = 2;
    std::unique_ptr<SpriteTestImages> m_images;
    std::array<int, 4> m_saved{};
    stFrameBufferObjectParam m_row{};
};

// A file that cannot be opened gives an empty string, which the size check in the test then
// reports.
std::string ReadAll(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether the picture is green at (x, y) from its top left (its rows run from the bottom, blue,
// green, red).
bool GreenAt(std::string const& picture, int x, int y) {
    // The picture's rows start at the bottom: y = 8 from the top of 128 rows is stored row 119.
    std::size_t const row = static_cast<std::size_t>(GLTestWindow::HEIGHT - 1 - y);
    // The pixels begin after 26 bytes, a 14-byte file header and a 12-byte core header. Rows of
    // 128 x 3 = 384 bytes are a multiple of four and need no padding. Pixel (8, 8) is at 26 + (119
    // x 128 + 8) x 3 = 45746.
    std::size_t const at = 26 + (row * GLTestWindow::WIDTH + static_cast<std::size_t>(x)) * 3;
    // A picture too short for the pixel counts as not green. The casts are needed because char may
    // be signed, in which case 255 would read as -1.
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
    // The capture spans just the frames, so a line printed by Start or Stop would not be part of
    // the comparison.
    testing::internal::CaptureStdout();
    RunFrames(FRAMES);
    std::string const printed = testing::internal::GetCapturedStdout();
    clFramePictures::Stop();

    std::string expected;
    // Picture numbers start at 1 and script frames at 0, hence the n - 1 in the square's position
    // below.
    for (int n = 1; n <= FRAMES; ++n) {
        std::string const path = clFramePictures::PictureName(prefix, n);
        expected += "[PICTURE] " + path + "\n";
        std::string const picture = ReadAll(path);
        ASSERT_EQ(picture.size(), 26u + GLTestWindow::WIDTH * GLTestWindow::HEIGHT * 3u) << path;
        int const x = 16 * (n - 1);
        // Sampled at the middle of the square: picture 3 has x = 32, so (40, 8) must be green and
        // (24, 8), where picture 2 had its square, must not.
        EXPECT_TRUE(GreenAt(picture, x + 8, 8)) << "frame " << n << " shows its own square";
        if (n > 1) {
            EXPECT_FALSE(GreenAt(picture, x - 8, 8)) << "frame " << n << " not the square of the frame before";
        }
    }
    EXPECT_EQ(expected, printed);
    EXPECT_FALSE(std::filesystem::exists(clFramePictures::PictureName(prefix, FRAMES + 1)));

    // The same loop runs again without a prefix. The directory must still hold the four pictures
    // of the first run.
    RunFrames(2);
    EXPECT_EQ(FRAMES, static_cast<int>(std::distance(std::filesystem::directory_iterator(dir.path()),
                                                     std::filesystem::directory_iterator())))
        << "nothing written once stopped";
}

}  // namespace
