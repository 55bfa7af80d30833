// The whole program on a display of its own, with the emulated I/O board: coins inserted at the
// board change the credit digits of the attract pages, and the coin that completes a play's
// credit starts the play; read from the screen of a display of the test's own, where the game's
// window is the only one, at the origin.
#include "GameOnItsOwnDisplay.h"
#include "support/SampleTree.h"
#include "toolkit/LabelFont.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nsRunningGame::clRunningGame;

constexpr char ATTRACT_LINE[] = "[SEQ] attract: close the window, press Escape or q, or Ctrl-C to quit";

// Where the sample tree's credit display puts its digit pictures (128 x 128, a 3 x 5 glyph of
// 8-pixel cells in the middle): plays tens and units, credits toward the next play, the cost.
constexpr int CREDIT_Y = 650;
constexpr int SLOT_X[4] = {330, 360, 640, 708};
constexpr int ROWS = 100;  // down to below the glyphs (the screen is 768 high)
constexpr int CELL = 8;
constexpr int GLYPH_X = (128 - (nsToolkit::LABEL_ADVANCE * CELL - CELL)) / 2;
constexpr int GLYPH_Y = (128 - nsToolkit::LABEL_GLYPH_H * CELL) / 2;

// The screen of a display as the X server holds it.
class clScreen {
public:
    explicit clScreen(std::string const& name) : m_display(XOpenDisplay(name.c_str())) {}
    ~clScreen() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    clScreen(clScreen const&) = delete;
    clScreen& operator=(clScreen const&) = delete;
    bool isOpen() const { return m_display != nullptr; }

    // The digit a credit slot shows ('_' for none, '?' for a picture that is no digit).
    std::string Digits() const {
        XImage* const image = XGetImage(m_display, DefaultRootWindow(m_display), 0, CREDIT_Y, 1360, ROWS,
                                        AllPlanes, ZPixmap);
        if (image == nullptr) {
            return "no image";
        }
        std::string shown;
        for (int slot = 0; slot < 4; ++slot) {
            shown += DigitAt(image, SLOT_X[slot]);
            if (slot == 1) {
                shown += ' ';
            } else if (slot == 2) {
                shown += '/';
            }
        }
        XDestroyImage(image);
        return shown;
    }

private:
    static bool Lit(XImage* image, int x, int y) {
        unsigned long const pixel = XGetPixel(image, x, y);
        return (pixel >> 16 & 0xFF) > 160 && (pixel >> 8 & 0xFF) > 160 && (pixel & 0xFF) > 160;
    }
    static char DigitAt(XImage* image, int slotX) {
        unsigned pattern = 0;
        for (int row = 0; row < nsToolkit::LABEL_GLYPH_H; ++row) {
            for (int column = 0; column < nsToolkit::LABEL_GLYPH_W; ++column) {
                int const x = slotX + GLYPH_X + column * CELL + CELL / 2;
                int const y = GLYPH_Y + row * CELL + CELL / 2;
                pattern = pattern << 1 | (Lit(image, x, y) ? 1u : 0u);
            }
        }
        if (pattern == 0) {
            return '_';
        }
        for (char d = '0'; d <= '9'; ++d) {
            unsigned glyph = 0;
            for (std::uint8_t const bits : nsToolkit::LabelGlyph(d)) {
                glyph = glyph << 3 | bits;
            }
            if (glyph == pattern) {
                return d;
            }
        }
        return '?';
    }

    Display* m_display;
};

// Waits until the screen shows the digits wanted, as long as the game runs; what it showed last.
std::string WaitForDigits(clScreen const& screen, std::string const& wanted) {
    std::string shown;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        shown = screen.Digits();
        if (shown == wanted) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return shown;
}

TEST(WaitingScreenCredits, TwoCoinsAtTheBoardChangeTheCreditDigitsOnTheScreen) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    // A display of its own: on the shared one, windows of tests running beside this one can cover
    // the game's and hide its digits.
    // The attract demo's replay (a whole race scene on the full screen) drawn in one frame of
    // eight and without anisotropic filtering, which Mesa's software renderer runs as a loop over
    // each pixel's texel footprint: the digits are read from the title page after it.
    nsRunningGame::clGameOnItsOwnDisplay started(
        sample, {"GAME_SCENE_DRAW_EVERY=8",
                 "MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_filter_anisotropic -GL_ARB_texture_filter_anisotropic"});
    ASSERT_EQ(started.failure(), "");
    clRunningGame& game = started.game();
    ASSERT_TRUE(game.waitForLine(ATTRACT_LINE, std::chrono::seconds(120)))
        << "no attract line while the game runs:\n" << testing::PrintToString(game.lines());
    clScreen const screen(started.display().name());
    ASSERT_TRUE(screen.isOpen());
    // The first pass after the boot: the notice and the short logo, the maker's logo, the live
    // camera, the replay of a recorded race (a whole race scene: slow under the software renderer),
    // the title.
    ASSERT_TRUE(game.waitForLine("[SEQ] title", std::chrono::seconds(900))) << testing::PrintToString(game.lines());
    {
        std::vector<std::string> const lines = game.lines();
        auto const at = [&lines](char const* line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
        EXPECT_LT(at(ATTRACT_LINE), at("[SEQ] logo"));
        EXPECT_LT(at("[SEQ] logo"), at("[SEQ] maker logo"));
        EXPECT_LT(at("[SEQ] maker logo"), at("[SEQ] attract demo"));
        EXPECT_LT(at("[SEQ] attract demo"), at("[SEQ] title"));
    }

    // No play and no credit of the two a play costs; a coin is one credit.
    EXPECT_EQ("_0 0/2", WaitForDigits(screen, "_0 0/2"));
    started.boards().jvs().insertCoins(1, 1);
    EXPECT_EQ("_0 1/2", WaitForDigits(screen, "_0 1/2"));
    // The coin that completes a play's credit on the attract pages starts the play.
    started.boards().jvs().insertCoins(1, 1);
    EXPECT_TRUE(game.waitForLine("[SEQ] car select", std::chrono::seconds(60))) << testing::PrintToString(game.lines());

    game.signal(SIGTERM);
    EXPECT_EQ(0, game.waitForEnd(std::chrono::seconds(60))) << testing::PrintToString(game.lines());
}

}  // namespace
