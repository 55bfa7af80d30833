#pragma once

#include <cstdint>

// One row of the UV table: a sub-picture of an atlas image, in fractions of the atlas's width
// and height with v growing downwards from the atlas's top edge.
struct stImageUVData {
    std::int32_t imageId;   // the atlas, a row of ImageFileList
    float left;
    float top;
    float right;
    float bottom;
    float width;            // right - left
    float height;           // bottom - top
    float anchorX;          // not read
    float anchorY;          // not read
};
