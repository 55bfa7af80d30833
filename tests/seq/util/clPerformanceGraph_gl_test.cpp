// The frame-time chart drawn under Xvfb at the game's 1360 x 768: its axes, the 55 frames-per-second
// mark, a segment tick, and the total's line in its colour, read back as pixels.
#include "seq/util/clPerformanceGraph.h"

#include "common/ScreenSize.h"

#include "support/GLTestWindow.h"
#include "support/SpriteTestImages.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int W = 1360;
constexpr int H = 768;

// Puts the global screen size at the chart's 1360 x 768 for each test and gives the old size back
// afterwards, so that other tests in the process are not affected.
class PerformanceGraphPicture : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The old size must be saved before the next lines overwrite it.
        m_screen[0] = SCREEN_W;
        m_screen[1] = SCREEN_H;
        SCREEN_W = W;
        SCREEN_H = H;
        EnsureSpriteShaders();
        m_images = std::make_unique<SpriteTestImages>();
    }
    void TearDown() override {
        // The images go first, while the base class has not yet torn down its GL side.
        m_images.reset();
        SCREEN_W = m_screen[0];
        SCREEN_H = m_screen[1];
        GLTest::TearDown();
    }
    // Whether a one-pixel line of the colour passes within a pixel of (x, y): a line on a pixel
    // boundary may land on either side.
    static bool LineAt(RgbaImage const& shot, float x, float y, stRGBA colour) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // The chart counts y downwards and the pixels read back count rows from the
                // bottom, so y = 400 is looked up in row 768 - 1 - 400 = 367.
                stRGBA const p = shot.at(static_cast<int>(x) + dx, H - 1 - static_cast<int>(y) + dy);
                if (std::abs(p.r - colour.r) <= 2 && std::abs(p.g - colour.g) <= 2 && std::abs(p.b - colour.b) <= 2) {
                    return true;
                }
            }
        }
        return false;
    }

    std::unique_ptr<SpriteTestImages> m_images;
    int m_screen[2] = {0, 0};
};

TEST_F(PerformanceGraphPicture, AxesMarksTicksAndTheTotalsLineStandWhereTheScaleSays) {
    // Four records with the keys 1, 1, 2, 2 make two segments, the second starting at index 2.
    clPerformanceGraph::Records records(4);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].total = 10.0f;  // a level line
        records[i].key = i < 2 ? 1 : 2;
    }
    clTestFrameBuffer buffer(W, H);
    ASSERT_TRUE(buffer.ok());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    clPerformanceGraph graph;
    graph.Begin();
    graph.DrawFrame(records);
    graph.DrawTotal(records, clVector4f(1.0f, 0.0f, 1.0f, 1.0f));
    graph.End();
    RgbaImage const shot = buffer.Read();
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) shot.SavePPM(std::string(dir) + "/performance_graph.ppm");
    stRGBA const white{255, 255, 255, 255};
    stRGBA const cyan{0, 255, 255, 255};
    stRGBA const magenta{255, 0, 255, 255};
    EXPECT_TRUE(LineAt(shot, clPerformanceGraph::LEFT, 400, white)) << "the time axis";
    EXPECT_TRUE(LineAt(shot, 700, clPerformanceGraph::BOTTOM, white)) << "the record axis";
    EXPECT_TRUE(LineAt(shot, 700, clPerformanceGraph::MARK_55_Y, cyan)) << "the 55 fps mark";
    // Record 2 of 4 is the first with the new key, so the tick is expected at its x, below the
    // record axis.
    float const tick = clPerformanceGraph::RecordX(2, 4);
    EXPECT_TRUE(LineAt(shot, tick, clPerformanceGraph::BOTTOM + 25, white)) << "the second segment's tick";
    // No white 20 pixels to the right shows that the tick is a mark of its own and not part of a
    // longer horizontal line.
    EXPECT_FALSE(LineAt(shot, tick + 20, clPerformanceGraph::BOTTOM + 25, white));
    EXPECT_TRUE(LineAt(shot, 300, clPerformanceGraph::ValueY(10.0f), magenta)) << "the total at 10 ms";
    // LineAt searches one pixel to each side, so 4 pixels away it cannot find the same thin line
    // again.
    EXPECT_FALSE(LineAt(shot, 300, clPerformanceGraph::ValueY(10.0f) - 4, magenta));
    // Index 3 is the last of the four records, and 20 pixels beyond it the level line must have
    // stopped.
    EXPECT_FALSE(LineAt(shot, clPerformanceGraph::RecordX(3, 4) + 20, clPerformanceGraph::ValueY(10.0f), magenta))
        << "the line ends at the last record";
}

}  // namespace
