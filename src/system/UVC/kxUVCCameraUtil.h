#pragma once

// Image helpers of the camera module for packed images of 3-byte (colour) or 4-byte (colour and
// alpha) pixels; bpp is the bytes per pixel of each image. A 3-byte source counts as alpha 255.
// Every helper checks its rectangles against the images it is given and does nothing (result 0)
// when they do not fit.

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
