#include "EmulatedBoards.h"
#include "GameOnItsOwnDisplay.h"
#include "RunningGame.h"
#include "SmallRunDirectory.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nsRunningGame::clEmulatedBoards;
using nsRunningGame::clRunningGame;

constexpr char ATTRACT_LINE[] = "[SEQ] attract: close the window, press Escape or q, or Ctrl-C to quit";
constexpr char CLOCK_LINE[] = "[CMD] not a cabinet, skipped: su -c 'hwclock --hctosys'";
// The command's closing line break is not shown.
constexpr char PAGE_CACHE_LINE[] = "[CMD] not a cabinet, skipped: su -c 'sysctl -w vm.drop_caches=3 > /dev/null'";
constexpr char SHUTDOWN_LINE[] = "[MAIN] shutdown finished";
constexpr char DISPLAY_LOST_LINE[] = "[MAIN] the display went away: the game ends";

// The game ends by itself within a minute with the exit status and the last line given, never
// through a signal.
void ExpectEnd(clRunningGame& game, int code, char const* lastLine) {
    int const status = game.waitForEnd(std::chrono::seconds(60));
    std::vector<std::string> const& lines = game.lines();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << testing::PrintToString(lines);
    EXPECT_EQ(WEXITSTATUS(status), code) << testing::PrintToString(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), lastLine) << testing::PrintToString(lines);
}

std::ptrdiff_t Position(std::vector<std::string> const& lines, std::string const& line) {
    auto const found = std::find(lines.begin(), lines.end(), line);
    return found == lines.end() ? -1 : found - lines.begin();
}

std::ptrdiff_t LastPosition(std::vector<std::string> const& lines, std::string const& line) {
    auto const found = std::find(lines.rbegin(), lines.rend(), line);
    return found == lines.rend() ? -1 : (lines.rend() - found) - 1;
}

// SIGINT (Ctrl-C) and SIGTERM stop the running game through its normal shutdown: it leaves its
// frame loop after the signal, the sequence's end is logged as on a quit, and it exits with 0.
// The attract loop's line is awaited while the game runs: its output reaches a pipe line by line, so
// the line is there before anything ends the game.
TEST(StopSignals, TheGameQuitsThroughItsNormalShutdownWithStatusZero) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    for (int const number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(number));
        clEmulatedBoards boards;
        ASSERT_TRUE(boards.isOpen());
        TempDir run;
        nsRunningGame::MakeRunDirectoryWithoutBootRun(sample, run.path());
        clRunningGame game(run.path(), "", boards.environment());
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForLine(ATTRACT_LINE, std::chrono::seconds(120)))
            << "no attract line while the game runs:\n" << testing::PrintToString(game.lines());
        game.signal(number);
        ASSERT_NO_FATAL_FAILURE(ExpectEnd(game, 0, SHUTDOWN_LINE));
        std::vector<std::string> const& lines = game.lines();
        EXPECT_EQ(Position(lines, "main"), -1) << "no bare program name in the log";
        for (std::string const& line : lines) {
            if (line.find("su -c") != std::string::npos) {
                EXPECT_EQ(line.rfind("[CMD] ", 0), 0u) << "a command is logged only in its [CMD] line: " << line;
            }
        }
        std::ptrdiff_t const clock = Position(lines, CLOCK_LINE);
        std::ptrdiff_t const clockCheck = Position(lines, "[SEQ] clock check");
        std::ptrdiff_t const attract = Position(lines, ATTRACT_LINE);
        // Every sequence's end drops the page cache; the attract page's end is the last.
        std::ptrdiff_t const pageCache = LastPosition(lines, PAGE_CACHE_LINE);
        EXPECT_TRUE(0 < clock && clock < clockCheck && clockCheck < attract && attract < pageCache)
            << "in the order they happen:\n" << testing::PrintToString(lines);
        for (std::string const& line : lines) {
            EXPECT_EQ(line.find("XIO"), std::string::npos) << "the display went before the game: " << line;
        }
    }
}

// A game on a display of its own whose display goes away once `beforeLoss` has returned: it ends
// with status 1 and one line saying so.
void ExpectTheEndWhenTheDisplayGoes(std::string const& sample, std::function<void(clRunningGame&)> const& beforeLoss) {
    nsRunningGame::clGameOnItsOwnDisplay started(sample);
    ASSERT_EQ(started.failure(), "");
    clRunningGame& game = started.game();
    ASSERT_NO_FATAL_FAILURE(beforeLoss(game));
    started.display().end();
    ASSERT_NO_FATAL_FAILURE(ExpectEnd(game, 1, DISPLAY_LOST_LINE));
    std::vector<std::string> const& lines = game.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), DISPLAY_LOST_LINE), 1);
    std::printf("[TEST] the display went away after the line \"%s\"\n", lines.size() > 1 ? lines[lines.size() - 2].c_str() : "");
}

// The X server goes away under the running game: it ends with status 1 and one line saying so,
// never with a signal (the sound mixer and the worker threads must not run on into a freed heap).
TEST(DisplayLoss, TheGameEndsWithStatusOneAndOneLineWhenItsDisplayGoesAway) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    for (int const afterMs : {0, 1500}) {
        SCOPED_TRACE(afterMs);
        ExpectTheEndWhenTheDisplayGoes(sample, [afterMs](clRunningGame& game) {
            ASSERT_TRUE(game.waitForLine(ATTRACT_LINE, std::chrono::seconds(120)))
                << testing::PrintToString(game.lines());
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        });
    }
}

// Twenty games whose X server goes away 3 to 10 s after their start, wherever that finds them
// (start-up, the boot's pages, the attract loop): each ends with status 1 and the one line. Twenty
// starts take minutes, so the run is asked for by name.
TEST(DisplayLoss, TwentyGamesWhoseDisplayGoesAwayThreeToTenSecondsAfterTheStartEachEndWithStatusOne) {
    if (std::getenv("GAME_LONG_TESTS") == nullptr) {
        GTEST_SKIP() << "NOT RUN: twenty game starts take minutes; set GAME_LONG_TESTS=1 to run it";
    }
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    constexpr int RUNS = 20;
    for (int i = 0; i < RUNS; ++i) {
        // Spread evenly from 3 s to 10 s after the start.
        auto const after = std::chrono::milliseconds(3000 + i * 7000 / (RUNS - 1));
        SCOPED_TRACE(std::to_string(after.count()) + " ms after the start");
        ExpectTheEndWhenTheDisplayGoes(sample, [after](clRunningGame&) { std::this_thread::sleep_for(after); });
    }
}

}  // namespace
