// The whole program's top-level flow on the test's display with the emulated I/O board: the clock
// check, the boot and the attract loop at power-on; the board's test switch held takes the
// cabinet into the test mode (join state 30, the credits moved into the test mode's coin count),
// released it leads through the test-mode wait and a boot back to the attract loop. Every step
// is awaited on the game's own log lines, never on time.
#include "EmulatedBoards.h"
#include "RunningGame.h"
#include "SmallRunDirectory.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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
constexpr int ROUND_TRIPS = 50;
constexpr std::chrono::seconds LIMIT(120);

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
    clRunningGame game(run.path(), "", boards.environment());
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
