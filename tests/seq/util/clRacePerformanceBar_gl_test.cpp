// The frame and map bars on the screen: where they stand, how high their values reach and the
// colour of each budget, read back as pixels.
#include "seq/util/clRacePerformanceBar.h"

#include "system/clPerformanceMonitor.h"
#include "support/GLTestWindow.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The frame buffer, the viewport, SCREEN_W and SCREEN_H, and the calls to BarRect share this size,
// so a rectangle's coordinates are also pixel positions in the picture.
constexpr int W = 320;
constexpr int H = 200;

class RacePerformanceBarTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The screen size is global to the process, so it is kept here and put back in TearDown
        // for tests that run afterwards.
        m_saved[0] = SCREEN_W;
        m_saved[1] = SCREEN_H;
        SCREEN_W = W;
        SCREEN_H = H;
        clAppSystem::create();
        // At 60 frames per second a full frame bar stands for 1000 / 60 = 16.67 ms, the period the
        // tests calculate with.
        clAppSystem::getInstance()->setFrameRate(60);
        // The pointer is not kept: the new monitor is reached through getInstance and released
        // through destroyInstance.
        new clPerformanceMonitor();
    }
    void TearDown() override {
        clPerformanceMonitor::destroyInstance();
        clAppSystem::destroy();
        SCREEN_W = m_saved[0];
        SCREEN_H = m_saved[1];
        GLTest::TearDown();
    }
    // Draws the bar on black and reads the screen back (rows from the bottom).
    RgbaImage Picture(clRacePerformanceBar const& bar, char const* name) {
        clTestFrameBuffer buffer(W, H);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(buffer.ok());
        glViewport(0, 0, W, H);
        // Against opaque black a half-transparent background comes out at half its own colour,
        // which makes the expected pixel values computable.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        bar.Draw();
        RgbaImage shot = buffer.Read();
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) shot.SavePPM(std::string(dir) + "/" + name + ".ppm");
        return shot;
    }
    // The pixel at (x, y) in screen coordinates, y downwards.
    static stRGBA At(RgbaImage const& shot, float x, float y) {
        // The picture's row 0 is at the bottom, so y = 0 on the screen is row 199 of 200.
        return shot.at(static_cast<int>(x), H - 1 - static_cast<int>(y));
    }
    static stRGBA Colour(float r, float g, float b) {
        // Adding 0.5 rounds to the nearest byte: 0.6 becomes 153 and 0.2 becomes 51.
        return {static_cast<std::uint8_t>(r * 255 + 0.5f), static_cast<std::uint8_t>(g * 255 + 0.5f),
                static_cast<std::uint8_t>(b * 255 + 0.5f), 255};
    }

    int m_saved[2] = {0, 0};
};

TEST_F(RacePerformanceBarTest, TheFrameBarIsBlueAt16MsYellowAt17MsAndRedAt18Point2Ms) {
    struct stCase {
        float ms;
        stRGBA colour;
    };
    // 16 ms lies below the period of 16.67 ms and 17 ms above it. 18.2 ms is just past 1000 / 55 =
    // 18.18 ms.
    stCase const cases[] = {{16.0f, Colour(0.2f, 0.2f, 0.6f)},
                            {17.0f, Colour(0.6f, 0.6f, 0.2f)},
                            {18.2f, Colour(0.6f, 0.2f, 0.2f)}};
    clRacePerformanceBar::stRect const r = clRacePerformanceBar::BarRect(clRacePerformanceBar::FRAME_BAR, W, H);
    float const cx = (r.left + r.right) / 2;
    for (stCase const& c : cases) {
        clRacePerformanceBar bar;
        bar.SetDrawFlag(true, false);
        bar.SetValue(clRacePerformanceBar::FRAME_BAR, c.ms);
        RgbaImage const shot = Picture(bar, ("perf_bar_" + std::to_string(static_cast<int>(c.ms))).c_str());
        EXPECT_TRUE(PixelNear(At(shot, cx, r.bottom - 3), c.colour, 3)) << c.ms << " ms at the bottom";
        // 16 ms of 16.67 fills 96 %: just below the top the background shows, grey at half alpha.
        float const valueTop = r.bottom - (r.bottom - r.top) * c.ms / (1000.0f / 60.0f);
        // At 17 ms the value is 1.02 times the bar's height, so valueTop lies above r.top and the
        // pixel under the top edge must have the value's colour instead of the background's.
        if (valueTop > r.top + 2) {
            EXPECT_TRUE(PixelNear(At(shot, cx, r.top + 1), Colour(0.1f, 0.1f, 0.1f), 3)) << c.ms << " ms above the value";
        } else {
            EXPECT_TRUE(PixelNear(At(shot, cx, r.top + 1), c.colour, 3)) << c.ms << " ms overfills the bar";
        }
        EXPECT_TRUE(PixelNear(At(shot, r.left - 3, r.bottom - 3), Colour(0, 0, 0), 0)) << "left of the bar";
    }
}

TEST_F(RacePerformanceBarTest, TheMapBarStandsLeftOfTheFrameBarAndFollowsTheMonitorsMapEntries) {
    clPerformanceMonitor& monitor = *clPerformanceMonitor::getInstance();
    // The monitor's times are in seconds and the bar's values in milliseconds, so 0.008 is read
    // back as 8. The map bar takes the sum of entries 51 and 52: 2 + 1.2 = 3.2 ms.
    monitor.m_timings[0].last = 0.008;   // half of the frame period: blue, half high
    monitor.m_timings[51].last = 0.002;  // with 52: 3.2 ms, yellow
    monitor.m_timings[52].last = 0.0012;
    clRacePerformanceBar bar;
    bar.SetDrawFlag(true, true);
    // Update takes the values over from the monitor, so it has to come after the entries are set
    // and before the picture.
    bar.Update();
    EXPECT_FLOAT_EQ(bar.GetValue(clRacePerformanceBar::FRAME_BAR), 8.0f);
    EXPECT_NEAR(bar.GetValue(clRacePerformanceBar::MAP_BAR), 3.2f, 1e-4);
    RgbaImage const shot = Picture(bar, "perf_bars_both");
    clRacePerformanceBar::stRect const frame = clRacePerformanceBar::BarRect(clRacePerformanceBar::FRAME_BAR, W, H);
    clRacePerformanceBar::stRect const map = clRacePerformanceBar::BarRect(clRacePerformanceBar::MAP_BAR, W, H);
    EXPECT_FLOAT_EQ(frame.left - map.left, 18.0f);
    float const fx = (frame.left + frame.right) / 2;
    float const mx = (map.left + map.right) / 2;
    // 8 of 16.67 ms fills 48 % of the bar, so the value's edge lies slightly below the middle.
    // Probing three pixels to either side leaves room for that.
    float const half = (frame.top + frame.bottom) / 2;
    EXPECT_TRUE(PixelNear(At(shot, fx, half + 3), Colour(0.2f, 0.2f, 0.6f), 3));
    EXPECT_TRUE(PixelNear(At(shot, fx, half - 3), Colour(0.1f, 0.1f, 0.1f), 3));
    EXPECT_TRUE(PixelNear(At(shot, mx, map.bottom - 3), Colour(0.6f, 0.6f, 0.2f), 3));
}

TEST_F(RacePerformanceBarTest, WithoutDrawFlagsNothingIsDrawnAndNothingTaken) {
    clPerformanceMonitor::getInstance()->m_timings[0].last = 0.016;
    clRacePerformanceBar bar;
    // With both flags off Update leaves the value at 0 although the monitor holds 16 ms. The black
    // pixel, compared without tolerance, shows that not even the background was drawn.
    bar.Update();
    EXPECT_FLOAT_EQ(bar.GetValue(clRacePerformanceBar::FRAME_BAR), 0.0f);
    RgbaImage const shot = Picture(bar, "perf_bar_off");
    clRacePerformanceBar::stRect const r = clRacePerformanceBar::BarRect(clRacePerformanceBar::FRAME_BAR, W, H);
    EXPECT_TRUE(PixelNear(At(shot, r.left + 7, r.bottom - 3), Colour(0, 0, 0), 0));
}

}  // namespace
