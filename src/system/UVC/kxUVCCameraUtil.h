#pragma once

// Image helpers of the camera module for packed images of 3-byte (colour) or 4-byte (colour and
// alpha) pixels; bpp is the bytes per pixel of each image. A 3-byte source counts as alpha 255.
// Every helper checks its rectangles against the images it is given: the copies and resamples do
// nothing (result 0) when a rectangle does not fit, the drawing helpers leave out what falls
// outside the image.

#include <cstdint>

// Copies the w x h rectangle at (x, y) of the source into a packed w x h destination. h, or 0
// when nothing was copied.
int kxUVCCameraUtilImageTrim(void* dst, int dstBpp, int w, int h, void const* src, int srcBpp,
                             int srcW, int srcH, int x, int y);

// Integer area-average resample of the rectangle (left, top, width, height) of the source into
// the whole destination; flipX and flipY mirror within the rectangle. 1 when done, else 0.
int kxUVCCameraUtilImageTrimResize(void* dst, int dstBpp, int dstW, int dstH, void const* src,
                                   int srcBpp, int srcW, int srcH, int left, int top, int width,
                                   int height, bool flipX, bool flipY);

// The same over the whole source.
int kxUVCCameraUtilImageResize(void* dst, int dstBpp, int dstW, int dstH, void const* src,
                               int srcBpp, int srcW, int srcH, bool flipX, bool flipY);

// Floating-point area-average resamples, of the whole source and of a rectangle of it. A
// destination pixel that lies within one source pixel copies it. 1 when done, else 0.
int kxUVCCameraUtilImageResizeF(void* dst, int dstBpp, int dstW, int dstH, void const* src,
                                int srcBpp, int srcW, int srcH);
int kxUVCCameraUtilImageTrimResizeF(void* dst, int dstBpp, int dstW, int dstH, void const* src,
                                    int srcBpp, int srcW, int srcH, int left, int top, int width,
                                    int height);

// Blends the source (32-bit pixels: red in bits 0 to 7, green 8 to 15, blue 16 to 23, alpha 24
// to 31) onto the destination with its top left at (x, y). A 4-byte destination pixel that was
// written becomes opaque.
void kxUVCCameraUtilImageBlendRGBA(void* dst, int dstBpp, int dstW, int dstH, int x, int y,
                                   std::uint32_t const* src, int srcW, int srcH);

// Fills a frame border: the first and last `rows` rows, and the first and last `columns` pixels
// of the rows between, with colour (a 3-byte pixel takes its bytes 0 to 2).
void kxUVCCameraUtilImageDrawFrameLine(void* image, int bpp, int width, int height, int rows,
                                       int columns, std::uint32_t colour);
