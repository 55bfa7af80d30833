/*
 * Checks the helpers that cut, scale, blend and frame raw pictures of three or four bytes a pixel.
 * The pictures are a few pixels in size, so the expected bytes can be worked out by hand,
 * including the truncation of averages and the alpha byte. Rectangles that do not fit the source
 * must be refused with a return value of 0.
 */
#include "system/UVC/kxUVCCameraUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(kxUVCCameraUtilTrimResize, ShrinkingTwoByTwoToOnePixelGivesTheTruncatedMean) {
    Bytes const src = {10, 0, 255, 11, 0, 255, 12, 0, 0, 14, 1, 0};  // 2 x 2, 3 bytes a pixel
    Bytes dst(3, 0xEE);
    // The destination comes first with its bytes a pixel, width and height, then the source in the
    // same form, then the rectangle as x, y, width and height, and last flip x and flip y.
    EXPECT_EQ(kxUVCCameraUtilImageTrimResize(dst.data(), 3, 1, 1, src.data(), 3, 2, 2, 0, 0, 2, 2, false, false), 1);
    EXPECT_EQ(dst, (Bytes{11, 0, 127}));  // 47 / 4, 1 / 4, 510 / 4
}

TEST(kxUVCCameraUtilTrimResize, WeighsSourcePixelsByTheirOverlap) {
    Bytes const src = {0, 0, 0, 90, 90, 90, 180, 180, 180};  // 3 x 1
    Bytes dst(6);
    kxUVCCameraUtilImageTrimResize(dst.data(), 3, 2, 1, src.data(), 3, 3, 1, 0, 0, 3, 1, false, false);
    // Each destination pixel covers one and a half source pixels: (0 x 2 + 90) / 3, (90 + 180 x 2) / 3.
    EXPECT_EQ(dst, (Bytes{30, 30, 30, 150, 150, 150}));

    kxUVCCameraUtilImageTrimResize(dst.data(), 3, 2, 1, src.data(), 3, 3, 1, 0, 0, 3, 1, true, false);
    EXPECT_EQ(dst, (Bytes{150, 150, 150, 30, 30, 30})) << "flip x mirrors the rectangle";
}

TEST(kxUVCCameraUtilTrimResize, EnlargingCopiesAndAFourByteDestinationGetsOpaqueAlpha) {
    // 3 x 2 source; the rectangle is its right column (1 x 2), scaled to 2 x 2.
    Bytes const src = {1, 1, 1, 2, 2, 2, 3, 4, 5, 7, 7, 7, 8, 8, 8, 6, 7, 8};
    Bytes dst(16);
    kxUVCCameraUtilImageTrimResize(dst.data(), 4, 2, 2, src.data(), 3, 3, 2, 2, 0, 1, 2, false, false);
    EXPECT_EQ(dst, (Bytes{3, 4, 5, 255, 3, 4, 5, 255, 6, 7, 8, 255, 6, 7, 8, 255}));

    // The whole picture is scaled this time. The first output pixel covers column 0 fully and
    // column 1 by half, so it is (7 x 2 + 8) / 3, truncated to 7.
    kxUVCCameraUtilImageResize(dst.data(), 4, 2, 2, src.data(), 3, 3, 2, false, true);
    EXPECT_EQ(dst[0], 7) << "flip y puts the last row first: 1.5 columns of 7 and 8 average to 7.33";
}

TEST(kxUVCCameraUtilTrimResize, ARectangleOutsideTheSourceIsRefusedAndNothingWritten) {
    Bytes const src(2 * 2 * 3, 9);
    struct stRect {
        int x, y, w, h;
    };
    // The first two reach one pixel past the right and bottom edges (1 + 2 > 2), the third starts
    // before the left edge, and the last two have no area.
    stRect const rects[] = {{1, 0, 2, 2}, {0, 1, 2, 2}, {-1, 0, 2, 2}, {0, 0, 0, 2}, {0, 0, 2, -1}};
    for (stRect const& r : rects) {
        // The fill value differs from the source's 9, so a pixel written before the refusal would
        // show.
        Bytes dst(3, 0xEE);
        EXPECT_EQ(kxUVCCameraUtilImageTrimResize(dst.data(), 3, 1, 1, src.data(), 3, 2, 2, r.x, r.y, r.w, r.h,
                                                 false, false),
                  0);
        EXPECT_EQ(dst, (Bytes{0xEE, 0xEE, 0xEE}));
    }
}

TEST(kxUVCCameraUtilTrim, CopiesTheRectangleWithAlphaFromAFourByteSourceOnly) {
    Bytes const src = {1, 2, 3, 40, 4, 5, 6, 50, 7, 8, 9, 60, 10, 11, 12, 70};  // 2 x 2, 4 bytes a pixel
    Bytes dst(8);
    // The destination size is also the size of the rectangle, as nothing is scaled. The result
    // matches the rows copied: 2 here, 1 for the 2 x 1 cut below.
    EXPECT_EQ(kxUVCCameraUtilImageTrim(dst.data(), 4, 1, 2, src.data(), 4, 2, 2, 1, 0), 2);
    EXPECT_EQ(dst, (Bytes{4, 5, 6, 50, 10, 11, 12, 70}));

    Bytes rgb(6);
    // The three-byte destination drops the source's alpha values 60 and 70.
    EXPECT_EQ(kxUVCCameraUtilImageTrim(rgb.data(), 3, 2, 1, src.data(), 4, 2, 2, 0, 1), 1);
    EXPECT_EQ(rgb, (Bytes{7, 8, 9, 10, 11, 12}));

    EXPECT_EQ(kxUVCCameraUtilImageTrim(rgb.data(), 3, 2, 1, src.data(), 4, 2, 2, 1, 1), 0) << "past the right edge";
    EXPECT_EQ(kxUVCCameraUtilImageTrim(rgb.data(), 3, 0, 1, src.data(), 4, 2, 2, 0, 0), 0);
}

TEST(kxUVCCameraUtilResizeF, AveragesByCoveredAreaAndCopiesWhereAPixelLiesInOneSourcePixel) {
    Bytes const src = {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40};  // 4 x 1
    Bytes half(6);
    // Two source pixels fall into one: (10 + 20) / 2 = 15 and (30 + 40) / 2 = 35.
    EXPECT_EQ(kxUVCCameraUtilImageResizeF(half.data(), 3, 2, 1, src.data(), 3, 4, 1), 1);
    EXPECT_EQ(half, (Bytes{15, 15, 15, 35, 35, 35}));

    Bytes quad(16);  // the rectangle is the second source pixel, four times its size, with alpha
    // Returns 1 although two rows are written, so the result of this variant is a success flag,
    // not a row count.
    EXPECT_EQ(kxUVCCameraUtilImageTrimResizeF(quad.data(), 4, 2, 2, src.data(), 3, 4, 1, 1, 0, 1, 1), 1);
    EXPECT_EQ(quad, (Bytes{20, 20, 20, 255, 20, 20, 20, 255, 20, 20, 20, 255, 20, 20, 20, 255}));

    EXPECT_EQ(kxUVCCameraUtilImageTrimResizeF(quad.data(), 4, 2, 2, src.data(), 3, 4, 1, 3, 0, 2, 1), 0)
        << "past the right edge";
}

TEST(kxUVCCameraUtilBlend, MixesByAlphaAndLeavesOutWhatFallsOutsideTheDestination) {
    // 2 x 1 destination with alpha; the source is 3 x 1 and starts at x = 0, so its last pixel
    // falls outside.
    Bytes dst = {200, 0, 0, 7, 200, 200, 200, 7};
    // The lowest byte of a word is red and the highest is alpha. A blended pixel ends with
    // destination alpha 255, while one under alpha 0 keeps its own 7.
    std::uint32_t const src[] = {
        0x80FF0064u,  // alpha 128: red 100, green 0, blue 255
        0x00FFFFFFu,  // alpha 0: nothing
        0xFF0000FFu,  // outside
    };
    kxUVCCameraUtilImageBlendRGBA(dst.data(), 4, 2, 1, 0, 0, src, 3, 1);
    // (200 x 127 + 100 x 128) / 255 = 149; (0 x 127 + 255 x 128) / 255 = 128.
    EXPECT_EQ(dst, (Bytes{149, 0, 128, 255, 200, 200, 200, 7}));

    std::uint32_t const opaque[] = {0xFF030201u};
    // Placed at x = 1, so the pixel blended before must stay as it was; full alpha replaces the
    // colour outright.
    kxUVCCameraUtilImageBlendRGBA(dst.data(), 4, 2, 1, 1, 0, opaque, 1, 1);
    EXPECT_EQ(dst, (Bytes{149, 0, 128, 255, 1, 2, 3, 255}));
}

TEST(kxUVCCameraUtilFrameLine, FillsTheBorderRowsAndColumnsOnly) {
    Bytes image(4 * 4 * 3, 0);
    // The lowest colour byte is stored first, giving 1, 2, 3. The inner 2 x 2 pixels must keep
    // their zeros.
    kxUVCCameraUtilImageDrawFrameLine(image.data(), 3, 4, 4, 1, 1, 0x00030201u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool const border = x == 0 || y == 0 || x == 3 || y == 3;
            std::size_t const at = static_cast<std::size_t>(y * 4 + x) * 3;
            EXPECT_EQ(Bytes(image.begin() + at, image.begin() + at + 3), border ? (Bytes{1, 2, 3}) : (Bytes{0, 0, 0}))
                << x << ", " << y;
        }
    }
}

}  // namespace
