#include "ApplicationFixture.h"

#include "common/clSpriteManager.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/GLTestWindow.h"
#include "support/SpriteTestImages.h"
#include "support/TempDir.h"
#include "system/ScreenSize.h"
#include "system/clScreenshot.h"

#include <boost/filesystem.hpp>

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
        m_row = *GetFramBufferObjectParam(FBO_SEQUENCE);
        SCREEN_REAL_W = SCREEN_W = GLTestWindow::WIDTH;
        SCREEN_REAL_H = SCREEN_H = GLTestWindow::HEIGHT;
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
    int const number = clScreenshot::GetNextNumber();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    // Every frame the layer is red with a green square over its left half's lower quarter (2-D
    // coordinates run downwards); on frame 3 the developer key and the screenshot key are down.
    RunScript([](int frame) {
        clSpriteRootEntry square = RectEntry(GREEN, 0, 96, 64, 32);
        clGraphics::getInstance()->getTopSpriteManager()->entry(square);
        input()->setScriptedButtons(clInputDevice::DEVICE_IO_BOARD, frame >= 2 ? 0x20 | (frame == 3 ? 0x80 : 0) : 0);
        return frame < 6;
    });
    std::string const picture = ReadAll(clScreenshot::ColourName(number));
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

}  // namespace
