// The one-call debug texts enter their glyphs into the sequence layer's sprite manager.
#include "debug/PelnorText.h"

#include "support/SpriteLayerTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Draws short texts through the one-call functions, closes the layer with end() and reads back the
// sprite packets. Each glyph gives one packet, so packet counts stand for text lengths, and a
// packet's colour, image and first vertex show how the call's arguments were applied.
class DebugText : public SpriteLayerTest {};

TEST_F(DebugText, TheColourWordIsRedGreenBlueAlphaInEightBitsEach) {
    // The word splits into FF, 00, 00 and 80 from the top byte down: full red, no green or blue,
    // and alpha 128 of 255.
    nsPelnor::DrawPrintEx({10, 20}, "AB", static_cast<int>(0xFF000080u), DATRUMS_LEFT_TOP, FONT_16);
    layer()->end();
    auto const packets = layer()->getPackets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_FLOAT_EQ(packets[0].modulate[0], 1.0f);
    EXPECT_FLOAT_EQ(packets[0].modulate[1], 0.0f);
    EXPECT_FLOAT_EQ(packets[0].modulate[2], 0.0f);
    EXPECT_FLOAT_EQ(packets[0].modulate[3], 128.0f / 255.0f);
    EXPECT_EQ(packets[0].image, 44);
    EXPECT_EQ(packets[0].vertex[0].x, 10.0f - 2.0f);
}

TEST_F(DebugText, DrawPrintIsWhiteAndMiddleLeft) {
    nsPelnor::DrawPrint({10, 20}, "A", FONT_16);
    layer()->end();
    auto const packets = layer()->getPackets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_FLOAT_EQ(packets[0].modulate[3], 1.0f);
    EXPECT_EQ(packets[0].vertex[0].y, 20.0f - 8.0f - 2.0f);  // half the 16-pixel line above
}

TEST_F(DebugText, ShowNumFormatsInFont20AndCutsALongTextAtSixtyThreeCharacters) {
    // The arguments 7 and 5 format as "7:05", hence four packets.
    nsPelnor::showNum(static_cast<int>(0xFFFFFFFFu), {0, 0}, DATRUMS_LEFT_TOP, "%d:%02d", 7, 5);
    layer()->end();
    auto const packets = layer()->getPackets();
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_EQ(packets[0].image, 45);
    // A new begin() drops the first text's four glyphs; without it the count below would include
    // them.
    layer()->begin();
    std::string const longText(100, 'x');
    nsPelnor::showNum(static_cast<int>(0xFFFFFFFFu), {0, 0}, DATRUMS_LEFT_TOP, "%s", longText.c_str());
    layer()->end();
    EXPECT_EQ(layer()->getCount(), 63);
}

}  // namespace
