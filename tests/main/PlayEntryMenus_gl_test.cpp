// The whole program with the emulated I/O board: two coins (one play's credit) and the start
// pedal end the attract loop, and the play's entry menus follow, car select and then stage
// select, each deciding on the pedal, then the rule pages, back to the waiting screen.
#include "EmulatedBoards.h"
#include "PedalPresses.h"
#include "RunningGame.h"
#include "SmallRunDirectory.h"
#include "clJvsBoardPty.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using nsRunningGame::clEmulatedBoards;
using nsRunningGame::clRunningGame;
using nsRunningGame::PEDAL_UP;
using nsRunningGame::PumpPedalUntil;

constexpr char ATTRACT_LINE[] = "[SEQ] attract: close the window, press Escape or q, or Ctrl-C to quit";

TEST(PlayEntryMenus, ACreditAndTheStartPedalLeadThroughCarAndStageSelectToTheRules) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    clEmulatedBoards boards;
    ASSERT_TRUE(boards.isOpen());
    clJvsBoardPty& board = boards.jvsLine();
    board.board().setAnalog(2, PEDAL_UP);
    TempDir run;
    nsRunningGame::MakeRunDirectoryWithoutBootRun(sample, run.path());
    clRunningGame game(run.path(), "", boards.environment());
    game.haltWaitsOn(nsRunningGame::FrozenCabinetLines());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine(ATTRACT_LINE, std::chrono::seconds(120)))
        << testing::PrintToString(game.lines());
    board.board().insertCoins(1, 2);

    EXPECT_TRUE(PumpPedalUntil(game, board, "[SEQ] car select", 120)) << testing::PrintToString(game.lines());
    EXPECT_TRUE(PumpPedalUntil(game, board, "[SEQ] car select end 0", 240)) << testing::PrintToString(game.lines());
    EXPECT_TRUE(PumpPedalUntil(game, board, "[SEQ] stage select", 60)) << testing::PrintToString(game.lines());
    EXPECT_TRUE(PumpPedalUntil(game, board, "[SEQ] stage select end 0", 240)) << testing::PrintToString(game.lines());
    // The sample cabinet uses a camera and has none: no photo shot; then the rule pages.
    EXPECT_TRUE(game.waitForLine("[SEQ] game rule single end 0", std::chrono::seconds(120)))
        << testing::PrintToString(game.lines());
    for (std::string const& line : game.lines()) EXPECT_NE("[SEQ] fotavi shot", line);
    game.signal(SIGTERM);
    game.waitForEnd(std::chrono::seconds(60));
}

}  // namespace
