// The whole program's top-level flow on a display of the test's own with the emulated I/O board: the clock
// check, the boot and the attract loop at power-on; the board's test switch held takes the
// cabinet into the test mode (join state 30, the credits moved into the test mode's coin count),
// released it leads through the test-mode wait and a boot back to the attract loop. In the first
// round trip the operator walks the menu on the board's switches: the menu, its red row moved by a
// select press, MONITOR TEST's colour bars, each awaited on the game's log lines or its screen.
// Every step is awaited on the game's own log lines or pictures, never on time.
#include "EmulatedBoards.h"
#include "RunningGame.h"
#include "ScreenPictures.h"
#include "SmallRunDirectory.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nsRunningGame::clEmulatedBoards;
using nsRunningGame::clRunningGame;

constexpr char CLOCK_CHECK_LINE[] = "[SEQ] clock check";
constexpr char BOOT_LINE[] = "[SEQ] boot";
constexpr char ATTRACT_LINE[] = "[SEQ] attract: close the window, press Escape or q, or Ctrl-C to quit";
constexpr char TEST_MODE_LINE[] = "[SEQ] test mode";
constexpr char TEST_MODE_WAIT_LINE[] = "[SEQ] test mode wait";
constexpr char TURN_PREFIX[] = "[FLOW] turn: ";
constexpr char MONITOR_LINE[] = "[SEQ] test mode monitor";
constexpr int ROUND_TRIPS = 50;
constexpr std::chrono::seconds LIMIT(120);
constexpr std::chrono::seconds PICTURE_LIMIT(60);

// The board's switches of the test mode (player 1, word 0).
constexpr std::uint16_t SW_ENTER = 0x0200;
constexpr std::uint16_t SW_SELECT_DOWN = 0x1000;
constexpr int SCREEN_W = 1360;
constexpr int SCREEN_H = 768;

// The screen's pixel at (x, y), y downward.
stRGBA ScreenAt(RgbaImage const& shot, int x, int y) {
    return shot.at(x, shot.height - 1 - y);
}

// Red and white pixels of a menu row's label (left edge x, centred on y).
int RowPixels(RgbaImage const& shot, int y, bool red) {
    int n = 0;
    for (int py = y - 8; py <= y + 8; ++py) {
        for (int px = 70; px < 230; ++px) {
            stRGBA const p = ScreenAt(shot, px, py);
            n += red ? (p.r > 150 && p.g < 90 && p.b < 90 ? 1 : 0) : (p.r > 150 && p.g > 150 && p.b > 150 ? 1 : 0);
        }
    }
    return n;
}

// The operator in front of the game's screen: pictures of its display, the board's switches.
class clOperator {
public:
    clOperator(clRunningGame& game, clEmulatedBoards& boards, std::string display)
        : m_game(game), m_boards(boards), m_display(std::move(display)) {}

    // Pictures of the display until `done` holds, the game ends or the limit passes; the last.
    RgbaImage Until(std::function<bool(RgbaImage const&)> const& done, int height = 340, int width = 400) {
        return nsRunningGame::BestPicture([&] { return nsRunningGame::GrabScreen(m_display, width, height); }, done,
                                          [](RgbaImage const&, RgbaImage const&) { return false; },
                                          [&] { m_game.readFor(std::chrono::milliseconds(20)); }, PICTURE_LIMIT,
                                          [&] { return !m_game.readArrived(); });
    }
    // A switch pressed until the screen shows its effect, then let go; the last picture.
    RgbaImage PressUntil(std::uint16_t mask, std::function<bool(RgbaImage const&)> const& effect, int height = 340,
                         int width = 400) {
        m_boards.jvs().setSwitch(1, 0, mask, true);
        RgbaImage shot = Until(effect, height, width);
        m_boards.jvs().setSwitch(1, 0, mask, false);
        return shot;
    }
    bool Press(std::uint16_t mask, std::function<bool(RgbaImage const&)> const& effect) {
        return effect(PressUntil(mask, effect));
    }
    // The row of y is red now, or white again (its blink has passed, so a switch let go has
    // certainly been read).
    static bool Red(RgbaImage const& shot, int y) { return !shot.pixels.empty() && RowPixels(shot, y, true) > 30; }
    static bool White(RgbaImage const& shot, int y) {
        return !shot.pixels.empty() && RowPixels(shot, y, true) == 0 && RowPixels(shot, y, false) > 30;
    }

private:
    clRunningGame& m_game;
    clEmulatedBoards& m_boards;
    std::string m_display;
};

// Rows of the menus: the main menu from y 100, 30 pixels apart; MONITOR TEST on the same grid.
int RowY(int row) {
    return 100 + 30 * row;
}

bool ColourBars(RgbaImage const& shot) {
    if (shot.pixels.empty()) return false;
    stRGBA const white = ScreenAt(shot, 96, 200);
    stRGBA const green = ScreenAt(shot, 680, 300);
    stRGBA const blue = ScreenAt(shot, 1260, 400);
    return white.r > 220 && white.g > 220 && white.b > 220 && green.g > 220 && green.r < 40 && green.b < 40 &&
           blue.b > 220 && blue.r < 40 && blue.g < 40;
}

// The operator's walk through the menu of the first test mode: MENU with its first row red, a
// select press moving the red row down, MONITOR TEST opened, GRADATION PATTERN's colour bars.
void WalkTheMenu(clOperator& op) {
    RgbaImage const menu = op.Until([](RgbaImage const& shot) { return clOperator::Red(shot, RowY(0)); }, SCREEN_H, SCREEN_W);
    ASSERT_TRUE(clOperator::Red(menu, RowY(0))) << "MENU with COIN OPTIONS red";
    EXPECT_GT(nsRunningGame::LitPixels(menu), 500);
    EXPECT_EQ(0, RowPixels(menu, RowY(1), true)) << "the other rows white";
    nsRunningGame::KeepPicture(menu, "test_mode_round_trip_menu");
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE("select down to row " + std::to_string(row));
        ASSERT_TRUE(op.Press(SW_SELECT_DOWN, [row](RgbaImage const& shot) { return clOperator::Red(shot, RowY(row)); }));
        ASSERT_TRUE(clOperator::White(op.Until([row](RgbaImage const& shot) { return clOperator::White(shot, RowY(row)); }),
                                      RowY(row)));
    }
    // ENTER on MONITOR TEST: the page opens on EXIT (row 3 of its own table).
    ASSERT_TRUE(op.Press(SW_ENTER, [](RgbaImage const& shot) {
        return clOperator::Red(shot, RowY(3)) && clOperator::White(shot, RowY(0)) && RowPixels(shot, RowY(4), false) == 0;
    }));
    ASSERT_TRUE(clOperator::White(op.Until([](RgbaImage const& shot) { return clOperator::White(shot, RowY(3)); }), RowY(3)));
    ASSERT_TRUE(op.Press(SW_SELECT_DOWN, [](RgbaImage const& shot) { return clOperator::Red(shot, RowY(0)); }));
    ASSERT_TRUE(clOperator::White(op.Until([](RgbaImage const& shot) { return clOperator::White(shot, RowY(0)); }), RowY(0)));
    RgbaImage const full = op.PressUntil(SW_ENTER, ColourBars, SCREEN_H, SCREEN_W);
    EXPECT_TRUE(ColourBars(full));
    nsRunningGame::KeepPicture(full, "test_mode_round_trip_colour_bars");
}

// The fiber slots in use at the start of each turn, in the order the turns came.
std::vector<int> SlotsAtTurns(std::vector<std::string> const& lines) {
    std::vector<int> slots;
    std::string const prefix = TURN_PREFIX;
    for (std::string const& line : lines) {
        if (line.rfind(prefix, 0) == 0) {
            slots.push_back(std::atoi(line.c_str() + prefix.size()));
        }
    }
    return slots;
}

std::vector<std::string> After(std::vector<std::string> const& lines, std::string const& line) {
    auto const found = std::find(lines.rbegin(), lines.rend(), line);
    return std::vector<std::string>(found.base(), lines.end());
}

TEST(TestModeRoundTrip, TheTestSwitchTakesTheCabinetIntoTheTestModeAndBackFiftyTimesWithoutLosingAFiberSlot) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    clEmulatedBoards boards;
    ASSERT_TRUE(boards.isOpen());
    TempDir run;
    nsRunningGame::MakeRunDirectoryWithoutBootRun(sample, run.path());
    // A display of the test's own, where the game's window is the only one, at the origin.
    nsRunningGame::clOwnDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no display of the test's own";
    clRunningGame game(run.path(), display.name(), boards.environment());
    ASSERT_TRUE(game.started());

    ASSERT_TRUE(game.waitForLineCount(ATTRACT_LINE, 1, LIMIT)) << testing::PrintToString(game.lines());
    std::vector<std::string> const& lines = game.lines();
    {
        std::vector<std::string> flow;
        for (std::string const& line : lines) {
            if (line == CLOCK_CHECK_LINE || line == BOOT_LINE || line == ATTRACT_LINE) {
                flow.push_back(line);
            }
        }
        EXPECT_EQ((std::vector<std::string>{CLOCK_CHECK_LINE, BOOT_LINE, ATTRACT_LINE}), flow);
    }

    // A coin waits as a credit (two would start a play); the test mode takes it over into its
    // coin count.
    boards.jvs().insertCoins(1, 1);
    for (int trip = 1; trip <= ROUND_TRIPS; ++trip) {
        SCOPED_TRACE("round trip " + std::to_string(trip));
        boards.jvs().setTestSwitch(true);
        ASSERT_TRUE(game.waitForLineCount(TEST_MODE_LINE, static_cast<std::size_t>(trip), LIMIT))
            << testing::PrintToString(game.lines());
        if (trip == 1) {
            clOperator op(game, boards, display.name());
            WalkTheMenu(op);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(1u, game.countOf(MONITOR_LINE));
        }
        boards.jvs().setTestSwitch(false);
        ASSERT_TRUE(game.waitForLineCount(ATTRACT_LINE, static_cast<std::size_t>(trip) + 1, LIMIT))
            << testing::PrintToString(game.lines());
        if (trip == 1) {
            std::vector<std::string> const trip1 = After(lines, TEST_MODE_LINE);
            ASSERT_FALSE(trip1.empty());
            EXPECT_EQ("[TEST] join state 30, coins 1, services 0", trip1.front());
            std::vector<std::string> flow;
            for (std::string const& line : trip1) {
                if (line == TEST_MODE_WAIT_LINE || line == BOOT_LINE || line == ATTRACT_LINE) {
                    flow.push_back(line);
                }
            }
            EXPECT_EQ((std::vector<std::string>{TEST_MODE_WAIT_LINE, BOOT_LINE, ATTRACT_LINE}), flow)
                << testing::PrintToString(trip1);
        }
    }

    std::vector<int> const slots = SlotsAtTurns(lines);
    // Power-on, then per round trip the test mode's turn and the wait's turn.
    ASSERT_EQ(static_cast<std::size_t>(1 + 2 * ROUND_TRIPS), slots.size()) << testing::PrintToString(lines);
    EXPECT_EQ(slots[2], slots.back()) << "slots in use after the first round trip and after the last";
    EXPECT_EQ(ROUND_TRIPS, static_cast<int>(game.countOf(TEST_MODE_WAIT_LINE)));

    game.signal(SIGTERM);
    EXPECT_EQ(0, game.waitForEnd(std::chrono::seconds(60))) << testing::PrintToString(game.lines());
}

}  // namespace
