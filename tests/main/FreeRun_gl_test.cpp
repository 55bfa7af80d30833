// The game's program driving free-run races (GAME_FREE_RUN) on the sample tree, as a developer
// does on a PC: the emulated I/O board holds the accelerator down and the wheel to the left, the
// emulated wheel board takes its power from the I/O board's output; the race starts, the cabinet's
// lamps come on, the wheel board gets centre positions that follow the car's sliding, and SIGTERM
// ends it with status 0.
// A malformed switch ends the start at once with one line and status 2, writing nothing.
// GAME_DEBUG_SEQ=flow opens the free run's selection screen in place of the game's flow.
#include "RunningGame.h"
#include "SmallRunDirectory.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include "clJvsBoardPty.h"
#include "clWheelBoardPty.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nsRunningGame::clRunningGame;

constexpr char START_LINE[] = "-------------start_race-------------";
constexpr uint8_t LAMP_VIEW = 0x02;   // general output byte 0
constexpr uint8_t LAMP_NITRO = 0x04;
constexpr uint8_t WHEEL_POWER = 0x80;
constexpr int REST_CENTRE = 511;  // the factory settings' wheel centre
// Mesa's software renderer filters anisotropically with a loop over the texels of each pixel's
// footprint, which costs it about twenty times the rest of a race frame; hidden, the game draws
// without it (see the README's "Driving a race").
constexpr char SOFTWARE_RENDERER_SETTING[] =
    "MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_filter_anisotropic -GL_ARB_texture_filter_anisotropic";

bool Has(std::vector<std::string> const& lines, std::string const& text) {
    for (std::string const& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(FreeRun, AMalformedSwitchEndsTheStartWithOneLineAndStatusTwo) {
    for (char const* value : {"paris", "chicago,car=9", "london,fast", ""}) {
        SCOPED_TRACE(value);
        TempDir run;
        clRunningGame game(run.path(), "", {std::string("GAME_FREE_RUN=") + value});
        ASSERT_TRUE(game.started());
        int const status = game.waitForEnd(std::chrono::seconds(60));
        ASSERT_TRUE(WIFEXITED(status)) << testing::PrintToString(game.lines());
        EXPECT_EQ(WEXITSTATUS(status), 2);
        ASSERT_EQ(game.lines().size(), 1u) << testing::PrintToString(game.lines());
        EXPECT_NE(game.lines()[0].find(std::string("GAME_FREE_RUN=") + value), std::string::npos);
        EXPECT_NE(game.lines()[0].find("chicago, london, sanfrancisco and newyork"), std::string::npos);
        EXPECT_TRUE(fs::is_empty(run.path())) << "nothing is written";
    }
}

TEST(FreeRun, ARaceOnChicagoStartsLightsTheLampsMovesTheWheelCentreAndEndsOnSigterm) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    TempDir run;
    nsRunningGame::MakeSmallRunDirectory(sample, run.path());

    clJvsBoardPty jvs;
    ASSERT_TRUE(jvs.isOpen());
    jvs.board().setAnalog(2, 60000);  // accelerator fully down
    jvs.board().setAnalog(1, 4000);   // steering at full left
    jvs.start();
    clWheelBoardPty wheel;
    ASSERT_TRUE(wheel.isOpen());
    wheel.setPowerSource([&jvs] { return (jvs.board().generalOutput(0) & WHEEL_POWER) != 0; });
    wheel.start();

    clRunningGame game(run.path(), "",
                       {"GAME_FREE_RUN=chicago", "GAME_JVS_DEVICE=" + jvs.slavePath(),
                        "GAME_SERIAL_PORT1=" + wheel.slavePath(), "ZQADRV_OUTPUT=null", SOFTWARE_RENDERER_SETTING});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine(START_LINE, std::chrono::seconds(900)))
        << "the race does not start:\n" << testing::PrintToString(game.lines());

    // The lamps blink: watch the outputs. The wheel gets the car's cornering: the centre it is
    // sent during the race leaves the rest position and moves on while the car slides.
    uint8_t seen = 0;
    std::set<int> centres;  // other than the rest position
    int const before = wheel.board().commands();
    auto const lamps = [&seen] { return (seen & (LAMP_VIEW | LAMP_NITRO)) == (LAMP_VIEW | LAMP_NITRO); };
    auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (std::chrono::steady_clock::now() < until && (!lamps() || centres.size() < 2)) {
        seen |= jvs.board().generalOutput(0);
        std::vector<stWheelCommand> const history = wheel.board().history();
        for (std::size_t i = static_cast<std::size_t>(before); i < history.size(); ++i) {
            if (history[i].center != REST_CENTRE) centres.insert(history[i].center);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(seen & LAMP_VIEW, 0) << "the view-change lamp comes on";
    EXPECT_NE(seen & LAMP_NITRO, 0) << "the nitro lamp comes on";
    std::ostringstream seenCentres;
    for (int const centre : centres) seenCentres << centre << " ";
    EXPECT_GE(centres.size(), 2u) << "centres away from " << REST_CENTRE << " during the race: " << seenCentres.str()
                                  << "(" << wheel.board().commands() - before << " commands)";

    game.signal(SIGTERM);
    int const status = game.waitForEnd(std::chrono::seconds(300));
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << testing::PrintToString(game.lines());
    EXPECT_EQ(WEXITSTATUS(status), 0) << testing::PrintToString(game.lines());
    EXPECT_TRUE(Has(game.lines(), "[MAIN] shutdown finished"));
    wheel.stop();
    jvs.stop();
}

TEST(FreeRunFlow, AMalformedDebugSeqEndsTheStartWithOneLineAndStatusTwo) {
    for (char const* value : {"menu", ""}) {
        SCOPED_TRACE(value);
        TempDir run;
        clRunningGame game(run.path(), "", {std::string("GAME_DEBUG_SEQ=") + value});
        ASSERT_TRUE(game.started());
        int const status = game.waitForEnd(std::chrono::seconds(60));
        ASSERT_TRUE(WIFEXITED(status)) << testing::PrintToString(game.lines());
        EXPECT_EQ(WEXITSTATUS(status), 2);
        ASSERT_EQ(game.lines().size(), 1u) << testing::PrintToString(game.lines());
        EXPECT_NE(game.lines()[0].find(std::string("GAME_DEBUG_SEQ=") + value + ":"), std::string::npos);
        EXPECT_NE(game.lines()[0].find("accepted: GAME_DEBUG_SEQ=flow"), std::string::npos);
        EXPECT_NE(game.lines()[0].find("GAME_DEBUG_SEQ=quiber"), std::string::npos);
        EXPECT_TRUE(fs::is_empty(run.path())) << "nothing is written";
    }
}

TEST(FreeRunFlow, TheSwitchOpensTheSelectionScreenAndSigtermEndsItWithStatusZero) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    TempDir run;
    nsRunningGame::MakeSmallRunDirectory(sample, run.path());
    clRunningGame game(run.path(), "", {"GAME_DEBUG_SEQ=flow", "ZQADRV_OUTPUT=null"});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("[SEQ] free run: selection screen", std::chrono::seconds(300)))
        << testing::PrintToString(game.lines());
    EXPECT_FALSE(Has(game.lines(), "[SEQ] attract")) << "the game's flow does not run";
    game.signal(SIGTERM);
    int const status = game.waitForEnd(std::chrono::seconds(120));
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << testing::PrintToString(game.lines());
    EXPECT_EQ(WEXITSTATUS(status), 0) << testing::PrintToString(game.lines());
    EXPECT_TRUE(Has(game.lines(), "[MAIN] shutdown finished"));
}

TEST(FreeRunFlow, TheQuiberSwitchOpensTheQuiberMenuAndSigtermEndsItWithStatusZero) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    TempDir run;
    nsRunningGame::MakeSmallRunDirectory(sample, run.path());
    clRunningGame game(run.path(), "", {"GAME_DEBUG_SEQ=quiber", "ZQADRV_OUTPUT=null"});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("[SEQ] quiber: Debug QUIBER menu", std::chrono::seconds(300)))
        << testing::PrintToString(game.lines());
    EXPECT_FALSE(Has(game.lines(), "[SEQ] attract")) << "the game's flow does not run";
    game.signal(SIGTERM);
    int const status = game.waitForEnd(std::chrono::seconds(120));
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << testing::PrintToString(game.lines());
    EXPECT_EQ(WEXITSTATUS(status), 0) << testing::PrintToString(game.lines());
    EXPECT_TRUE(Has(game.lines(), "[MAIN] shutdown finished"));
}

}  // namespace
