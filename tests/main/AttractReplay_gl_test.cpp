// The whole program on a display of its own with the emulated boards, through two attract passes:
// each pass replays a recorded race between the live camera page and the title, San Francisco in
// the first pass (the background the program starts with) and London in the next, with eight cars,
// the race HUD and the photo card above the own car while the overlay shows; the course's music is
// readied on the page's eleventh drawn frame and started in the first-movie frame after it; the
// page ends with 0 after its second movie and the fade and moves the attract car number on. The
// page's course through the replay is read from its "[SEQ] attract demo" lines, the pictures from
// the screen of the display, where the game's window is the only one, at the origin. The window is
// small and the frame loop unpaced, so that the software renderer gets through the passes soon.
#include "EmulatedBoards.h"
#include "RunningGame.h"
#include "ScreenGrab.h"
#include "SmallRunDirectory.h"
#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using nsRunningGame::clEmulatedBoards;
using nsRunningGame::clOwnDisplay;
using nsRunningGame::clRunningGame;
using nsRunningGame::GrabScreen;

constexpr char ATTRACT_LINE[] = "[SEQ] attract: close the window, press Escape or q, or Ctrl-C to quit";
constexpr char PAGE[] = "[SEQ] attract demo";

// The window of the run directory's configuration.
constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 180;

void KeepPicture(RgbaImage const& shot, std::string const& name) {
    if (char const* const dir = std::getenv("GL_TEST_PICTURES")) {
        shot.SavePPM(std::string(dir) + "/" + name + ".ppm");
    }
}

std::string Joined(std::vector<std::string> const& lines) {
    std::string text;
    for (std::string const& line : lines) text += line + "\n";
    return text;
}

// The lines that begin with prefix, in order.
std::vector<std::string> LinesStarting(clRunningGame const& game, std::string const& prefix) {
    std::vector<std::string> found;
    for (std::string const& line : game.lines()) {
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
}

// Reads the game's output until the n-th line (from 1) beginning with prefix has come, as long as
// the game runs and the deadline is not passed; that line, or empty.
std::string WaitForNthLine(clRunningGame& game, std::string const& prefix, std::size_t n, std::chrono::seconds limit) {
    auto const deadline = std::chrono::steady_clock::now() + limit;
    while (LinesStarting(game, prefix).size() < n && std::chrono::steady_clock::now() < deadline) {
        // Reading the output for a second is the pause between two looks.
        game.waitForLine("[TEST] no such line", std::chrono::seconds(1));
    }
    std::vector<std::string> const found = LinesStarting(game, prefix);
    return found.size() >= n ? found[n - 1] : std::string();
}

// Grabs the screen until the game has shown `swaps` new pictures after the first grab (the scene
// moves from frame to frame), as long as the deadline is not passed; the last picture.
RgbaImage WaitForNewFrames(std::string const& display, int swaps) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    RgbaImage shot = GrabScreen(display, SCREEN_W, SCREEN_H);
    for (int seen = 0; seen < swaps && std::chrono::steady_clock::now() < deadline;) {
        RgbaImage next = GrabScreen(display, SCREEN_W, SCREEN_H);
        if (CountDifferentPixels(next, shot, 8) > 0) {
            ++seen;
            shot = std::move(next);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return shot;
}

// Where a picture shows a colour: the count of pixels within `tolerance` of it inside the given
// share of the screen (fractions of width and height, y downward), and their middle.
struct stColourSpot {
    int count = 0;
    float x = -1.0f;  // share of the width
    float y = -1.0f;  // share of the height, downward
};
stColourSpot FindColour(RgbaImage const& shot, int r, int g, int b, int tolerance, float x0 = 0.0f, float y0 = 0.0f,
                        float x1 = 1.0f, float y1 = 1.0f) {
    stColourSpot spot;
    double sx = 0.0;
    double sy = 0.0;
    for (int y = static_cast<int>(y0 * SCREEN_H); y < static_cast<int>(y1 * SCREEN_H); ++y) {
        for (int x = static_cast<int>(x0 * SCREEN_W); x < static_cast<int>(x1 * SCREEN_W); ++x) {
            stRGBA const p = shot.at(x, SCREEN_H - 1 - y);
            if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance) {
                ++spot.count;
                sx += x;
                sy += y;
            }
        }
    }
    if (spot.count > 0) {
        spot.x = static_cast<float>(sx / spot.count / SCREEN_W);
        spot.y = static_cast<float>(sy / spot.count / SCREEN_H);
    }
    return spot;
}

// Pixels of the top rows' middle third (where the view looks up between the buildings, and no
// page draws in the small window) with no channel above a dark grey: the black of a scene that
// drew nothing there.
int DarkSkyPixels(RgbaImage const& shot) {
    int dark = 0;
    for (int y = 0; y < SCREEN_H * 15 / 100; ++y) {
        for (int x = SCREEN_W / 3; x < SCREEN_W * 2 / 3; ++x) {
            stRGBA const p = shot.at(x, SCREEN_H - 1 - y);
            if (p.r < 12 && p.g < 12 && p.b < 12) ++dark;
        }
    }
    return dark;
}

// The sample pictures' colours: the photo card's frame (image 292) and the faces of the rivals'
// photos on the race HUD's rival badges.
constexpr int CARD_FRAME[3] = {255, 199, 0};
constexpr int FACE[3] = {232, 190, 150};

TEST(AttractReplay, EachPassReplaysItsCourseWithEightCarsTheHudTheCardAndTheMusicThenEndsWithZero) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    clOwnDisplay const display;
    ASSERT_FALSE(display.name().empty()) << "no display of the test's own";
    clEmulatedBoards boards;
    ASSERT_TRUE(boards.isOpen());
    TempDir run;
    std::string const w = std::to_string(SCREEN_W);
    std::string const h = std::to_string(SCREEN_H);
    nsRunningGame::MakeRunDirectory(sample, run.path(),
                                    {{"USE_BOOT_RUN", "FALSE"},
                                     {"USE_SYNC_CONTROL", "FALSE"},
                                     {"VIDEO_XSIZE", w},
                                     {"RENDER_3D_XSIZE", w},
                                     {"MAIN_XSIZE", w},
                                     {"VIDEO_YSIZE", h},
                                     {"RENDER_3D_YSIZE", h},
                                     {"MAIN_YSIZE", h},
                                     {"MAP_MESH_FAR_CLIP", "3000.0"}});
    auto const started = std::chrono::steady_clock::now();
    clRunningGame game(run.path(), display.name(), boards.environment());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine(ATTRACT_LINE, std::chrono::seconds(300))) << Joined(game.lines());

    struct stPass {
        char const* course;
        char const* name;  // of the pictures
        int tone;
        int car;       // the attract car number the pass starts with
        bool badges;   // the intro's still frame has rivals behind the own car, whose photos the
                       // HUD shows on badges (London's rivals all stand ahead, their markers too
                       // small to make out in the small window)
    };
    stPass const passes[] = {{"San Francisco", "san_francisco", 3, 0, true}, {"London", "london", 7, 1, false}};
    std::string const prefix = std::string(PAGE) + ": ";
    std::size_t transitions = 0;  // overlay lines of the passes before
    for (std::size_t k = 0; k < 2; ++k) {
        stPass const& pass = passes[k];
        SCOPED_TRACE(pass.course);
        std::size_t const n = k + 1;
        std::string const built = WaitForNthLine(game, prefix + pass.course, 1, std::chrono::seconds(1800));
        ASSERT_EQ(prefix + pass.course + ", 8 cars, car number " + std::to_string(pass.car), built) << Joined(game.lines());
        EXPECT_EQ(prefix + "music " + std::to_string(pass.tone) + " readied in drawn frame 11",
                  WaitForNthLine(game, prefix + "music ", 2 * k + 1, std::chrono::seconds(300)));
        EXPECT_EQ(prefix + "music started after drawn frame 11, in the first movie",
                  WaitForNthLine(game, prefix + "music started", n, std::chrono::seconds(300)));

        // The intro: the cars stand still under the first movie (which lasts far longer than the
        // ten frames before the music starts).
        RgbaImage const intro = WaitForNewFrames(display.name(), 1);
        EXPECT_EQ(transitions, LinesStarting(game, prefix + "replay frame").size()) << "the intro was over";
        KeepPicture(intro, std::string("attract_replay_intro_") + pass.name);
        EXPECT_LT(DarkSkyPixels(intro), 5) << "the sky over the scene";
        if (pass.badges) {
            EXPECT_GT(FindColour(intro, FACE[0], FACE[1], FACE[2], 16).count, 1000) << "the race HUD's rival badges";
        }

        // The replay, first with the overlay and the card, then in the camera's stretch that hides them.
        struct stStretch {
            char const* state;
            bool card;
        };
        for (stStretch const stretch : {stStretch{"shown", true}, stStretch{"hidden", false}}) {
            std::string const line = WaitForNthLine(game, prefix + "replay frame", transitions + 1, std::chrono::seconds(900));
            ASSERT_NE(std::string::npos, line.find(std::string(", overlay ") + stretch.state)) << Joined(game.lines());
            ++transitions;
            // Two pictures later the screen shows a frame of the stretch; each stretch lasts
            // hundreds of frames.
            RgbaImage const shot = WaitForNewFrames(display.name(), 2);
            EXPECT_EQ(transitions, LinesStarting(game, prefix + "replay frame").size()) << "the stretch was over";
            KeepPicture(shot, std::string("attract_replay_") + stretch.state + "_" + pass.name);
            stColourSpot const card = FindColour(shot, CARD_FRAME[0], CARD_FRAME[1], CARD_FRAME[2], 12, 0.2f, 0.0f, 0.8f, 0.7f);
            std::printf("[TEST] %s, overlay %s: card colour %d pixels around (%.2f, %.2f)\n", pass.course, stretch.state,
                        card.count, static_cast<double>(card.x), static_cast<double>(card.y));
            if (stretch.card) {
                EXPECT_GT(card.count, 300) << "the photo card's frame";
                EXPECT_NEAR(card.x, 0.5f, 0.1f) << "the card above the own car";
                EXPECT_LT(card.y, 0.5f) << "the card above the own car";
            } else {
                EXPECT_LT(card.count, 50) << "no photo card while the overlay hides";
            }
            EXPECT_LT(DarkSkyPixels(shot), 5) << "the sky over the scene";
        }
        std::string const ending = WaitForNthLine(game, prefix + "ending", n, std::chrono::seconds(1800));
        ASSERT_FALSE(ending.empty()) << Joined(game.lines());
        transitions = LinesStarting(game, prefix + "replay frame").size();
        int movieFrame = -1;
        double fade = -1.0;
        ASSERT_EQ(2, std::sscanf(ending.c_str(), "[SEQ] attract demo: ending after second-movie frame %d and a %lf s fade",
                                 &movieFrame, &fade))
            << ending;
        EXPECT_GT(movieFrame, 165) << "the second movie ran to its closing frames";
        EXPECT_DOUBLE_EQ(1.0, fade);
        EXPECT_EQ(std::string(PAGE) + " end 0, car number " + std::to_string(pass.car + 1),
                  WaitForNthLine(game, std::string(PAGE) + " end", n, std::chrono::seconds(300)));
        ASSERT_TRUE(game.waitForLineCount("[SEQ] title", n, std::chrono::seconds(300))) << Joined(game.lines());
    }
    // The page's own lines, in the order of a pass.
    std::vector<std::string> const lines = game.lines();
    auto const at = [&lines](std::string const& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    EXPECT_LT(at("[SEQ] live camera"), at(PAGE));
    EXPECT_LT(at(std::string(PAGE) + " end 0, car number 1"), at("[SEQ] title"));
    std::printf("[TEST] two attract passes in %.0f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

    game.signal(SIGTERM);
    EXPECT_EQ(0, game.waitForEnd(std::chrono::seconds(60))) << Joined(game.lines());
}

}  // namespace
