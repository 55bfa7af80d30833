// The image table's placeholder pictures are written strip by strip; the file must be the one that
// writing the whole picture gives.
#include "datagen/SpritePicture.h"

#include <gtest/gtest.h>

namespace {

TEST(SpritePicture, StripByStripEncodingEqualsEncodingTheWholePicture) {
    struct stCase {
        int width;
        int height;
        bool alpha;
        char const* name;
    };
    stCase const cases[] = {
        {4, 4, false, "data/sprite/us/resource/dot.dds"},             // one block: frame and label clipped
        {64, 64, false, "data/sprite/us/resource/black_mask.dds"},
        {120, 160, true, "data/sprite/us/resource/a_long_name_that_wraps.dds"},
        {1024, 8, true, "data/sprite/us/resource/thin.dds"},           // the label reaches the bottom frame
        {1360, 768, true, "data/sprite/us/resource/Cross.dds"},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        nsToolkit::stImage const whole = nsDataGen::SpritePicture(7, c.name, c.width, c.height, c.alpha);
        ASSERT_EQ(whole.width, c.width);
        ASSERT_EQ(whole.height, c.height);
        std::string const expected = nsToolkit::WriteDDS(
            c.alpha ? nsToolkit::enDDSFormat::DXT5 : nsToolkit::enDDSFormat::DXT1, whole, false);
        EXPECT_TRUE(nsDataGen::SpritePlaceholder(7, c.name, c.width, c.height, c.alpha) == expected);
    }
}

TEST(SpritePicture, TheLabelGrowsWithThePictureUpToEightPixelsAGlyphPixel) {
    EXPECT_EQ(nsDataGen::SpriteLabelScale(64, 64, 10, 2), 1);
    EXPECT_EQ(nsDataGen::SpriteLabelScale(1360, 768, 5, 2), 8);
    EXPECT_EQ(nsDataGen::SpriteLabelScale(1024, 64, 7, 2), 2);  // held by the height
    EXPECT_EQ(nsDataGen::SpriteLabelScale(4, 4, 20, 2), 1);
}

}  // namespace
