// The whole program on a display of its own with the emulated boards: a play's credit and the
// start pedal lead through car select, stage select, the rule pages and the entry list into a
// single race, which the auto-pilot drives (GAME_AUTO_PILOT=1,play) to its
// end; then the continue screen. The screen is read from the display, where the game's window is
// the only one, at the origin.
#include "EmulatedBoards.h"
#include "PedalPresses.h"
#include "RunningGame.h"
#include "SmallRunDirectory.h"
#include "clJvsBoardPty.h"
#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

using nsRunningGame::clEmulatedBoards;
using nsRunningGame::clOwnDisplay;
using nsRunningGame::clRunningGame;
using nsRunningGame::PEDAL_UP;
using nsRunningGame::PumpPedalUntil;

constexpr char ATTRACT_LINE[] = "[SEQ] attract: close the window, press Escape or q, or Ctrl-C to quit";

// The game's screen (the sample configuration's window); its 3-D scene is drawn at 560 x 315
// instead of 1120 x 630 and the map out to 300 m only, so that the software renderer draws the
// race sooner while every page keeps its own layout.
constexpr int SCREEN_W = 1360;
constexpr int SCREEN_H = 768;

// The window's pixels as the X server holds them (rows from the bottom, as the test pictures keep
// them); empty when the display cannot be read.
RgbaImage GrabScreen(std::string const& name) {
    RgbaImage shot;
    Display* const display = XOpenDisplay(name.c_str());
    if (display == nullptr) return shot;
    XImage* const image = XGetImage(display, DefaultRootWindow(display), 0, 0, SCREEN_W, SCREEN_H, AllPlanes, ZPixmap);
    if (image != nullptr) {
        shot.width = SCREEN_W;
        shot.height = SCREEN_H;
        shot.pixels.resize(static_cast<std::size_t>(SCREEN_W) * SCREEN_H * 4);
        for (int y = 0; y < SCREEN_H; ++y) {
            for (int x = 0; x < SCREEN_W; ++x) {
                unsigned long const pixel = XGetPixel(image, x, y);
                std::size_t const i = (static_cast<std::size_t>(SCREEN_H - 1 - y) * SCREEN_W + x) * 4;
                shot.pixels[i] = static_cast<std::uint8_t>(pixel >> 16 & 0xFF);
                shot.pixels[i + 1] = static_cast<std::uint8_t>(pixel >> 8 & 0xFF);
                shot.pixels[i + 2] = static_cast<std::uint8_t>(pixel & 0xFF);
                shot.pixels[i + 3] = 255;
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return shot;
}

// The colours of a picture, each channel in steps of 8: a flat page or a black screen has one or
// two, a drawn scene many.
std::size_t ColourCount(RgbaImage const& shot) {
    std::set<unsigned> colours;
    for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
        colours.insert(static_cast<unsigned>(shot.pixels[i] >> 3) << 10 | static_cast<unsigned>(shot.pixels[i + 1] >> 3) << 5 |
                       static_cast<unsigned>(shot.pixels[i + 2] >> 3));
    }
    return colours.size();
}

// Pixels with a channel above a dark grey.
int LitPixels(RgbaImage const& shot) {
    int lit = 0;
    for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
        if (shot.pixels[i] > 48 || shot.pixels[i + 1] > 48 || shot.pixels[i + 2] > 48) ++lit;
    }
    return lit;
}

// Writes the picture where a developer asked for it (GL_TEST_PICTURES names a directory).
void KeepPicture(RgbaImage const& shot, std::string const& name) {
    if (char const* const dir = std::getenv("GL_TEST_PICTURES")) {
        shot.SavePPM(std::string(dir) + "/" + name + ".ppm");
    }
}

// Grabs the screen until it shows at least `colours` colours and differs from `before` in at
// least `changed` pixels, as long as the game runs and the deadline is not passed; the last
// picture taken.
RgbaImage WaitForDrawnScreen(clRunningGame& game, std::string const& display, RgbaImage const& before,
                             std::size_t colours, int changed, std::chrono::seconds limit) {
    auto const deadline = std::chrono::steady_clock::now() + limit;
    RgbaImage shot = GrabScreen(display);
    while ((ColourCount(shot) < colours || CountDifferentPixels(shot, before, 16) < changed) &&
           std::chrono::steady_clock::now() < deadline) {
        // Reading the game's output is the pause between two pictures.
        game.waitForLine("[TEST] no such line", std::chrono::seconds(1));
        shot = GrabScreen(display);
    }
    return shot;
}

// The game's output, a line to a line, for a failure's message.
std::string Joined(std::vector<std::string> const& lines) {
    std::string text;
    for (std::string const& line : lines) text += line + "\n";
    return text;
}

// Where each wanted line first came in the output, in the order wanted; -1 for a line that did not.
std::vector<long> Positions(std::vector<std::string> const& lines, std::vector<std::string> const& wanted) {
    std::vector<long> at;
    for (std::string const& line : wanted) {
        long found = -1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == line) {
                found = static_cast<long>(i);
                break;
            }
        }
        at.push_back(found);
    }
    return at;
}

TEST(AutoPilotSinglePlay, APaidPlayRunsTheMenusTheEntryListAndAWholeRaceToTheContinueScreen) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    clOwnDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no virtual display";
    clEmulatedBoards boards;
    ASSERT_TRUE(boards.isOpen());
    clJvsBoardPty& board = boards.jvsLine();
    board.board().setAnalog(2, PEDAL_UP);
    TempDir run;
    nsRunningGame::MakeRunDirectory(sample, run.path(),
                                    {{"USE_BOOT_RUN", "FALSE"},
                                     {"RENDER_3D_XSIZE", "560"},
                                     {"RENDER_3D_YSIZE", "315"},
                                     {"MAP_MESH_FAR_CLIP", "3000.0"}});
    std::vector<std::string> environment = boards.environment();
    environment.insert(environment.end(), {"GAME_AUTO_PILOT=1,play", "ZQADRV_OUTPUT=null"});
    clRunningGame game(run.path(), display.name(), environment);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine(ATTRACT_LINE, std::chrono::seconds(300))) << Joined(game.lines());
    board.board().insertCoins(1, 2);

    ASSERT_TRUE(PumpPedalUntil(game, board, "[SEQ] car select", 300)) << Joined(game.lines());
    ASSERT_TRUE(PumpPedalUntil(game, board, "[SEQ] car select end 0", 600)) << Joined(game.lines());
    ASSERT_TRUE(PumpPedalUntil(game, board, "[SEQ] stage select", 300)) << Joined(game.lines());
    ASSERT_TRUE(PumpPedalUntil(game, board, "[SEQ] stage select end 0", 600)) << Joined(game.lines());

    // From here on nothing is pressed: the rule pages, the entry list and the race run by themselves.
    ASSERT_TRUE(game.waitForLine("[SEQ] race single", std::chrono::seconds(1800)))
        << "the race does not start:\n" << Joined(game.lines());
    // The entry list's last picture stays until the race draws over it; the race's own frames
    // differ from it in most of the screen.
    RgbaImage const entryList = GrabScreen(display.name());
    int const most = SCREEN_W * SCREEN_H / 2;
    RgbaImage const race = WaitForDrawnScreen(game, display.name(), entryList, 64, most, std::chrono::seconds(600));
    KeepPicture(entryList, "single_play_entry_list");
    KeepPicture(race, "single_play_race");
    EXPECT_GE(ColourCount(race), 64u) << "the race is not drawn";
    EXPECT_GE(CountDifferentPixels(race, entryList, 16), most) << "the race does not draw over the entry list";

    std::string const end = game.waitForLineStarting("[RACE] end ", std::chrono::seconds(4 * 3600));
    ASSERT_FALSE(end.empty()) << "the race does not end:\n" << Joined(game.lines());
    for (std::string const& line : game.lines()) {
        if (line.rfind("[RACE] ", 0) == 0) std::printf("[TEST] %s\n", line.c_str());
    }
    EXPECT_TRUE(end.rfind("[RACE] end Goal, rank ", 0) == 0 || end.rfind("[RACE] end TimeUp", 0) == 0) << end;
    EXPECT_NE(end.find("order: "), std::string::npos) << end;

    if (!game.waitForLine("[SEQ] continue", std::chrono::seconds(900))) {
        int const status = game.waitForEnd(std::chrono::seconds(10));
        FAIL() << "no continue screen (game status " << status << "):\n" << Joined(game.lines());
    }
    // The continue screen fades in from black: of the pictures taken while it runs, the one
    // with the most lit pixels.
    RgbaImage continued = GrabScreen(display.name());
    auto const continueDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (!game.waitForLine("[SEQ] continue end 0", std::chrono::seconds(1)) &&
           std::chrono::steady_clock::now() < continueDeadline) {
        RgbaImage shot = GrabScreen(display.name());
        if (LitPixels(shot) > LitPixels(continued)) continued = std::move(shot);
    }
    ASSERT_EQ(1u, game.countOf("[SEQ] continue end 0")) << Joined(game.lines());
    KeepPicture(continued, "single_play_continue");
    EXPECT_GE(ColourCount(continued), 16u) << "the continue screen is not drawn";
    EXPECT_GE(LitPixels(continued), SCREEN_W * SCREEN_H / 10) << "the continue screen stays dark";

    std::vector<std::string> const order = {
        "[SEQ] car select",
        "[SEQ] car select end 0",
        "[SEQ] stage select",
        "[SEQ] stage select end 0",
        "[SEQ] game rule single",
        "[SEQ] game rule single end 0",
        "[SEQ] wait rival car and entry list",
        "[SEQ] race single",
        end,
        "[SEQ] race single end 0",
        "[SEQ] continue",
        "[SEQ] continue end 0",
    };
    std::vector<long> const at = Positions(game.lines(), order);
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_GE(at[i], 0) << "missing: " << order[i];
        if (i > 0) {
            EXPECT_GT(at[i], at[i - 1]) << order[i] << " before " << order[i - 1];
        }
    }
    game.signal(SIGTERM);
    int const status = game.waitForEnd(std::chrono::seconds(300));
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
