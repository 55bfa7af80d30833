#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The game's window for tests that draw: an SDL 1.2 OpenGL video mode (one per process, which is
// all SDL 1.2 allows), opened on first use and kept until the process ends, with GLEW loaded.
// Tests run under Xvfb with Mesa's software renderer (scripts/test.sh).
class GLTestWindow {
public:
    static constexpr int WIDTH = 128;
    static constexpr int HEIGHT = 128;

    // Opens the window unless it is open; false with the reason when it cannot be had.
    static bool Open(std::string& error);

    // For tests whose code under test sets the video mode and quits SDL itself: starts SDL's
    // video unless it runs, trying a few times, as Open does. The first call also loads the
    // OpenGL driver once and keeps it loaded to the end of the process: SDL_Quit would unload it,
    // and the leak checker of the sanitizer build would then count the driver's own lasting
    // allocations as lost. False with the reason when the display cannot be had.
    static bool StartVideo(std::string& error);
};

struct stRGBA {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

// RGBA pixels, rows from the bottom as OpenGL reads them.
class RgbaImage {
public:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    stRGBA at(int x, int y) const;
    bool SavePPM(std::string const& path) const;
    static bool LoadPPM(std::string const& path, RgbaImage& out);
};

// The back buffer's pixels of a rectangle, after everything drawn is finished.
RgbaImage ReadPixels(int x, int y, int width, int height);

// The pixels of the bound frame buffer object's first colour attachment, width x height from its
// corner, after everything drawn is finished (the object's read buffer is left on it).
RgbaImage ReadColourAttachment(int width, int height);

// Pixels whose colour channels (red, green, blue) differ by more than tolerance; images of another
// size differ everywhere.
int CountDifferentPixels(RgbaImage const& a, RgbaImage const& b, int tolerance);

// The largest difference, by `value`, between a pixel on the picture's border and its middle pixel:
// how far a picture even to its edges falls off there.
int EdgeOffMiddle(RgbaImage const& picture, std::function<int(stRGBA)> const& value);

// Whether every colour channel of actual lies within tolerance of expected.
::testing::AssertionResult PixelNear(stRGBA actual, stRGBA expected, int tolerance);

// A frame buffer of its own (colour RGBA8 and a 24-bit depth buffer), bound from construction to
// destruction, for pictures larger than the test window (the game's 1360 x 768). ok() tells
// whether it is complete; Read() reads its colour back, rows from the bottom.
class clTestFrameBuffer {
public:
    clTestFrameBuffer(int width, int height);
    ~clTestFrameBuffer();
    clTestFrameBuffer(clTestFrameBuffer const&) = delete;
    clTestFrameBuffer& operator=(clTestFrameBuffer const&) = delete;

    bool ok() const { return m_ok; }
    RgbaImage Read() const;

private:
    int m_width;
    int m_height;
    unsigned m_fbo = 0;
    unsigned m_buffers[2] = {0, 0};
    bool m_ok = false;
};

// A fixture for tests that draw. Each test gets a fresh render-state cache and matrix stack (and
// OpenGL put back into its start state), so tests that share the window do not see each other's
// state; TearDown checks that the test left no OpenGL error.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the whole window the viewport and clears it; the write masks stay as they were.
    void ClearWindow(float r = 0.0f, float g = 0.0f, float b = 0.0f, float a = 0.0f);
};
