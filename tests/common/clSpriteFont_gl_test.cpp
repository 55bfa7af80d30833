// The sprite font: decoding, full-width forms, measuring, anchors and the glyph sprites it enters.
#include "common/clSpriteFont.h"
#include "common/clSpriteFontCluster.h"
#include "common/clSpriteManager.h"
#include "common/ScreenSize.h"

#include "support/GLTestWindow.h"
#include "support/SpriteTestImages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Image id the FONT_16 packets must carry. SetUp gives it a size of 1024 x 128, hence those
// divisors in the texture coordinates below.
constexpr int FONT_16_IMAGE = 44;

class FontTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        images = std::make_unique<SpriteTestImages>();
        images->size(FONT_16_IMAGE, 1024, 128);
        images->size(43, 1024, 64);
        sprites = std::make_unique<clSpriteManager>(256);
    }
    void TearDown() override {
        sprites.reset();
        images.reset();
        GLTest::TearDown();
    }

    // With sorting off, packets come back in the order they were entered, so packet i belongs to
    // the i-th glyph that has a picture.
    std::vector<clSpriteManager::stPacket> Drawn(clSpriteFont& text) {
        sprites->setSort(false);
        sprites->begin();
        text.draw();
        sprites->end();
        return sprites->getPackets();
    }

    // The text is returned by value but draws into the fixture's manager, so it must not be drawn
    // once TearDown has destroyed that manager.
    clSpriteFont Text(std::string const& s, int font = FONT_16, bool fullWidth = false) {
        clSpriteFont text(sprites.get());
        text.setFontType(font);
        text.setString(s, fullWidth);
        return text;
    }

    std::unique_ptr<SpriteTestImages> images;
    std::unique_ptr<clSpriteManager> sprites;
};

TEST_F(FontTest, TheBoxCoversHalfAndFullAdvancesAndTheLinesUpToTheLastCharacter) {
    struct stCase {
        std::string text;
        bool fullWidth;
        int w;
        int h;
    };
    // In font 16 an ASCII character is 8 wide, other characters and full-width forms 16, and a
    // line is 16 high. The widest line sets the width: "A\nBC" is 2 x 8 = 16 by 2 x 16 = 32. A
    // trailing break adds no line, but the empty line inside "A\n\nB" counts and gives 48.
    std::vector<stCase> const cases = {
        {"AB", false, 16, 16}, {"AB", true, 32, 16}, {"A\nBC", false, 16, 32}, {"A\n", false, 8, 16},
        {"\n", false, 0, 0},   {"", false, 0, 0},    {"A\n\nB", false, 8, 48}, {"\xC3\xA9", false, 16, 16},
    };
    for (stCase const& c : cases) {
        clSpriteFont const text = Text(c.text, FONT_16, c.fullWidth);
        EXPECT_EQ(text.getWidth(), c.w) << c.text;
        EXPECT_EQ(text.getHeight(), c.h) << c.text;
    }
    clSpriteFont text = Text("AB");
    text.setFontType(FONT_11);
    EXPECT_EQ(text.getWidth(), 14);  // measured again with the new font's half advance
    text.setFontType(8);             // outside 0..7: font 0
    EXPECT_EQ(text.getFontType(), FONT_11);
}

TEST_F(FontTest, TextIsDecodedFromUtf8AndTurnedIntoFullWidthFormsOnRequest) {
    EXPECT_EQ(Text("AB", FONT_16, true).getString(), (std::wstring{0xFF21, 0xFF22}));
    // Letters move up by 0xFEE0, so 'y', 0x79, becomes 0xFF59. The quotes, hyphen, tilde, space
    // and DEL do not follow that sum and have results of their own.
    EXPECT_EQ(Text("\"'-~ y\x7F", FONT_16, true).getString(),
              (std::wstring{0x201D, 0x2019, 0x2015, 0xFFE3, 0x3000, 0xFF59, 0x3000}));
    EXPECT_EQ(Text("\xC3\xA9").getString(), std::wstring(1, 0xE9));
    EXPECT_EQ(Text("\xE3\x80\x80x").getString(), (std::wstring{0x3000, L'x'}));
    EXPECT_EQ(Text("\xA9").getString(), std::wstring(1, 0));             // a lone continuation byte
    // The literal is split because a hex escape takes in every hex digit after it, and 'A' is one.
    EXPECT_EQ(Text("\xC3" "A").getString(), std::wstring(L"A"));         // a lead byte dropped by ASCII
    EXPECT_EQ(Text("A\xE3\x80").getString(), std::wstring(L"A"));        // unfinished at the end
    EXPECT_EQ(Text("\xFF" "A").getString(), (std::wstring{0, L'A'}));    // FF outside a sequence
    clSpriteFont wide(sprites.get());
    // The wide overload takes character codes directly but still converts: 'a', 0x61, becomes
    // 0xFF41, and a code outside ASCII passes through unchanged.
    wide.setString(std::wstring{L'a', 0x1F600}, true);
    EXPECT_EQ(wide.getString(), (std::wstring{0xFF41, 0x1F600}));
}

TEST_F(FontTest, AnchorsPlaceTheBoxAndTheGlyphCellsAroundIt) {
    clSpriteFont text = Text("AB");
    text.setPosition(100, 50);
    struct stCase {
        int anchor;
        float x;
        float y;
    };
    // W = 16, H = 16, Fw = 16, cells 20 x 20.
    std::vector<stCase> const cases = {
        {0, 100, 50}, {1, 92, 50},  {2, 84, 50},  {3, 100, 42}, {4, 92, 42},  {5, 84, 42},
        {6, 100, 34}, {7, 92, 34},  {8, 84, 34},  {9, 102, 52}, {10, 102, 52}, {11, 86, 52},
        {12, 102, 36}, {13, 86, 36}, {14, 100, 50}, {15, 100, 50},
    };
    // Anchors 0 to 8 form a 3 x 3 grid: anchor % 3 moves the start left by 0, W/2 or W, and anchor
    // / 3 moves it up by 0, H/2 or H. Anchor 5 gives 100 - 16 = 84 and 50 - 8 = 42. Anchors 9 to
    // 13 also add 2, half of the 4 pixels by which a cell exceeds its advance box, so anchor 11
    // starts at 100 - 16 + 2 = 86. For 14 and 15 the start is the position itself.
    for (stCase const& c : cases) {
        text.setDatrums(c.anchor);
        float x = 0;
        float y = 0;
        float px = 0;
        float py = 0;
        text.getStartPosition(&x, &y, &px, &py);
        EXPECT_EQ(x, c.x) << c.anchor;
        EXPECT_EQ(y, c.y) << c.anchor;
        EXPECT_EQ(px, 100.0f);
        EXPECT_EQ(py, 50.0f);
        // The first glyph's 20 x 20 cell is centred on its 16 x 16 advance box at the start.
        auto const packets = Drawn(text);
        ASSERT_EQ(packets.size(), 2u);
        EXPECT_EQ(packets[0].vertex[0].x, c.x - 2) << c.anchor;
        EXPECT_EQ(packets[0].vertex[0].y, c.y - 2) << c.anchor;
        EXPECT_EQ(packets[0].vertex[2].x, c.x + 18) << c.anchor;
        EXPECT_EQ(packets[1].vertex[0].x, c.x + 6) << c.anchor;  // 'B' one half advance on
    }
}

TEST_F(FontTest, GlyphsAdvanceByTheirWidthAndThePitchAndMissingGlyphsOnlyAdvance) {
    clSpriteFont text = Text("A\xC3\xA9" "B\x7F" "C");
    text.setPitch(2);
    auto const packets = Drawn(text);
    // Without a picture, é still advances 16 and DEL 8. With the pitch of 2 added each time, 'B'
    // starts at -2 + 10 + 18 = 26 and 'C' at 26 + 10 + 10 = 46.
    ASSERT_EQ(packets.size(), 3u);  // é and DEL have no glyph
    EXPECT_EQ(packets[0].vertex[0].x, -2.0f);
    EXPECT_EQ(packets[1].vertex[0].x, -2.0f + (8 + 2) + (16 + 2));
    EXPECT_EQ(packets[2].vertex[0].x, -2.0f + (8 + 2) + (16 + 2) + (8 + 2) + (8 + 2));
    EXPECT_EQ(text.getWidth(), 8 + 16 + 8 + 8 + 8);  // the pitch does not count

    // Spaces, the character 0 and codes above 0xFFFF draw nothing; the last advance like U+3000.
    clSpriteFont gaps(sprites.get());
    gaps.setFontType(FONT_16);
    gaps.setString(std::wstring{L' ', 0x3000, 0, 0x1F600, L'A'}, false);
    auto const after = Drawn(gaps);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].vertex[0].x, -2.0f + 8 + 16 + 8 + 16);

    // A line break returns to the line's start one full advance down.
    clSpriteFont block = Text("AB\nC");
    auto const lines = Drawn(block);
    // Index 2 is 'C', since the break itself enters no packet.
    EXPECT_EQ(lines[2].vertex[0].x, -2.0f);
    EXPECT_EQ(lines[2].vertex[0].y, -2.0f + 16);
}

TEST_F(FontTest, FullWidthFormsWithoutAGlyphOfTheirOwnDrawTheirAsciiGlyph) {
    clSpriteFont text = Text("y-~x", FONT_16, true);
    auto const packets = Drawn(text);
    ASSERT_EQ(packets.size(), 4u);
    clSpriteFont ascii = Text("y-~");
    auto const plain = Drawn(ascii);
    // The ASCII text supplies the expected cells for 'y', '-' and '~', which became 0xFF59, 0x2015
    // and 0xFFE3. The picture is shared but the advance is not: full-width glyphs stand 16 apart.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(packets[static_cast<size_t>(i)].uv[0].x, plain[static_cast<size_t>(i)].uv[0].x) << i;
        EXPECT_EQ(packets[static_cast<size_t>(i)].vertex[0].x, -2.0f + 16.0f * static_cast<float>(i)) << i;
    }
}

TEST_F(FontTest, GlyphSpritesCarryTheCellTheScaleAndTheColours) {
    clSpriteFont text = Text("!");  // glyph 1: column 1 of row 0
    text.setPosition(10, 20);
    text.setScale(2, 3);
    text.setZ(4);
    // Both halves are in 256ths, four multipliers and then four offsets, so 128 becomes 0.5 in
    // modulate[0] and 64 becomes 0.25 in offset[1].
    text.setColorTransform(128, 256, 256, 256, 0, 64, 0, 0);
    auto const p = Drawn(text).at(0);
    EXPECT_EQ(p.image, FONT_16_IMAGE);
    EXPECT_FLOAT_EQ(p.uv[0].x, 20.0f / 1024.0f);
    EXPECT_FLOAT_EQ(p.uv[2].x, 40.0f / 1024.0f);
    EXPECT_FLOAT_EQ(p.uv[2].y, 20.0f / 128.0f);
    EXPECT_FLOAT_EQ(p.vertex[0].x, 10.0f - 2.0f * 2.0f);  // scaled about the text's position
    EXPECT_FLOAT_EQ(p.vertex[0].y, 20.0f - 2.0f * 3.0f);
    EXPECT_FLOAT_EQ(p.vertex[2].x - p.vertex[0].x, 40.0f);  // the 20-pixel cell times 2
    EXPECT_FLOAT_EQ(p.vertex[2].y - p.vertex[0].y, 60.0f);
    EXPECT_EQ(p.depth, 4.0f);
    EXPECT_EQ(p.vertex[0].z, 4.0f);
    EXPECT_FLOAT_EQ(p.modulate[0], 0.5f);
    EXPECT_FLOAT_EQ(p.offset[1], 0.25f);

    // As a replacement whose element left the frame: scale 0, the glyphs collapse.
    text.setScale(0, 0);
    // at(0) throws on an empty vector, so a text of scale 0 must still enter its packet.
    auto const gone = Drawn(text).at(0);
    EXPECT_EQ(gone.vertex[0].x, gone.vertex[2].x);
    EXPECT_EQ(gone.vertex[0].y, gone.vertex[2].y);

    int image = 0;
    teRect<clPoint2f> uv{};
    clSpriteFont::getUVData(&image, &uv, L'!', FONT_16);
    EXPECT_EQ(image, FONT_16_IMAGE);
    EXPECT_FLOAT_EQ(uv.leftTop.x, 20.0f / 1024.0f);
    EXPECT_FLOAT_EQ(uv.rightBottom.y, 20.0f / 128.0f);
    // The -5 reveals any write: a character with no glyph must leave image as it was.
    image = -5;
    clSpriteFont::getUVData(&image, nullptr, 0xE9, FONT_16);
    EXPECT_EQ(image, -5);
}

TEST_F(FontTest, AClusterDrawsItsTextsInNumberOrder) {
    clSpriteFontCluster cluster;
    // The higher number is filled first, so drawing in assignment order would put 'B' ahead. 'A'
    // lies left of 'B' in the font image, so the smaller u identifies it.
    cluster[2] = Text("B");
    cluster[1] = Text("A");
    sprites->setSort(false);
    sprites->begin();
    cluster.draw();
    sprites->end();
    auto const packets = sprites->getPackets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_LT(packets[0].uv[0].x, packets[1].uv[0].x);
    cluster.clear();
    EXPECT_EQ(cluster.size(), 0);
}

TEST_F(FontTest, TextInEachAnchorLandsWhereTheAnchorSays) {
    // The screen size is global, so it is saved here and put back at the end for later tests. A
    // failed EXPECT does not leave the function, so the restore is still reached.
    int const screen[2] = {SCREEN_W, SCREEN_H};
    SCREEN_W = GLTestWindow::WIDTH;
    SCREEN_H = GLTestWindow::HEIGHT;
    EnsureSpriteShaders();
    images->solid(FONT_16_IMAGE, 1024, 128, {255, 255, 255, 255});  // every cell a white square
    clSpriteFont text = Text("A");
    text.setPosition(64, 64);
    for (int anchor = 0; anchor <= 14; ++anchor) {
        text.setDatrums(anchor);
        float x = 0;
        float y = 0;
        text.getStartPosition(&x, &y, nullptr, nullptr);
        // Without a clear for each anchor, pixels from earlier positions would widen the measured
        // box.
        ClearWindow(0, 0, 0, 1);
        sprites->begin();
        text.draw();
        sprites->end();
        sprites->draw(0, 0, 0, 0);
        RgbaImage const shot = ReadPixels(0, 0, 128, 128);
        // The lit pixels, in layer coordinates (y down).
        int left = 128, top = 128, right = -1, bottom = -1;
        // The first lit pixel replaces all four start values. A blank window leaves left at 128
        // and right at -1, which fails the checks.
        for (int py = 0; py < 128; ++py) {
            for (int px = 0; px < 128; ++px) {
                if (shot.at(px, 127 - py).r > 128) {
                    left = std::min(left, px);
                    right = std::max(right, px);
                    top = std::min(top, py);
                    bottom = std::max(bottom, py);
                }
            }
        }
        EXPECT_EQ(left, static_cast<int>(x) - 2) << "anchor " << anchor;
        EXPECT_EQ(top, static_cast<int>(y) - 2) << "anchor " << anchor;
        // The bounds are inclusive, so a 20-pixel cell starting at x - 2 ends at x + 17. For
        // anchor 0, x is 64 and the lit columns run from 62 to 81.
        EXPECT_EQ(right, static_cast<int>(x) + 17) << "anchor " << anchor;
        EXPECT_EQ(bottom, static_cast<int>(y) + 17) << "anchor " << anchor;
    }
    SCREEN_W = screen[0];
    SCREEN_H = screen[1];
}

}  // namespace
