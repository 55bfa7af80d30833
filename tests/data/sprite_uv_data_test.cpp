/*
 * Checks ImageUVList, which cuts atlas images into rectangles given as fractions of the atlas
 * size. Each row's imageId is an index into ImageFileList, so the two tables have to agree: a
 * shift in the image ids would break the block test here. The tests go from the block layout
 * through a few known rectangles to rules for the rectangles of all atlases. Float values are
 * compared exactly, which works because the edges are multiples of 1/256.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "data/sprite/sprite_data.h"
#include "data/sprite/sprite_uv_data.h"

namespace {

// Scaling by 256 is exact in binary floating point, so no tolerance is needed: 4/1024 gives 1 and
// passes, 2/1024 gives 0.5 and fails.
bool OnGrid(float fraction) {
    float const steps = fraction * 256.0f;
    return std::floor(steps) == steps;
}

float Pixels(float fraction, float extent) { return fraction * extent; }

// Strict comparisons let neighbours share an edge: row 2 ends at pixel 124, where row 3 begins.
bool Overlap(stImageUVData const& a, stImageUVData const& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

TEST(ImageUVList, HasTwoEmptyRowsThenTwelveAtlasBlocks) {
    EXPECT_EQ(IMAGE_UV_COUNT, 384);
    EXPECT_EQ(static_cast<int>(std::size(ImageUVList)), 384);

    for (int row : {0, 1}) {
        stImageUVData const& uv = ImageUVList[row];
        EXPECT_EQ(uv.imageId, 0);
        EXPECT_EQ(uv.left, 0.0f);
        EXPECT_EQ(uv.top, 0.0f);
        EXPECT_EQ(uv.right, 1.0f);
        EXPECT_EQ(uv.bottom, 1.0f);
        EXPECT_EQ(uv.anchorX, 0.0f);
        EXPECT_EQ(uv.anchorY, 0.0f);
    }

    struct Block {
        int first;
        int last;
        int atlas;
        char const* path;
    };
    Block const blocks[] = {
        {2, 106, 63, "data/sprite/us/resource/cp_pack_01.dds"},
        {107, 124, 64, "data/sprite/us/resource/cp_pack_02.dds"},
        {125, 199, 65, "data/sprite/us-rudir_are/resource/cp_pack_03.dds"},
        {200, 299, 66, "data/sprite/us/resource/cp_pack_04.dds"},
        {300, 314, 67, "data/sprite/us/resource/cp_pack_05.dds"},
        {315, 328, 68, "data/sprite/us/resource/cp_pack_06.dds"},
        {329, 342, 187, "data/sprite/us/resource/cp_pack_start.dds"},
        {343, 350, 784, "data/sprite/us/resource/cp_pack_start_chicago.dds"},
        {351, 357, 727, "data/sprite/us/resource/cp_pack_start_london.dds"},
        {358, 367, 381, "data/sprite/us/resource/cp_pack_start_NY.dds"},
        {368, 377, 382, "data/sprite/us/resource/cp_pack_start_SF.dds"},
        {378, 383, 199, "data/sprite/us/resource/sel_car_light.dds"},
    };
    // Carries the row where the next block must start, so a gap or an overlap between blocks
    // fails: the first ends at 106, the second has to begin at 107, and the last has to end the
    // table.
    int next = 2;
    for (Block const& block : blocks) {
        EXPECT_EQ(block.first, next);
        EXPECT_STREQ(ImageFileList[block.atlas].fileName, block.path);
        EXPECT_EQ(ImageFileList[block.atlas].alpha, 1) << block.atlas;
        for (int row = block.first; row <= block.last; ++row) {
            EXPECT_EQ(ImageUVList[row].imageId, block.atlas) << row;
        }
        next = block.last + 1;
    }
    EXPECT_EQ(next, IMAGE_UV_COUNT);
}

TEST(ImageUVList, TellingRectanglesSitWhereTheAtlasesPutThem) {
    stImageUVData const& first = ImageUVList[2];
    EXPECT_EQ(first.left, 4.0f / 1024.0f);
    EXPECT_EQ(first.top, 4.0f / 1024.0f);
    EXPECT_EQ(first.right, 124.0f / 1024.0f);
    EXPECT_EQ(first.bottom, 68.0f / 1024.0f);
    EXPECT_EQ(first.width, 120.0f / 1024.0f);
    EXPECT_EQ(first.height, 64.0f / 1024.0f);

    for (int row = 3; row <= 5; ++row) {
        stImageUVData const& uv = ImageUVList[row];
        // Left edges come out at 124, 244 and 364 pixels.
        EXPECT_EQ(Pixels(uv.left, 1024), 4.0f + 120.0f * static_cast<float>(row - 2)) << row;
        EXPECT_EQ(Pixels(uv.top, 1024), 4.0f) << row;
        EXPECT_EQ(Pixels(uv.width, 1024), 120.0f) << row;
        EXPECT_EQ(Pixels(uv.height, 1024), 64.0f) << row;
    }

    // This atlas is 512 wide and 1024 high, so x and y are scaled differently.
    stImageUVData const& second = ImageUVList[107];
    EXPECT_EQ(Pixels(second.left, 512), 4.0f);
    EXPECT_EQ(Pixels(second.top, 1024), 4.0f);
    EXPECT_EQ(Pixels(second.right, 512), 164.0f);
    EXPECT_EQ(Pixels(second.bottom, 1024), 164.0f);
}

TEST(ImageUVList, EveryRectangleLiesInsideItsAtlasOnA256thGridWithoutOverlap) {
    for (int row = IMAGE_UV_FIRST_VALID; row < IMAGE_UV_COUNT; ++row) {
        stImageUVData const& uv = ImageUVList[row];
        EXPECT_GE(uv.left, 0.0f) << row;
        EXPECT_GE(uv.top, 0.0f) << row;
        EXPECT_LT(uv.left, uv.right) << row;
        EXPECT_LT(uv.top, uv.bottom) << row;
        EXPECT_LE(uv.right, 1.0f) << row;
        EXPECT_LE(uv.bottom, 1.0f) << row;
        EXPECT_EQ(uv.width, uv.right - uv.left) << row;
        EXPECT_EQ(uv.height, uv.bottom - uv.top) << row;
        EXPECT_TRUE(OnGrid(uv.left) && OnGrid(uv.top) && OnGrid(uv.right) && OnGrid(uv.bottom)) << row;
        // The anchor is the middle, where the blank rows have 0.
        EXPECT_EQ(uv.anchorX, 0.5f) << row;
        EXPECT_EQ(uv.anchorY, 0.5f) << row;
        // Looks at earlier rows only, so each pair is tested once; rectangles of different atlases
        // may cover the same coordinates.
        for (int other = IMAGE_UV_FIRST_VALID; other < row; ++other) {
            if (ImageUVList[other].imageId == uv.imageId) {
                EXPECT_FALSE(Overlap(ImageUVList[other], uv)) << other << " and " << row;
            }
        }
    }
}
