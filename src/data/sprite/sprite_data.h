#pragma once

#include "data/sprite/stImageFileData.h"

// The image table: an image id is a row number. Rows 0 and 1 draw nothing, rows 2 to 1603 name
// one DDS file each, rows 1604 to 1618 are the player-photo slots (no file).
constexpr int IMAGE_FILE_COUNT = 1619;
constexpr int IMAGE_ID_FIRST_VALID = 1;
constexpr int IMAGE_ID_FIRST_FOTAVI = 1604;
constexpr int IMAGE_ID_LAST_FOTAVI = 1618;

// Not const: the start-up variant switch re-points file names (clImageVariantSwitch).
extern stImageFileData ImageFileList[IMAGE_FILE_COUNT];
