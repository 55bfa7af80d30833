// The play state's one-call text enters its glyphs into the sequence layer's sprite manager.
#include "game/clGame.h"

#include "support/SpriteLayerTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PlayStateText : public SpriteLayerTest {};

TEST_F(PlayStateText, DrawPrintEntersOneWhiteGlyphPerCharacterAtTheAnchor) {
    clGame::DrawPrint(10.0f, 20.0f, "AB", FONT_16, DATRUMS_LEFT_TOP);
    // A null text must add nothing: only the two glyphs of "AB" are counted below.
    clGame::DrawPrint(10.0f, 20.0f, nullptr, FONT_16, DATRUMS_LEFT_TOP);
    // The layer is ended before its packets are read.
    layer()->end();
    auto const packets = layer()->getPackets();
    ASSERT_EQ(packets.size(), 2u);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(packets[0].modulate[i], 1.0f);
    EXPECT_EQ(packets[0].image, 44);
    // The glyph's quad starts two pixels left of the anchor.
    EXPECT_EQ(packets[0].vertex[0].x, 10.0f - 2.0f);
    EXPECT_LT(packets[0].vertex[0].x, packets[1].vertex[0].x);
}

TEST_F(PlayStateText, DrawPrintMiddleLeftCentresTheLineOnY) {
    clGame::DrawPrint(10.0f, 20.0f, "A", FONT_16, DATRUMS_LEFT_MIDDLE);
    layer()->end();
    auto const packets = layer()->getPackets();
    ASSERT_EQ(packets.size(), 1u);
    // So the top edge is at 20 - 8 - 2 = 10, the last two pixels being the same margin that the x
    // coordinate shows.
    EXPECT_EQ(packets[0].vertex[0].y, 20.0f - 8.0f - 2.0f);  // half the 16-pixel line above
}

}  // namespace
