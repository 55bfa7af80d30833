#include "system/UVC/kxUVCCameraUtil.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

bool ValidBpp(int bpp) {
    return bpp == 3 || bpp == 4;
}

// Whether the rectangle (x, y, w, h), w and h above 0, lies inside an image of imageW x imageH.
bool Inside(int x, int y, int w, int h, int imageW, int imageH) {
    return w > 0 && h > 0 && x >= 0 && y >= 0 && x <= imageW - w && y <= imageH - h;
}

std::uint8_t const* PixelAt(void const* image, int bpp, int width, int x, int y) {
    std::size_t const index = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    return static_cast<std::uint8_t const*>(image) + index * static_cast<std::size_t>(bpp);
}

std::uint8_t* PixelAt(void* image, int bpp, int width, int x, int y) {
    return const_cast<std::uint8_t*>(PixelAt(static_cast<void const*>(image), bpp, width, x, y));
}

// The overlap of [a0, a1) and [b0, b1) on one axis of the fine grid.
std::uint64_t Overlap(std::uint64_t a0, std::uint64_t a1, std::uint64_t b0, std::uint64_t b1) {
    std::uint64_t const lo = std::max(a0, b0);
    std::uint64_t const hi = std::min(a1, b1);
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
            std::uint8_t const* const in = PixelAt(src, srcBpp, srcW, x + col, y + row);
            std::uint8_t* const out = PixelAt(dst, dstBpp, w, col, row);
            std::copy(in, in + 3, out);
            if (dstBpp == 4) {
                out[3] = srcBpp == 4 ? in[3] : 255;
            }
        }
    }
    return h;
}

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
    std::uint64_t const area = W * H;
    for (int i = 0; i < dstH; ++i) {
        std::uint64_t const y0 = static_cast<std::uint64_t>(i) * H;
        std::uint64_t const y1 = y0 + H;
        int const rowFirst = static_cast<int>(y0 / DH);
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
