#include "system/UVC/kxUVCCameraUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(kxUVCCameraUtilTrimResize, ShrinkingTwoByTwoToOnePixelGivesTheTruncatedMean) {
    Bytes const src = {10, 0, 255, 11, 0, 255, 12, 0, 0, 14, 1, 0};  // 2 x 2, 3 bytes a pixel
    Bytes dst(3, 0xEE);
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

    kxUVCCameraUtilImageResize(dst.data(), 4, 2, 2, src.data(), 3, 3, 2, false, true);
    EXPECT_EQ(dst[0], 7) << "flip y puts the last row first: 1.5 columns of 7 and 8 average to 7.33";
}

TEST(kxUVCCameraUtilTrimResize, ARectangleOutsideTheSourceIsRefusedAndNothingWritten) {
    Bytes const src(2 * 2 * 3, 9);
    struct stRect {
        int x, y, w, h;
    };
    stRect const rects[] = {{1, 0, 2, 2}, {0, 1, 2, 2}, {-1, 0, 2, 2}, {0, 0, 0, 2}, {0, 0, 2, -1}};
    for (stRect const& r : rects) {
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
    EXPECT_EQ(kxUVCCameraUtilImageTrim(dst.data(), 4, 1, 2, src.data(), 4, 2, 2, 1, 0), 2);
    EXPECT_EQ(dst, (Bytes{4, 5, 6, 50, 10, 11, 12, 70}));

    Bytes rgb(6);
    EXPECT_EQ(kxUVCCameraUtilImageTrim(rgb.data(), 3, 2, 1, src.data(), 4, 2, 2, 0, 1), 1);
    EXPECT_EQ(rgb, (Bytes{7, 8, 9, 10, 11, 12}));

    EXPECT_EQ(kxUVCCameraUtilImageTrim(rgb.data(), 3, 2, 1, src.data(), 4, 2, 2, 1, 1), 0) << "past the right edge";
    EXPECT_EQ(kxUVCCameraUtilImageTrim(rgb.data(), 3, 0, 1, src.data(), 4, 2, 2, 0, 0), 0);
}

}  // namespace
