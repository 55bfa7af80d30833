/*
 * Copies, resamples, blends and draws borders on packed pixel images held in plain memory. The
 * copy and the resamples first check pixel sizes and rectangles, then walk the destination pixel
 * by pixel, and every access goes through one address calculation that assumes rows without
 * padding. The two whole-image resamples forward to their rectangle versions with the rectangle
 * (0, 0, srcW, srcH). The integer resample weighs source pixels exactly, while the floating-point
 * one works in source coordinates and has to guard against rounding. Nothing is kept between
 * calls.
 */
#include "system/UVC/kxUVCCameraUtil.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// The loops touch bytes 0 to 2 of a pixel unconditionally and byte 3 when bpp is 4, so any other
// size would read or write across pixel borders.
bool ValidBpp(int bpp) {
    return bpp == 3 || bpp == 4;
}

// Whether the rectangle (x, y, w, h), w and h above 0, lies inside an image of imageW x imageH.
bool Inside(int x, int y, int w, int h, int imageW, int imageH) {
    // The size is subtracted from the image instead of added to x, because x + w could overflow
    // for a large x. With an image 640 wide and w 100, x may run from 0 to 540.
    return w > 0 && h > 0 && x >= 0 && y >= 0 && x <= imageW - w && y <= imageH - h;
}

// The widening to size_t comes before the multiplication, so large images do not overflow int.
// With width 640 and bpp 3, pixel (2, 1) has index 642 and starts at byte 1926. The coordinates
// are not checked here; callers keep them inside the image.
std::uint8_t const* PixelAt(void const* image, int bpp, int width, int x, int y) {
    std::size_t const index = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    return static_cast<std::uint8_t const*>(image) + index * static_cast<std::size_t>(bpp);
}

// Casting const away is allowed because the caller handed in a writable pointer; the const version
// just does the arithmetic.
std::uint8_t* PixelAt(void* image, int bpp, int width, int x, int y) {
    return const_cast<std::uint8_t*>(PixelAt(static_cast<void const*>(image), bpp, width, x, y));
}

// The overlap of [a0, a1) and [b0, b1) on one axis of the fine grid.
std::uint64_t Overlap(std::uint64_t a0, std::uint64_t a1, std::uint64_t b0, std::uint64_t b1) {
    std::uint64_t const lo = std::max(a0, b0);
    std::uint64_t const hi = std::min(a1, b1);
    // The values are unsigned, so the comparison has to come before the subtraction: disjoint
    // ranges would otherwise wrap to a huge weight. [3, 6) and [4, 8) overlap by 2; ranges that
    // merely touch give 0.
    return hi > lo ? hi - lo : 0;
}

}  // namespace

int kxUVCCameraUtilImageTrim(void* dst, int dstBpp, int w, int h, void const* src, int srcBpp,
                             int srcW, int srcH, int x, int y) {
    if (dst == nullptr || src == nullptr || !ValidBpp(dstBpp) || !ValidBpp(srcBpp) ||
        !Inside(x, y, w, h, srcW, srcH)) {
        return 0;
    }
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            // The source steps by its full width srcW and the destination by w, which packs the
            // rectangle without gaps.
            std::uint8_t const* const in = PixelAt(src, srcBpp, srcW, x + col, y + row);
            std::uint8_t* const out = PixelAt(dst, dstBpp, w, col, row);
            std::copy(in, in + 3, out);
            if (dstBpp == 4) {
                out[3] = srcBpp == 4 ? in[3] : 255;
            }
        }
    }
    // Inside has refused h of 0 or below, so a successful copy cannot be mistaken for the failure
    // result 0.
    return h;
}

// Scales both images onto a common integer grid on which pixel edges fall on whole units, so no
// rounding enters the weights. Shrinking 3 columns to 2 makes a destination pixel 3 units wide and
// a source pixel 2: destination column 0 covers [0, 3) and takes 2 units of source column 0 and 1
// unit of column 1.
int kxUVCCameraUtilImageTrimResize(void* dst, int dstBpp, int dstW, int dstH, void const* src,
                                   int srcBpp, int srcW, int srcH, int left, int top, int width,
                                   int height, bool flipX, bool flipY) {
    if (dst == nullptr || src == nullptr || !ValidBpp(dstBpp) || !ValidBpp(srcBpp) || dstW <= 0 ||
        dstH <= 0 || !Inside(left, top, width, height, srcW, srcH)) {
        return 0;
    }
    // The fine grid: a destination pixel is width x height units, a source pixel dstW x dstH.
    std::uint64_t const W = static_cast<std::uint64_t>(width);
    std::uint64_t const H = static_cast<std::uint64_t>(height);
    std::uint64_t const DW = static_cast<std::uint64_t>(dstW);
    std::uint64_t const DH = static_cast<std::uint64_t>(dstH);
    // The weights of one destination pixel add up to exactly this value, so the quotient further
    // down cannot exceed 255 and needs no clamp. The division drops the fraction.
    std::uint64_t const area = W * H;
    for (int i = 0; i < dstH; ++i) {
        std::uint64_t const y0 = static_cast<std::uint64_t>(i) * H;
        std::uint64_t const y1 = y0 + H;
        int const rowFirst = static_cast<int>(y0 / DH);
        // y1 is exclusive, hence the minus 1. Without it the last destination row would reach
        // index height, one row past the rectangle.
        int const rowLast = static_cast<int>((y1 - 1) / DH);
        for (int j = 0; j < dstW; ++j) {
            std::uint64_t const x0 = static_cast<std::uint64_t>(j) * W;
            std::uint64_t const x1 = x0 + W;
            int const colFirst = static_cast<int>(x0 / DW);
            int const colLast = static_cast<int>((x1 - 1) / DW);
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int r = rowFirst; r <= rowLast; ++r) {
                std::uint64_t const dy = Overlap(y0, y1, static_cast<std::uint64_t>(r) * DH,
                                                 static_cast<std::uint64_t>(r + 1) * DH);
                // Just the row that is read gets mirrored; the weight still belongs to r. With
                // height 4 and flipY, r 0 reads row 3 of the rectangle.
                int const srcRow = top + (flipY ? height - 1 - r : r);
                for (int c = colFirst; c <= colLast; ++c) {
                    std::uint64_t const weight =
                        dy * Overlap(x0, x1, static_cast<std::uint64_t>(c) * DW,
                                     static_cast<std::uint64_t>(c + 1) * DW);
                    int const srcCol = left + (flipX ? width - 1 - c : c);
                    std::uint8_t const* const in = PixelAt(src, srcBpp, srcW, srcCol, srcRow);
                    sum[0] += in[0] * weight;
                    sum[1] += in[1] * weight;
                    sum[2] += in[2] * weight;
                    sum[3] += (srcBpp == 4 ? in[3] : 255u) * weight;
                }
            }
            std::uint8_t* const out = PixelAt(dst, dstBpp, dstW, j, i);
            for (int k = 0; k < dstBpp; ++k) {
                out[k] = static_cast<std::uint8_t>(sum[k] / area);
            }
        }
    }
    return 1;
}

int kxUVCCameraUtilImageResize(void* dst, int dstBpp, int dstW, int dstH, void const* src,
                               int srcBpp, int srcW, int srcH, bool flipX, bool flipY) {
    return kxUVCCameraUtilImageTrimResize(dst, dstBpp, dstW, dstH, src, srcBpp, srcW, srcH, 0, 0,
                                          srcW, srcH, flipX, flipY);
}

// Each destination pixel is projected back into source coordinates, and the source pixels under it
// are averaged by covered area.
int kxUVCCameraUtilImageTrimResizeF(void* dst, int dstBpp, int dstW, int dstH, void const* src,
                                    int srcBpp, int srcW, int srcH, int left, int top, int width,
                                    int height) {
    if (dst == nullptr || src == nullptr || !ValidBpp(dstBpp) || !ValidBpp(srcBpp) || dstW <= 0 ||
        dstH <= 0 || !Inside(left, top, width, height, srcW, srcH)) {
        return 0;
    }
    float const stepX = static_cast<float>(width) / static_cast<float>(dstW);
    float const stepY = static_cast<float>(height) / static_cast<float>(dstH);
    // The inverse of the source area under one destination pixel. Halving 640 x 480 to 320 x 240
    // gives steps of 2, an area of 4 and a scale of 0.25.
    float const scale = static_cast<float>(dstW) * static_cast<float>(dstH) /
                        (static_cast<float>(width) * static_cast<float>(height));
    int const lastCol = left + width - 1;
    int const lastRow = top + height - 1;
    for (int i = 0; i < dstH; ++i) {
        float const y0 = static_cast<float>(top) + static_cast<float>(i) * stepY;
        float const y1 = static_cast<float>(top) + static_cast<float>(i + 1) * stepY;
        // Rounding in the float product can put an edge slightly beyond the rectangle, so the
        // indices are clamped to it.
        int const r0 = std::clamp(static_cast<int>(std::floor(y0)), top, lastRow);
        // The last row touched by an exclusive end: y0 1.5 and y1 3.0 give rows 1 to 2. The lower
        // clamp to r0 guarantees at least one row.
        int const r1 = std::clamp(static_cast<int>(std::ceil(y1)) - 1, r0, lastRow);
        for (int j = 0; j < dstW; ++j) {
            float const x0 = static_cast<float>(left) + static_cast<float>(j) * stepX;
            float const x1 = static_cast<float>(left) + static_cast<float>(j + 1) * stepX;
            int const c0 = std::clamp(static_cast<int>(std::floor(x0)), left, lastCol);
            int const c1 = std::clamp(static_cast<int>(std::ceil(x1)) - 1, c0, lastCol);
            std::uint8_t* const out = PixelAt(dst, dstBpp, dstW, j, i);
            // Usual when enlarging. Copying keeps the exact bytes, whereas weighing and scaling
            // could land just under a whole number and lose 1 to truncation.
            if (c0 == c1 && r0 == r1) {
                std::uint8_t const* const in = PixelAt(src, srcBpp, srcW, c0, r0);
                std::copy(in, in + 3, out);
                if (dstBpp == 4) {
                    out[3] = srcBpp == 4 ? in[3] : 255;
                }
                continue;
            }
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int r = r0; r <= r1; ++r) {
                float const dy = std::min(y1, static_cast<float>(r + 1)) - std::max(y0, static_cast<float>(r));
                for (int c = c0; c <= c1; ++c) {
                    float const dx = std::min(x1, static_cast<float>(c + 1)) - std::max(x0, static_cast<float>(c));
                    float const weight = dx * dy;
                    std::uint8_t const* const in = PixelAt(src, srcBpp, srcW, c, r);
                    for (int k = 0; k < 3; ++k) {
                        sum[k] += static_cast<float>(in[k]) * weight;
                    }
                    sum[3] += static_cast<float>(srcBpp == 4 ? in[3] : 255) * weight;
                }
            }
            for (int k = 0; k < 3; ++k) {
                // Rounding can carry the average slightly out of range, and converting an
                // out-of-range float to a byte is undefined.
                out[k] = static_cast<std::uint8_t>(std::clamp(sum[k] * scale, 0.0f, 255.0f));
            }
            if (dstBpp == 4) {
                // A 3-byte source gets 255 directly, so truncation cannot turn it into 254.
                out[3] = srcBpp == 4 ? static_cast<std::uint8_t>(std::clamp(sum[3] * scale, 0.0f, 255.0f)) : 255;
            }
        }
    }
    return 1;
}

int kxUVCCameraUtilImageResizeF(void* dst, int dstBpp, int dstW, int dstH, void const* src,
                                int srcBpp, int srcW, int srcH) {
    return kxUVCCameraUtilImageTrimResizeF(dst, dstBpp, dstW, dstH, src, srcBpp, srcW, srcH, 0, 0, srcW,
                                           srcH);
}

void kxUVCCameraUtilImageBlendRGBA(void* dst, int dstBpp, int dstW, int dstH, int x, int y,
                                   std::uint32_t const* src, int srcW, int srcH) {
    if (dst == nullptr || src == nullptr || !ValidBpp(dstBpp) || srcW <= 0 || srcH <= 0) {
        return;
    }
    for (int row = 0; row < srcH; ++row) {
        int const dy = y + row;
        for (int col = 0; col < srcW; ++col) {
            int const dx = x + col;
            // Clipping is done per pixel, so the source may hang over any edge or lie wholly
            // outside.
            if (dx < 0 || dy < 0 || dx >= dstW || dy >= dstH) {
                continue;  // outside the destination
            }
            std::uint32_t const p = src[static_cast<std::size_t>(row) * static_cast<std::size_t>(srcW) + static_cast<std::size_t>(col)];
            std::uint32_t const a = p >> 24;
            // A fully transparent pixel leaves the destination as it was, its alpha byte included.
            if (a == 0) {
                continue;
            }
            std::uint8_t* const out = PixelAt(dst, dstBpp, dstW, dx, dy);
            for (int k = 0; k < 3; ++k) {
                std::uint32_t const s = (p >> (8 * k)) & 0xFFu;
                // Blending 200 at alpha 128 over 100 gives (100 * 127 + 200 * 128) / 255 = 150,
                // rounded down.
                out[k] = static_cast<std::uint8_t>(a == 255 ? s : (out[k] * (255 - a) + s * a) / 255);
            }
            if (dstBpp == 4) {
                out[3] = 255;
            }
        }
    }
}

void kxUVCCameraUtilImageDrawFrameLine(void* image, int bpp, int width, int height, int rows,
                                       int columns, std::uint32_t colour) {
    if (image == nullptr || !ValidBpp(bpp) || width <= 0 || height <= 0) {
        return;
    }
    // Negative counts become 0 and draw nothing on that side; counts beyond the image fill it
    // completely.
    rows = std::clamp(rows, 0, height);
    columns = std::clamp(columns, 0, width);
    // Lowest byte first, the same channel order as the 32-bit pixels of the blend.
    std::uint8_t const bytes[4] = {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                   static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 24)};
    auto const put = [&](int x, int y) {
        std::uint8_t* const out = PixelAt(image, bpp, width, x, y);
        std::copy(bytes, bytes + bpp, out);
    };
    for (int y = 0; y < height; ++y) {
        // A border row is filled across its full width; other rows get just their side columns.
        // With height 4 and rows 1 these are rows 0 and 3.
        bool const border = y < rows || y >= height - rows;
        for (int x = 0; x < width; ++x) {
            if (border || x < columns || x >= width - columns) {
                put(x, y);
            }
        }
    }
}
