/*
 * Checks how ApplyFrameBufferSizes carries the four screen-size globals into the frame buffer
 * table. A test sets the globals, makes the call and reads the rows back through Row, comparing
 * them with literal sizes or with the rows SetUp saved. The fixture restores both globals and
 * table, so the tests can run in any order.
 */
#include "main/FrameBufferParams.h"

#include "graphics/clFrameBufferObjectManager.h"
#include "common/ScreenSize.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The table and the screen sizes are the process's own: each test puts back what it changed.
class FrameBufferSizesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown reads these back by index, so the order here and there must stay the same.
        m_sizes = {SCREEN_W, SCREEN_H, SCREEN_RENDER_W, SCREEN_RENDER_H};
        for (int id = 0; id < FBO_COUNT; ++id) {
            // Copied by value, so m_rows keeps the old row while the test changes the table.
            m_rows[id] = *GetFramBufferObjectParam(static_cast<emFrameBufferID>(id));
        }
    }
    void TearDown() override {
        SCREEN_W = m_sizes[0];
        SCREEN_H = m_sizes[1];
        SCREEN_RENDER_W = m_sizes[2];
        SCREEN_RENDER_H = m_sizes[3];
        for (int id = 0; id < FBO_COUNT; ++id) {
            SetFramBufferObjectParam(static_cast<emFrameBufferID>(id), m_rows[id]);
        }
    }
    static stFrameBufferObjectParam const& Row(emFrameBufferID id) { return *GetFramBufferObjectParam(id); }

    std::array<int, 4> m_sizes{};
    stFrameBufferObjectParam m_rows[FBO_COUNT]{};
};

TEST_F(FrameBufferSizesTest, TheConfiguredSizesReachTheirRowsAndTheOthersKeepTheirOwn) {
    SCREEN_W = 1360;
    SCREEN_H = 768;
    SCREEN_RENDER_W = 1021;
    SCREEN_RENDER_H = 575;
    ASSERT_TRUE(ApplyFrameBufferSizes(true));
    for (emFrameBufferID id : {FBO_SEQUENCE, FBO_MENU_CAR, FBO_MENU_GAUSS, FBO_MENU_CAR_BACK}) {
        EXPECT_EQ(Row(id).width, 1360) << id;
        EXPECT_EQ(Row(id).height, 768) << id;
        EXPECT_FALSE(Row(id).stencil) << id;
    }
    EXPECT_EQ(Row(FBO_MENU_GAUSS_HALF).width, 680);
    EXPECT_EQ(Row(FBO_MENU_GAUSS_HALF).height, 384);
    EXPECT_EQ(Row(FBO_SCENE).width, 1021);
    EXPECT_EQ(Row(FBO_SCENE).height, 575);
    // The scene and post rows share a size, but only the scene row is expected to carry the
    // stencil.
    EXPECT_TRUE(Row(FBO_SCENE).stencil);
    EXPECT_EQ(Row(FBO_POST).width, 1021);
    EXPECT_FALSE(Row(FBO_POST).stencil);
    // The nitro blur works at half the render size; the fixed buffers keep theirs.
    EXPECT_EQ(Row(FBO_BLUR).width, 510);
    // Halves round down: 1021 / 2 gives 510 and 575 / 2 gives 287.
    EXPECT_EQ(Row(FBO_BLUR).height, 287);
    EXPECT_TRUE(Row(FBO_BLUR).doubleBuffered);
    EXPECT_EQ(Row(FBO_REDUCTION_SMALL).width, 280);
    EXPECT_EQ(Row(FBO_BLOOM_WORK).height, 64);
    // Only the sizes and the stencil switch change.
    EXPECT_EQ(Row(FBO_SEQUENCE).minFilter, static_cast<GLenum>(GL_NEAREST));
    EXPECT_TRUE(Row(FBO_SCENE).doubleBuffered);
}

TEST_F(FrameBufferSizesTest, ARowWithAZeroSizeIsLeftAlone) {
    SCREEN_W = 1;  // half of it is 0
    SCREEN_H = 600;
    ApplyFrameBufferSizes(false);
    EXPECT_EQ(Row(FBO_SEQUENCE).width, 1);
    // The height alone would halve to 300, yet the zero width keeps the whole row at its saved
    // values.
    EXPECT_EQ(Row(FBO_MENU_GAUSS_HALF).width, m_rows[FBO_MENU_GAUSS_HALF].width);
    EXPECT_EQ(Row(FBO_MENU_GAUSS_HALF).height, m_rows[FBO_MENU_GAUSS_HALF].height);
}

}  // namespace
