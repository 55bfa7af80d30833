#pragma once

#include "data/sprite/stImageUVData.h"

// The UV table: animation data names UV row k by the image id -k. Rows 0 and 1 are empty.
constexpr int IMAGE_UV_COUNT = 384;
constexpr int IMAGE_UV_FIRST_VALID = 2;

extern stImageUVData const ImageUVList[IMAGE_UV_COUNT];
