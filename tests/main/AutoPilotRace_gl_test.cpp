// The game's program playing a whole single race on Chicago with the developer switch
// GAME_AUTO_PILOT: the race runs from its count-down to the finish camera, its "[RACE]" line reports
// the goal, and the player's trail file is written at the end of the race.
#include "RunningGame.h"
#include "SmallRunDirectory.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using nsRunningGame::clRunningGame;

TEST(AutoPilotRace, AWholeSingleRaceOnChicagoReachesTheGoalAndWritesTheTrail) {
    // Thousands of race frames on Mesa's software renderer, after minutes of warm-up: far longer
    // than the suite may take on a two-core machine, so this run is asked for by name.
    if (std::getenv("GAME_LONG_TESTS") == nullptr) {
        GTEST_SKIP() << "NOT RUN: a whole auto-pilot race on the software renderer takes about an hour; "
                        "set GAME_LONG_TESTS=1 to run it";
    }
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    TempDir run;
    nsRunningGame::MakeSmallRunDirectory(sample, run.path());
    clRunningGame game(run.path(), "", {"GAME_AUTO_PILOT=1", "ZQADRV_OUTPUT=null"});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("[SEQ] race single", std::chrono::seconds(1800)))
        << "the race does not start:\n" << testing::PrintToString(game.lines());
    ASSERT_TRUE(game.waitForLine("[RACE] end ", std::chrono::seconds(4 * 3600)))
        << "the race does not end:\n" << testing::PrintToString(game.lines());
    std::string end;
    for (std::string const& line : game.lines()) {
        if (line.find("[RACE] end ") != std::string::npos) end = line;
        if (line.find("[RACE] ") != std::string::npos) std::printf("[TEST] %s\n", line.c_str());
    }
    EXPECT_NE(end.find("[RACE] end Goal, rank "), std::string::npos) << end;
    EXPECT_NE(end.find("order: "), std::string::npos) << end;
    ASSERT_TRUE(game.waitForLine("[SEQ] race single end 0", std::chrono::seconds(300)));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(run.path()) / "save0" / "tmp" / "trail.bin"))
        << "the player's trail is written at the end of the race";
    game.signal(SIGTERM);
    int const status = game.waitForEnd(std::chrono::seconds(300));
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
