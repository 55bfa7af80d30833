// The debug menu's picture: the window's size and bevel, the title bar of an active and an
// inactive menu, the cursor row's blinking highlight, a decided button and a separator, read back
// as pixels.
#include "common/menu/clMenu.h"

#include "common/clSpriteManager.h"
#include "common/ScreenSize.h"

#include "support/GLTestWindow.h"
#include "support/SpriteTestImages.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The frame buffer, the viewport and SCREEN_W by SCREEN_H all take this size, so one unit of menu
// coordinates is one pixel of the picture.
constexpr int W = 640;
constexpr int H = 200;
constexpr int X = 20;  // the menu's corner
constexpr int Y = 10;

// The casts are needed because braces refuse to narrow an int to a byte. Alpha is fixed at 255,
// fully opaque.
stRGBA Rgb(int r, int g, int b) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
}

// None of the menu's colours below comes near this purple, so a pixel just outside the window
// tells whether the window was drawn too large.
stRGBA const BACKGROUND = Rgb(128, 0, 128);
stRGBA const BODY = Rgb(32, 32, 32);
stRGBA const LIGHT = Rgb(96, 96, 96);
stRGBA const DARK = Rgb(0, 0, 0);
stRGBA const BLUE = Rgb(0, 0, 255);
stRGBA const HIGHLIGHT = Rgb(160, 192, 255);
stRGBA const YELLOW = Rgb(255, 255, 0);

class MenuPicture : public GLTest {
protected:
    // The base fixture is set up first and torn down last, so the sprite objects live entirely
    // between the two.
    void SetUp() override {
        GLTest::SetUp();
        // SCREEN_W and SCREEN_H are globals that outlive the test. They are kept here and put back
        // in TearDown, or later tests in the same process would run with a 640 x 200 screen.
        m_screen[0] = SCREEN_W;
        m_screen[1] = SCREEN_H;
        SCREEN_W = W;
        SCREEN_H = H;
        EnsureSpriteShaders();
        m_images = std::make_unique<SpriteTestImages>();
        m_images->solid(43, 1024, 64, {255, 255, 255, 255});  // every glyph a white cell
        m_images->solid(44, 1024, 128, {255, 255, 255, 255});
        m_sprites = std::make_unique<clSpriteManager>(512);
        m_sprites->setSort(false);
    }
    void TearDown() override {
        // Released in the reverse order of their creation: the sprite manager first, then the
        // images.
        m_sprites.reset();
        m_images.reset();
        SCREEN_W = m_screen[0];
        SCREEN_H = m_screen[1];
        GLTest::TearDown();
    }
    // The menu drawn over the background with its texts, read back.
    RgbaImage Picture(clMenu& menu, std::string const& name) {
        clTestFrameBuffer buffer(W, H);
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void and this one returns the image.
        EXPECT_TRUE(buffer.ok());
        glViewport(0, 0, W, H);
        glClearColor(BACKGROUND.r / 255.0f, BACKGROUND.g / 255.0f, BACKGROUND.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The menu only queues sprites between begin and end. The picture appears with the
        // manager's own draw, which therefore has to come before Read.
        m_sprites->begin();
        menu.draw();
        m_sprites->end();
        m_sprites->draw(0, 0, 0, 0);
        RgbaImage shot = buffer.Read();
        // Pictures are written for viewing only when the environment variable names a directory.
        // The checks work on the returned image either way.
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) shot.SavePPM(std::string(dir) + "/" + name + ".ppm");
        return shot;
    }
    // The pixel at (x, y) in screen coordinates, y downwards.
    static stRGBA At(RgbaImage const& shot, int x, int y) { return shot.at(x, H - 1 - y); }
    // The top of a row: rows start 17 pixels below the menu's corner and are 13 apart. Row 0 is at
    // 10 + 17 = 27 and row 2 at 53.
    static int RowY(int row) { return Y + 17 + 13 * row; }

    std::unique_ptr<SpriteTestImages> m_images;
    std::unique_ptr<clSpriteManager> m_sprites;
    int m_screen[2] = {0, 0};
};

TEST_F(MenuPicture, TheWindowIsAGreyRaisedBevelWithABlueTitleBarWhileActiveAndGreyWhileInactive) {
    clMenu menu("DEBUG MENU", m_sprites.get());
    menu.m_x = X;
    menu.m_y = Y;
    menu.addButton("GO", 1);
    menu.addSpin("SPEED", 2, 0, 9, 3);
    menu.addSeparater();
    menu.addLabel("INFO");
    // The spin's value cells set this width; the title's 10 letters alone would need 8 x 10 + 6 =
    // 86. Both sizes are asserted before use because all sample points below derive from them.
    ASSERT_EQ(menu.getWidth(), 566);
    ASSERT_EQ(menu.getHeight(), 13 + 13 * 4 + 8);
    // The last column and line inside the window: 20 + 566 - 1 = 585 and 10 + 73 - 1 = 82.
    int const right = X + menu.getWidth() - 1;
    int const bottom = Y + menu.getHeight() - 1;
    int const middle = Y + menu.getHeight() - 5;  // below the last row
    // Only the title bar may differ between the two passes; every other expectation is the same
    // for both.
    for (bool active : {true, false}) {
        menu.m_active = active;
        RgbaImage const shot = Picture(menu, active ? "menu_active" : "menu_inactive");
        // Column X + 300 is clear of text: the names at the left are at most 5 letters of 8
        // pixels, and the value cells lie far to the right.
        EXPECT_TRUE(PixelNear(At(shot, X + 300, middle), BODY, 2));
        EXPECT_TRUE(PixelNear(At(shot, X, middle), LIGHT, 2)) << "left edge";
        EXPECT_TRUE(PixelNear(At(shot, X + 300, Y), LIGHT, 2)) << "top edge";
        EXPECT_TRUE(PixelNear(At(shot, right, middle), DARK, 2)) << "right edge";
        EXPECT_TRUE(PixelNear(At(shot, X + 300, bottom), DARK, 2)) << "bottom edge";
        // Together with the edge checks above, the first pixel beyond each edge pins the size
        // exactly: column 585 is still bevel and 586 is background.
        EXPECT_TRUE(PixelNear(At(shot, right + 1, middle), BACKGROUND, 2)) << "the window is " << menu.getWidth() << " wide";
        EXPECT_TRUE(PixelNear(At(shot, X + 300, bottom + 1), BACKGROUND, 2)) << "and " << menu.getHeight() << " high";
        // The title bar from (X + 2, Y + 2), 13 high, right of the title's text.
        EXPECT_TRUE(PixelNear(At(shot, right - 4, Y + 8), active ? BLUE : BODY, 2)) << (active ? "active" : "inactive");
        // The first line of the bar is Y + 2 and, at 13 high, its last is Y + 14. So Y + 15 in the
        // next check must already show the body.
        EXPECT_TRUE(PixelNear(At(shot, right - 4, Y + 2), active ? BLUE : BODY, 2));
        EXPECT_TRUE(PixelNear(At(shot, right - 4, Y + 15), BODY, 2)) << "below the title bar";
        // The separator: a sunken 2-pixel line in row 2.
        EXPECT_TRUE(PixelNear(At(shot, X + 300, RowY(2) + 6), Rgb(96, 96, 96), 2));
        // The darker line above the lighter one is what makes the separator look sunken, the
        // reverse of the window's raised edge.
        EXPECT_TRUE(PixelNear(At(shot, X + 300, RowY(2) + 7), Rgb(224, 224, 224), 2));
    }
}

TEST_F(MenuPicture, TheCursorRowIsLitFor30FramesAfterAMoveAndAButtonTurnsYellowWhenDecided) {
    clMenu menu("M", m_sprites.get());
    menu.m_x = X;
    menu.m_y = Y;
    menu.addButton("FIRST", 1);
    menu.addButton("SECOND", 2);
    menu.addLabel("A LABEL THAT WIDENS THE WINDOW");
    // The first word holds the keys that are down, the second those newly pressed in this frame.
    // The move to row 1 also restarts the blink at 0.
    menu.update(clMenu::stKeys{clMenu::KEY_DOWN, clMenu::KEY_DOWN});
    ASSERT_EQ(menu.getCursor(), 1);
    // The highlight spans 8 x 6 + 2 pixels from X + 2; its left end has no text.
    int const hx = X + 3;
    // SECOND has 6 letters, so the highlight covers x = 22 to 71. The sample at 75 is three pixels
    // past its end.
    int const past = X + 2 + 8 * 6 + 2 + 3;
    struct stStep {
        int frames;  // updates without keys before the picture
        bool lit;
    };
    // The steps add up, since the menu is never reset: the pictures are taken 0, 29, 30, 59 and 60
    // frames after the move. That tests both sides of each switch, lit for counts 0 to 29, dark
    // for 30 to 59, and lit again when the count wraps to 0.
    stStep const steps[] = {{0, true}, {29, true}, {1, false}, {29, false}, {1, true}};
    int step = 0;
    for (stStep const& s : steps) {
        for (int i = 0; i < s.frames; ++i) menu.update(clMenu::stKeys{});
        RgbaImage const shot = Picture(menu, "menu_blink_" + std::to_string(step++));
        EXPECT_TRUE(PixelNear(At(shot, hx, RowY(1) + 1), s.lit ? HIGHLIGHT : BODY, 2)) << "blink " << menu.getBlink();
        EXPECT_TRUE(PixelNear(At(shot, past, RowY(1) + 1), BODY, 2)) << "past the highlight";
        EXPECT_TRUE(PixelNear(At(shot, hx, RowY(0) + 1), BODY, 2)) << "the other row";
    }
    // Taken right after the press, before the next update tells the event. The row would be lit at
    // this point of the blink anyway, so yellow has to win over the highlight.
    menu.update(clMenu::stKeys{clMenu::KEY_DECIDE, clMenu::KEY_DECIDE});
    RgbaImage const decided = Picture(menu, "menu_decided");
    EXPECT_TRUE(PixelNear(At(decided, hx, RowY(1) + 1), YELLOW, 2));
}

// Checks positions through the queued sprites rather than pixels. The menu's corner is not set
// here, so the expectations count from 0 and take Y off RowY again.
TEST_F(MenuPicture, ValuesStandInTheirCells) {
    char const* texts[] = {"ALPHA", "BETA"};
    clMenu menu("VALUES", m_sprites.get());
    menu.addSwitch("SW", 1, 1);
    menu.addList("LIST", 2, 2, texts, 1);
    // The second value has three digits, which the width of 24 in its expectation below relies on.
    menu.addTwoSpin("TWO", 3, 0, 99, 12, 0, 99, 345);
    // The picture itself is not needed; the call is made for the packets it leaves in the sprite
    // manager.
    Picture(menu, "menu_values");
    // Texts enter the sprite queue as one sprite a glyph, their cells at the anchor's left edge.
    std::vector<clSpriteManager::stPacket> const packets = m_sprites->getPackets();
    ASSERT_FALSE(packets.empty());
    // The smallest x of the four corners, so the order in which a quad lists its vertices does not
    // matter.
    auto const leftOf = [](clSpriteManager::stPacket const& p) {
        return std::min({p.vertex[0].x, p.vertex[1].x, p.vertex[2].x, p.vertex[3].x});
    };
    // A glyph's cell overhangs its advance: the title's first glyph, placed at x = 7, tells by how
    // much.
    float const overhang = leftOf(packets.front()) - 7.0f;
    // True when some glyph starts within 1.5 pixels of x, once the overhang is taken off, and its
    // cell covers the line y. Which glyph it is cannot be told, only that one stands there.
    auto const hasGlyphAt = [&](float x, float y) {
        for (auto const& p : packets) {
            float const left = leftOf(p) - overhang;
            float const top = std::min({p.vertex[0].y, p.vertex[1].y, p.vertex[2].y, p.vertex[3].y});
            float const bottom = std::max({p.vertex[0].y, p.vertex[1].y, p.vertex[2].y, p.vertex[3].y});
            if (std::abs(left - x) < 1.5f && top <= y && y <= bottom) return true;
        }
        return false;
    };
    // ON is 2 x 8 = 16 pixels wide in a cell of 48, which leaves 16 on each side: 484 + 16 + 5 =
    // 505. The line is 27 - 10 + 5 = 22, inside row 0.
    EXPECT_TRUE(hasGlyphAt(0 + 484 + (48 - 16) / 2 + 5, RowY(0) - Y + 5)) << "ON centred in its cell";
    EXPECT_TRUE(hasGlyphAt(0 + 489, RowY(1) - Y + 5)) << "the list's text";
    EXPECT_TRUE(hasGlyphAt(0 + 484 + (48 - 16) / 2 + 5, RowY(2) - Y + 5)) << "the first value";
    // Three digits take 24 pixels, so the text starts 12 into the second cell: 516 + 12 + 5 = 533.
    EXPECT_TRUE(hasGlyphAt(0 + 516 + (48 - 24) / 2 + 5, RowY(2) - Y + 5)) << "the second value";
    EXPECT_TRUE(hasGlyphAt(7, RowY(2) - Y + 5)) << "the row's name";
}

}  // namespace
