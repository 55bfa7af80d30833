/*
 * Draws plain coloured rectangles through clGraphics in a real GL window and reads pixels back to
 * check what reaches the window, the two sides of the sequence buffer and the saved BMP files. A
 * test calls Start to choose the 2-D size, which makes the frame buffer manager and then the
 * front; DrawFrame takes one frame through bind, sprite entry, drawing, unbind and flip. The
 * screen sizes, the FBO_SEQUENCE row and the singletons are global, so SetUp saves the first two
 * and TearDown restores them after destroying the singletons. Sprites count y from the top, pixels
 * read back count it from the bottom.
 */
#include "system/clGraphics.h"

#include "common/clFader.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "common/ScreenSize.h"
#include "system/clScreenshot.h"

#include "support/GLTestWindow.h"
#include "support/SpriteTestImages.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Images of one colour each.
constexpr int kRed = 2;
constexpr int kGreen = 3;
constexpr int kBlue = 4;

// The image comes last here but first in RectEntry; both are plain numbers, so swapped arguments
// would still compile.
clSpriteRootEntry Quad(float x, float y, float w, float h, int image) {
    return RectEntry(image, x, y, w, h);
}

// Gives the clear colour equal to the solid image of that number. A number other than kRed and
// kGreen gives blue.
clVector4f Clear(int image) {
    return image == kRed ? clVector4f(1, 0, 0, 1) : image == kGreen ? clVector4f(0, 1, 0, 1) : clVector4f(0, 0, 1, 1);
}

// The window is the test window (128 x 128); the 2-D main size is chosen per test.
class GraphicsFrontTest : public GLTest {
protected:
    // Saves the globals and makes the images, but no front: the 2-D size, the frame buffer row and
    // both singletons are left to Start, so a test must call it before drawing.
    void SetUp() override {
        GLTest::SetUp();
        // Restored by index in TearDown: the real size at 0 and 1, the 2-D size at 2 and 3.
        m_savedSizes = {SCREEN_REAL_W, SCREEN_REAL_H, SCREEN_W, SCREEN_H};
        m_savedRow = *GetFramBufferObjectParam(FBO_SEQUENCE);
        SCREEN_REAL_W = GLTestWindow::WIDTH;
        SCREEN_REAL_H = GLTestWindow::HEIGHT;
        m_images = std::make_unique<SpriteTestImages>();
        m_images->solid(kRed, 4, 4, {255, 0, 0, 255});
        m_images->solid(kGreen, 4, 4, {0, 255, 0, 255});
        m_images->solid(kBlue, 4, 4, {0, 0, 255, 255});
        // The fader's own image number needs a black picture for the test that draws the fader.
        m_images->solid(clFader::BLACK_MASK_IMAGE, 4, 4, {0, 0, 0, 255});
    }
    void TearDown() override {
        // The front goes before the frame buffer manager, the reverse of Start. One test has
        // already destroyed the front when this runs.
        teSingleton<clGraphics>::destroyInstance();
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        m_images.reset();
        SetFramBufferObjectParam(FBO_SEQUENCE, m_savedRow);
        SCREEN_REAL_W = m_savedSizes[0];
        SCREEN_REAL_H = m_savedSizes[1];
        SCREEN_W = m_savedSizes[2];
        SCREEN_H = m_savedSizes[3];
        GLTest::TearDown();
    }

    // Sets the 2-D size and a matching FBO_SEQUENCE row before the manager and the front are made.
    // Meant to be called once per test: both objects are singletons made with new, and TearDown
    // destroys them.
    clGraphics& Start(int mainW, int mainH) {
        SCREEN_W = mainW;
        SCREEN_H = mainH;
        stFrameBufferObjectParam row = m_savedRow;
        row.width = mainW;
        row.height = mainH;
        SetFramBufferObjectParam(FBO_SEQUENCE, row);
        new clFrameBufferObjectManager();
        return *new clGraphics();
    }

    // One frame of the sequence layer: cleared to background, the quads of the sequence drawn.
    static void DrawFrame(clGraphics& g, int background, clSpriteRootEntry* quad = nullptr) {
        clVector4f const c = Clear(background);
        // Set before bindSequence because this helper never calls glClear itself; the clear to the
        // background happens inside the calls that follow.
        glClearColor(c.x, c.y, c.z, c.w);
        g.bindSequence();
        g.beginSprite();
        // Without a quad the layer shows the bare background.
        if (quad != nullptr) {
            g.getSpriteManager()->entry(*quad);
        }
        g.endSprite();
        // Drawing has to come before the unbind, while the sequence's buffer is still the target;
        // the flip then brings the result to the window.
        g.drawSprites();
        g.unbindSequence();
        g.flipSequence();
    }

    static RgbaImage Window() { return ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT); }

    std::unique_ptr<SpriteTestImages> m_images;
    std::array<int, 4> m_savedSizes{};
    stFrameBufferObjectParam m_savedRow{};
};

// Sprites, faders and menus made without a manager enter into the sequence layer while the front
// lives, and into none once it is gone.
TEST_F(GraphicsFrontTest, ItsSequenceLayerIsTheDefaultSpriteManagerWhileItLives) {
    // Checked first, as a default manager left by an earlier test would make the checks below
    // meaningless.
    ASSERT_EQ(clSpriteManager::GetDefault(), nullptr);
    clGraphics& g = Start(GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    EXPECT_EQ(clSpriteManager::GetDefault(), g.getSpriteManager());
    EXPECT_EQ(clSpriteAnime(nullptr).getSpriteManager(), g.getSpriteManager());
    teSingleton<clGraphics>::destroyInstance();
    EXPECT_EQ(clSpriteManager::GetDefault(), nullptr);
    EXPECT_EQ(clSpriteAnime(nullptr).getSpriteManager(), nullptr);
}

TEST_F(GraphicsFrontTest, TheLayerIsFlippedOverTheWholeWindowWithTheTopLayerOverIt) {
    clGraphics& g = Start(64, 32);
    EXPECT_FALSE(g.isSameSize());
    EXPECT_EQ(g.getFader()->getFade(), 1.0f);  // the game starts clear
    // The sequence's left half green on red; the top layer's blue square in the window's top
    // right corner (2-D coordinates run downwards from the top left).
    auto left = Quad(0, 0, 32, 32, kGreen);
    // The top layer uses window coordinates, not the 64 x 32 of the sequence: x from 96 to 127 and
    // the upper 32 rows, which are rows 96 to 127 when read from the bottom.
    auto corner = Quad(96, 0, 32, 32, kBlue);
    g.getTopSpriteManager()->entry(corner);
    // Taken before the frame, since the flip changes which side getBuffer returns.
    GLuint const drawnInto = g.getBuffer()->getColorTexture();
    DrawFrame(g, kRed, &left);

    RgbaImage const image = Window();
    // The 64 x 32 layer is stretched to 128 x 128, twice in width and four times in height. The
    // green half, 32 wide, therefore ends at window x = 64, and the samples at 60 and 70 lie on
    // either side of that edge.
    EXPECT_TRUE(PixelNear(image.at(10, 10), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(PixelNear(image.at(60, 64), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(PixelNear(image.at(70, 64), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(PixelNear(image.at(110, 110), {0, 0, 255, 255}, 1));
    EXPECT_TRUE(PixelNear(image.at(110, 20), {255, 0, 0, 255}, 1));
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
    // The next frame draws into the other side; reflections see the finished picture.
    EXPECT_NE(g.getBuffer()->getColorTexture(), drawnInto);
    EXPECT_EQ(g.getEnvironmentTexture(), drawnInto);
}

TEST_F(GraphicsFrontTest, AFrozenLayerIsNeitherClearedNorFlipped) {
    clGraphics& g = Start(64, 64);
    DrawFrame(g, kRed);
    // Two frames of different colours fill both sides, so that the colour seen later tells which
    // side was shown.
    DrawFrame(g, kGreen);
    // The current side holds the red picture again.
    g.stoppedBuffer(true);
    // Black is in neither side, so a flip during the freeze would show in the window.
    ClearWindow(0, 0, 0, 1);
    // Blue must reach neither place: a flip would change the black window, and a clear would
    // replace the red expected below.
    DrawFrame(g, kBlue);
    EXPECT_TRUE(PixelNear(Window().at(64, 64), {0, 0, 0, 255}, 1));

    g.stoppedBuffer(false);
    // Flipped without drawing again, so the red must be the picture kept through the freeze.
    g.flipSequence();
    EXPECT_TRUE(PixelNear(Window().at(64, 64), {255, 0, 0, 255}, 1));
}

TEST_F(GraphicsFrontTest, WithoutTheBufferAtWindowSizeOnlyTheTopLayerIsFlipped) {
    clGraphics& g = Start(GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    ASSERT_TRUE(g.isSameSize());
    g.setUseBuffer(false);
    // The window is red beforehand; the right half must keep it, because the top layer's quad
    // covers x from 0 to 63 only.
    ClearWindow(1, 0, 0, 1);
    // Compared again after the flip to show that the sides were not exchanged.
    GLuint const side = g.getBuffer()->getColorTexture();
    g.bindSequence();
    // With the buffer off, binding leaves the window itself as the drawing target.
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
    g.unbindSequence();
    auto half = Quad(0, 0, 64, 128, kBlue);
    g.getTopSpriteManager()->entry(half);
    g.flipSequence();
    RgbaImage const image = Window();
    EXPECT_TRUE(PixelNear(image.at(10, 64), {0, 0, 255, 255}, 1));
    EXPECT_TRUE(PixelNear(image.at(100, 64), {255, 0, 0, 255}, 1));
    EXPECT_EQ(g.getBuffer()->getColorTexture(), side);
}

TEST_F(GraphicsFrontTest, TheFaderCoversTheLayer) {
    clGraphics& g = Start(64, 64);
    g.getFader()->setFade(0.0f, 0.0f, 0.0f, true);
    // The background is white, so a black pixel can come from the fader alone. DrawFrame does not
    // fit here, as it has no step for the fader.
    glClearColor(1, 1, 1, 1);
    g.bindSequence();
    g.beginSprite();
    g.drawFader();
    g.endSprite();
    g.drawSprites();
    g.unbindSequence();
    g.flipSequence();
    EXPECT_TRUE(PixelNear(Window().at(64, 64), {0, 0, 0, 255}, 1));
}

// A missing file gives an empty string, so callers check the size before they take bytes from it.
std::string ReadFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The blue, green, red bytes of pixel (x, y) of a 24-bit BMP with the core header, y from the bottom.
std::array<int, 3> BmpPixel(std::string const& file, int width, int x, int y) {
    // BMP rows are padded to a multiple of four bytes: 128 pixels take 384 as they are, while 5
    // pixels would take 15 bytes padded to 16.
    std::size_t const row = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    // No bounds check is made here, so the picture's size has to be asserted beforehand. For width
    // 128, pixel (10, 64) is at 26 + 64 x 384 + 30 = 24632.
    std::size_t const at = 26 + static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x) * 3;
    return {static_cast<std::uint8_t>(file[at]), static_cast<std::uint8_t>(file[at + 1]),
            static_cast<std::uint8_t>(file[at + 2])};
}

TEST_F(GraphicsFrontTest, AScreenshotShowsTheWindowsPictureAfterTheSwap) {
    clGraphics& g = Start(64, 64);
    auto left = Quad(0, 0, 32, 64, kGreen);
    DrawFrame(g, kRed, &left);
    // GL leaves the back buffer's contents undefined after a swap, so the screenshot has to get
    // its picture by another way than relying on them.
    SDL_GL_SwapBuffers();
    TempDir dir;
    std::string const colour = dir.file("shot.bmp");
    std::string const depth = dir.file("shot_depth.bmp");
    ASSERT_TRUE(g.saveBufferBMP(colour.c_str(), depth.c_str(), 0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT));

    std::string const picture = ReadFile(colour);
    ASSERT_EQ(picture.size(), 26u + 128u * 128u * 3u);
    EXPECT_EQ(picture.substr(0, 2), "BM");
    // Bytes come blue first: green is {0, 255, 0} and red is {0, 0, 255}.
    EXPECT_EQ((BmpPixel(picture, 128, 10, 64)), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ((BmpPixel(picture, 128, 100, 64)), (std::array<int, 3>{0, 0, 255}));
    std::string const grey = ReadFile(depth);
    ASSERT_EQ(grey.size(), picture.size());
    // The window's depth was cleared to the far plane and nothing wrote it.
    EXPECT_EQ((BmpPixel(grey, 128, 64, 64)), (std::array<int, 3>{255, 255, 255}));

    // With both names null there is nothing to write, and that counts as success.
    EXPECT_TRUE(g.saveBufferBMP(nullptr, nullptr, 0, 0, 4, 4));
    // A width of zero is refused, and so is a path whose directory does not exist: saveBufferBMP
    // does not make directories.
    EXPECT_FALSE(g.saveBufferBMP(colour.c_str(), nullptr, 0, 0, 0, 4));
    EXPECT_FALSE(g.saveBufferBMP(dir.file("missing/shot.bmp").c_str(), nullptr, 0, 0, 4, 4));
}

TEST_F(GraphicsFrontTest, TheScreenshotKeyMakesItsDirectoryAndTakesTheNextFreeNumber) {
    clGraphics& g = Start(64, 64);
    auto left = Quad(0, 0, 32, 64, kBlue);
    DrawFrame(g, kGreen, &left);
    SDL_GL_SwapBuffers();
    TempDir dir;
    // The screenshot names are relative, so the pictures land in the temporary directory. Declared
    // after dir, this object is destroyed first, and the working directory is left before the
    // directory goes away.
    ScopedWorkingDirectory const cwd(dir.path());

    // Read, not assumed to be a fixed number, because the count is static and earlier screenshots
    // of the same process move it on.
    int const first = clScreenshot::GetNextNumber();
    ASSERT_TRUE(clScreenshot::Take(GLTestWindow::WIDTH, GLTestWindow::HEIGHT));
    std::string const picture = ReadFile(clScreenshot::ColourName(first));
    ASSERT_EQ(picture.size(), 26u + 128u * 128u * 3u);
    EXPECT_EQ((BmpPixel(picture, 128, 10, 64)), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ((BmpPixel(picture, 128, 100, 64)), (std::array<int, 3>{0, 255, 0}));
    EXPECT_TRUE(boost::filesystem::exists(clScreenshot::DepthName(first)));

    // A number whose depth picture exists is skipped.
    std::ofstream(clScreenshot::DepthName(first + 1)) << "taken";
    // Only the depth name of first + 1 is taken, yet the whole pair moves on to first + 2 and the
    // count ends at first + 3.
    ASSERT_TRUE(clScreenshot::Take(GLTestWindow::WIDTH, GLTestWindow::HEIGHT));
    EXPECT_TRUE(boost::filesystem::exists(clScreenshot::ColourName(first + 2)));
    EXPECT_EQ(clScreenshot::GetNextNumber(), first + 3);

    // With all of the next 513 numbers taken nothing is saved.
    int const next = clScreenshot::GetNextNumber();
    for (int n = next; n < next + clScreenshot::TRIES; ++n) {
        std::ofstream(clScreenshot::ColourName(n)) << "taken";
    }
    EXPECT_FALSE(clScreenshot::Take(GLTestWindow::WIDTH, GLTestWindow::HEIGHT));
    // A failed attempt leaves no half of a pair behind and does not advance the count, so a later
    // one starts again at the same number.
    EXPECT_FALSE(boost::filesystem::exists(clScreenshot::DepthName(next)));
    EXPECT_EQ(clScreenshot::GetNextNumber(), next);
}

}  // namespace
