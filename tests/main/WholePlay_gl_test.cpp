// A paid play on one cabinet, driven only through the emulated boards of the game's own program:
// coins, the start pedal, the pedal through the menus and PIN digits on the ten-key, timed on the
// game's "[SEQ]" lines; the saved store is then read from both save trees by a reader written
// from the record layouts. SIGTERM at any screen ends the game with status 0, and the next start
// loads the store again.
#include "EmulatedBoards.h"
#include "toolkit/BuildPaths.h"
#include "JvsBoardCommands.h"
#include "PedalPresses.h"
#include "RecordedGhostTrails.h"
#include "RunningGame.h"
#include "ScreenPictures.h"
#include "SmallRunDirectory.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "main/SaveDirectories.h"
#include "support/SampleTree.h"
#include "support/SavedStoreReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nsRunningGame::clEmulatedBoards;
using nsRunningGame::clRunningGame;
using namespace nsSavedStore;

constexpr char ATTRACT_LINE[] = "[SEQ] attract on a virtual display: Ctrl-C or SIGTERM quits";
constexpr char SHUTDOWN_LINE[] = "[MAIN] shutdown finished";
constexpr char PILOT_LINE[] = "[RACE] the auto-pilot drives at pace 1.00, unpaced";
constexpr std::uint16_t PEDAL_UP = 5900;
// The wheel and the brake at rest, as a cabinet's board reads them.
constexpr std::uint16_t WHEEL_CENTRE = 28600;
constexpr std::uint16_t BRAKE_UP = 29000;
constexpr int CABINET_SERIAL = 1234567;
// The game's window (the configuration's video size), at the origin of its own display.
constexpr int WINDOW_W = 320;
constexpr int WINDOW_H = 180;
constexpr int CHICAGO = 1;
constexpr int SAN_FRANCISCO = 3;
// The auto-pilot's pace in the races, and the faster pace of the default ghosts ahead of it.
constexpr double PLAYER_PACE = 1.0;
constexpr double GHOST_PACE = 1.15;

// A cabinet's run directory over the sample tree: no boot run, no camera (the photo shot runs and
// takes its picture without one), a small window so that the software renderer keeps up, and the
// sound driver beside the program on its null output. Unpaced frames run the screens' countdowns
// faster than wall time (the pages after a race, cheap to draw, count their eight seconds in under
// one); paced ones (at most 60 a second) give a countdown at least its seconds, so that a player's
// answers reach their screens in time on a loaded machine. The races, which nobody answers, run
// unpaced in both (the auto-pilot's switch asks so): a paced race held a test slot for minutes.
enum class emPacing { UNPACED, PACED };
void MakeCabinetDirectory(std::string const& sample, std::string const& run, emPacing pacing = emPacing::UNPACED,
                          std::vector<std::pair<std::string, std::string>> const& extra = {}) {
    char const* const sync = pacing == emPacing::PACED ? "TRUE" : "FALSE";
    std::vector<std::pair<std::string, std::string>> rows = {
        {"USE_BOOT_RUN", "FALSE"}, {"USE_CAMERA_DEVICE", "FALSE"}, {"USE_SYNC_CONTROL", sync},
        {"VIDEO_XSIZE", "320"},    {"RENDER_3D_XSIZE", "320"},     {"MAIN_XSIZE", "320"},
        {"VIDEO_YSIZE", "180"},    {"RENDER_3D_YSIZE", "180"},     {"MAIN_YSIZE", "180"},
        {"MAP_MESH_FAR_CLIP", "3000.0"}};
    rows.insert(rows.end(), extra.begin(), extra.end());
    nsRunningGame::MakeRunDirectory(sample, run, rows);
    fs::copy_file(GAME_ZQADRV_PATH, fs::path(run) / "zqAdrv.dll");
}

// A PIN player stored as an earlier play on this cabinet left it, written by the game's own record.
void StorePinPlayer(std::string const& run, int serial, std::vector<int> const& pin, int car) {
    ScopedWorkingDirectory const here(run);
    CreateSaveDirectories();
    stGhostPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, CABINET_SERIAL);
    for (std::size_t i = 0; i < pin.size(); ++i) record.m_pin[i] = static_cast<char>(pin[i]);
    record.m_history.m_car = static_cast<std::int8_t>(car);
    record.m_history.m_count = 1;
    record.m_custom[static_cast<std::size_t>(car - 1)].m_count = 1;
    ASSERT_TRUE(record.Save(""));
}

// One cabinet: its boards and its game, started in the run directory.
class clCabinet {
public:
    // The auto-pilot drives the races of paid plays, at the player's pace and unpaced, their scene
    // drawn in one frame of eight: the software renderer's frames were most of a race's time.
    explicit clCabinet(std::string const& run) {
        m_boards.jvs().setAnalog(1, WHEEL_CENTRE);
        m_boards.jvs().setAnalog(2, PEDAL_UP);
        m_boards.jvs().setAnalog(3, BRAKE_UP);
        std::vector<std::string> environment = m_boards.environment();
        environment.insert(environment.end(), {"ZQADRV_OUTPUT=null", "GAME_VIRTUAL_DISPLAY=1",
                                               "GAME_CABINET_SERIAL=" + std::to_string(CABINET_SERIAL),
                                               "GAME_AUTO_PILOT=" + std::to_string(PLAYER_PACE) + ",play,unpaced",
                                               "GAME_SCENE_DRAW_EVERY=8",
                                               // Mesa's software renderer filters anisotropically with a loop
                                               // over each pixel's texel footprint: minutes per race warm-up.
                                               "MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_filter_anisotropic "
                                               "-GL_ARB_texture_filter_anisotropic"});
        m_game = std::make_unique<clRunningGame>(run, m_display.name(), environment);
        m_game->haltWaitsOn(nsRunningGame::FrozenCabinetLines());
    }
    clRunningGame& game() { return *m_game; }
    bool ready() const { return !m_display.name().empty() && m_boards.isOpen() && m_game->started(); }

    // The next `count`-th appearance of the line within the limit.
    bool waitFor(std::string const& line, std::size_t count = 1, std::chrono::seconds limit = 300s) {
        return m_game->waitForLineCount(line, count, limit);
    }
    void coins(int count) { m_boards.jvs().insertCoins(1, count); }
    // The wheel board stops answering the game's commands (its answers would come an hour late).
    void silenceWheel() { m_boards.wheelLine().setAnswerDelay(3600 * 1000); }
    // Presses and releases the pedal, a second apart, until the line has come `count` times.
    bool pedalUntil(std::string const& line, std::size_t count = 1, int tries = 240) {
        return nsRunningGame::PumpPedal(m_boards.jvs(), PEDAL_UP, tries, [&](std::chrono::seconds limit) {
            return m_game->waitForLineCount(line, count, limit);
        });
    }
    // The `count`-th line starting with `prefix` within the limit.
    bool waitForStart(std::string const& prefix, std::size_t count = 1, std::chrono::seconds limit = 300s) {
        return nsRunningGame::WaitForLinesStarting(*m_game, prefix, count, limit);
    }
    // As pedalUntil, for the `count`-th line starting with `prefix`.
    bool pedalUntilStart(std::string const& prefix, std::size_t count = 1, int tries = 240) {
        return nsRunningGame::PumpPedal(m_boards.jvs(), PEDAL_UP, tries, [&](std::chrono::seconds limit) {
            return waitForStart(prefix, count, limit);
        });
    }
    // One cursor step of the wheel (+1 right, -1 left) in a paced run: the menu steps in the first
    // frame that sees the wheel at full lock and repeats after 36 frames held, at least 600 ms at
    // 60 frames a second. Turned for 300 ms, the turn outlasts the longest frames of a loaded
    // machine (a tenth of a second was missed by a menu frame of about 230 ms) and stays far inside
    // the repeat; then back to its centre.
    void steer(int step) {
        m_boards.jvs().setAnalog(1, step > 0 ? 55000 : 4000);
        std::this_thread::sleep_for(300ms);
        m_boards.jvs().setAnalog(1, WHEEL_CENTRE);
        std::this_thread::sleep_for(500ms);
    }
    // One key of the ten-key held and let go. A key counts once it is seen down in one frame and up
    // in a later one; the hold and the gap are far longer than a frame of this run.
    void tenKey(char key) {
        RunJvsBoardCommand(m_boards.jvsLine(), std::string("tenkey ") + key + " on");
        std::this_thread::sleep_for(700ms);
        RunJvsBoardCommand(m_boards.jvsLine(), std::string("tenkey ") + key + " off");
        std::this_thread::sleep_for(500ms);
    }
    // Keys typed on the open PIN screen `screen`, which shows `shown` digits, each held until the
    // game took it; empty when all were taken.
    std::string type(std::string const& screen, int shown, std::string const& keys) {
        return nsRunningGame::TypeOnTenKey(
            *m_game,
            [this](char key, bool down) {
                RunJvsBoardCommand(m_boards.jvsLine(), std::string("tenkey ") + key + (down ? " on" : " off"));
            },
            screen, shown, keys);
    }
    // A ten-key digit during car select opens the PIN screen seeded with it. The menu starts reading
    // the ten-key near the frame its car select takes input (a digit pressed well before is not
    // seen), so the first press waits for that line, and a press is repeated only when the screen
    // has not opened. A repeat after the screen opened would be typed on it as a second digit, so a
    // press is given long to show its line: on a loaded machine the test's reading of the game's
    // lines can fall seconds behind.
    bool openPinInput(char digit) {
        if (!m_game->waitForLine("[SEQ] car select takes input", 300s)) return false;
        for (int i = 0; i < 10; ++i) {
            tenKey(digit);
            if (m_game->waitForLine("[SEQ] PIN input", 15s)) return true;
        }
        return false;
    }
    // A picture of the game's window taken until `done` holds, `stop` ends the wait (asked between
    // two pictures), the game ends or `limit` passes: the first that will do, else the one with the
    // most colours, kept as `name` where GL_TEST_PICTURES asks for pictures.
    RgbaImage picture(std::string const& name, std::function<bool(RgbaImage const&)> const& done,
                      std::chrono::seconds limit = 5s, std::function<bool()> const& stop = [] { return false; }) {
        RgbaImage const shot = nsRunningGame::BestPicture(
            [this] { return grab(); }, done,
            [](RgbaImage const& shot, RgbaImage const& best) {
                return nsRunningGame::ColourCount(shot) > nsRunningGame::ColourCount(best);
            },
            [this] { m_game->readFor(100ms); }, limit,
            [this, &stop] { return !m_game->halt().empty() || !m_game->readArrived() || stop(); });
        nsRunningGame::KeepPicture(shot, name);
        return shot;
    }
    // The picture with the most colours of those taken while the screen that writes `opening` is
    // open, before the one that writes `next`, as the `count`-th of each: the pictures are taken
    // once `opening` has been read, and one is kept only when `next` has still not come after it
    // was taken. The game writes a screen's line before that screen draws its first frame, so a
    // kept picture cannot show the next screen. Kept as `name` where GL_TEST_PICTURES asks for
    // pictures; none when `next` came before any picture was taken (or neither line within `limit`).
    std::optional<RgbaImage> pictureBefore(std::string const& opening, std::string const& next, std::size_t count,
                                           std::string const& name, std::chrono::seconds limit) {
        auto const deadline = std::chrono::steady_clock::now() + limit;
        std::optional<RgbaImage> best;
        if (!m_game->waitForLineCount(opening, count, limit)) return best;
        while (m_game->countOf(next) < count && m_game->halt().empty() && std::chrono::steady_clock::now() < deadline) {
            RgbaImage shot = grab();
            if (!m_game->readArrived() || m_game->countOf(next) >= count) break;
            if (!best || nsRunningGame::ColourCount(shot) > nsRunningGame::ColourCount(*best)) best = std::move(shot);
            m_game->readFor(100ms);
        }
        if (best) nsRunningGame::KeepPicture(*best, name);
        return best;
    }

    // Stops the game with SIGTERM; its exit status (-1 when it did not end in time).
    int terminate() {
        m_game->signal(SIGTERM);
        return m_game->waitForEnd(300s);
    }
    // The game's last lines, whole, for a failure's message.
    std::string log() const {
        // The attract loop's pages repeat while nothing happens: left out, the play's lines stay in view.
        std::vector<std::string> lines;
        for (std::string const& line : m_game->lines()) {
            bool const attract = line.rfind("[CMD] ", 0) == 0 || line == "[SEQ] title" || line == "[SEQ] maker logo" ||
                                 line == "[SEQ] live camera" || line == "[SEQ] demo (not built yet)";
            if (!attract) lines.push_back(line);
        }
        std::string text;
        for (std::size_t i = lines.size() > 160 ? lines.size() - 160 : 0; i < lines.size(); ++i) text += lines[i] + "\n";
        return text;
    }

private:
    RgbaImage grab() const { return nsRunningGame::GrabScreen(m_display.name(), WINDOW_W, WINDOW_H); }

    // The game's window is the only one on it: on a display shared with the suite's other drawing
    // tests their windows, at the same origin, could cover it in a picture.
    nsRunningGame::clOwnDisplay m_display;
    clEmulatedBoards m_boards;
    std::unique_ptr<clRunningGame> m_game;
};

// The game ended through its normal shutdown with status 0.
void ExpectCleanEnd(clCabinet& cabinet, int status) {
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << cabinet.log();
    EXPECT_EQ(WEXITSTATUS(status), 0) << cabinet.log();
    ASSERT_FALSE(cabinet.game().lines().empty());
    EXPECT_EQ(cabinet.game().lines().back(), SHUTDOWN_LINE) << cabinet.log();
}

// Prints the screens' and races' figures lines ("[SEQ] <name>: F frames in S s, peak P fiber
// slots", "[RACE] F frames in S s, ...") and whatever the board link logged ("[JVS] ...").
void ReportScreens(clCabinet& cabinet) {
    for (std::string const& line : cabinet.game().lines()) {
        bool const figures = (line.rfind("[SEQ] ", 0) == 0 || line.rfind("[RACE] ", 0) == 0) &&
                             line.find(" frames in ") != std::string::npos;
        if (figures || line.rfind("[JVS] ", 0) == 0) {
            std::printf("[TEST] %s\n", line.c_str());
        }
    }
    std::fflush(stdout);
}

// The position of the n-th (1-based) appearance of a line; -1 when it is not there.
std::ptrdiff_t Position(std::vector<std::string> const& lines, std::string const& line, int n = 1) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line && --n == 0) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

// The run directory's default trails of the raced courses are the auto-pilot's run recorded at a
// faster pace than the player's: the game's trail reader accepts each for its course, and each
// is quicker than the sample's level-8 ghost (the full reference pace, the player's own).
TEST(WholePlayRunDirectory, DefaultTrailsOfTheRacedCoursesAreFasterRecordingsTheTrailReaderAccepts) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    TempDir run;
    MakeCabinetDirectory(sample, run.path());
    std::string const problem = nsRunningGame::UseRecordedDefaultTrails(HEADLESS_RACE_PROGRAM, sample, run.path(),
                                                                         {CHICAGO, SAN_FRANCISCO}, GHOST_PACE);
    ASSERT_EQ(problem, "");
    struct stCity {
        int course;
        char const* directory;
        char const* fullPace;  // the sample's level-8 trail
    };
    for (stCity const& city : {stCity{CHICAGO, "Chicago", "ch19_Lv8.bin"}, stCity{SAN_FRANCISCO, "San Francisco", "sf19_Lv8.bin"}}) {
        SCOPED_TRACE(city.directory);
        fs::path const trails = fs::path(run.path()) / "data/ghost/default_trail" / city.directory;
        ASSERT_FALSE(fs::is_symlink(trails));
        int count = 0;
        for (fs::directory_entry const& trail : fs::directory_iterator(trails)) {
            EXPECT_EQ(nsRunningGame::TrailProblem(trail.path().string(), city.course), "");
            ++count;
        }
        EXPECT_EQ(count, static_cast<int>(std::distance(fs::directory_iterator(fs::path(sample) / "data/ghost/default_trail" / city.directory),
                                                         fs::directory_iterator())));
        auto const runTime = [](fs::path const& file) {
            std::ifstream in(file, std::ios::binary);
            std::vector<std::uint8_t> const image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            vx::STrailContent content;
            std::string reason;
            return vx::DecodeTrailFile(image.data(), image.size(), &content, &reason) ? content.fRunTime : -1.0f;
        };
        fs::path const sampleFull = fs::path(sample) / "data/ghost/default_trail" / city.directory / city.fullPace;
        ASSERT_TRUE(fs::exists(sampleFull)) << sampleFull;
        float const recorded = runTime(trails / city.fullPace);
        EXPECT_GT(recorded, 0.0f);
        EXPECT_LT(recorded, runTime(sampleFull)) << "the recording is ahead of an auto-pilot at the full pace";
    }
    EXPECT_TRUE(fs::is_symlink(fs::path(run.path()) / "data/ghost/default_trail/London")) << "other courses keep the sample's";
    EXPECT_TRUE(fs::is_symlink(fs::path(run.path()) / "data/ghost/default"));
}

// Credit B: a PIN player known to the store pays, starts, types the PIN on the ten-key during car
// select and is shown the profile; SIGTERM during the second car select ends the game with 0, and
// the next start loads the store with the player unchanged.
TEST(WholePlay, APinTypedDuringCarSelectShowsTheProfileAndSigtermInTheSecondCarSelectKeepsTheStore) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    TempDir run;
    // Paced: unpaced, an idle machine draws the PIN screen fast enough that its count runs out
    // while the keys are still being typed.
    MakeCabinetDirectory(sample, run.path(), emPacing::PACED);
    ASSERT_NO_FATAL_FAILURE(StorePinPlayer(run.path(), 7, {2, 4, 6, 8, 1, 3}, 5));
    clSavedStoreReader reader(run.path());
    std::string before;
    ASSERT_TRUE(reader.ReadFile("ghost/player/pinplayer/PPL-1234567-000007.gst", &before)) << reader.Error();

    auto const started = std::chrono::steady_clock::now();
    {
        clCabinet cabinet(run.path());
        ASSERT_TRUE(cabinet.ready());
        ASSERT_TRUE(cabinet.waitFor("[BOOT] player store loaded: 1 players")) << cabinet.log();
        ASSERT_TRUE(cabinet.waitFor(ATTRACT_LINE)) << cabinet.log();
        cabinet.coins(2);
        ASSERT_TRUE(cabinet.pedalUntil("[SEQ] car select", 1, 180)) << cabinet.log();
        // The first digit opens the PIN screen; the rest are typed on it, then the decide key.
        ASSERT_TRUE(cabinet.openPinInput('2')) << cabinet.log();
        ASSERT_EQ(cabinet.type("PIN input", 1, "46813#"), "") << cabinet.log();
        ASSERT_TRUE(cabinet.waitFor("[SEQ] PIN input end 0")) << cabinet.log();
        ASSERT_TRUE(cabinet.waitFor("[SEQ] profile end 0")) << "the known PIN shows the profile\n" << cabinet.log();
        ASSERT_TRUE(cabinet.waitFor("[SEQ] car select", 2)) << "a second car select follows the profile\n" << cabinet.log();
        ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(cabinet, cabinet.terminate()));
        std::vector<std::string> const& lines = cabinet.game().lines();
        EXPECT_LT(Position(lines, "[SEQ] car select"), Position(lines, "[SEQ] PIN input"));
        EXPECT_LT(Position(lines, "[SEQ] PIN input end 0"), Position(lines, "[SEQ] profile"));
        EXPECT_LT(Position(lines, "[SEQ] profile end 0"), Position(lines, "[SEQ] car select", 2));
        EXPECT_EQ(Position(lines, "[SEQ] stage select"), -1) << "stopped before any stage select";
        ReportScreens(cabinet);
    }
    std::printf("[TEST] credit B to its stop: %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

    std::string after;
    ASSERT_TRUE(reader.ReadFile("ghost/player/pinplayer/PPL-1234567-000007.gst", &after)) << reader.Error();
    EXPECT_EQ(after, before) << "a play stopped in the menus saves nothing";
    clCabinet again(run.path());
    ASSERT_TRUE(again.ready());
    EXPECT_TRUE(again.waitFor("[BOOT] player store loaded: 1 players")) << again.log();
    ASSERT_TRUE(again.waitFor(ATTRACT_LINE)) << again.log();
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(again, again.terminate()));
    std::vector<stPinPlayerImage> players;
    ASSERT_TRUE(reader.PinPlayers(&players)) << reader.Error();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].PinText(), "246813");
}

// SIGTERM at each screen a paid play reaches before its race ends the game through its normal
// shutdown with status 0; the next start loads the store without losing the stored player. Each
// start of the chain is the previous stop's restart.
TEST(WholePlay, SigtermAtEachScreenEndsWithStatusZeroAndTheNextStartLoadsTheStore) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    TempDir run;
    MakeCabinetDirectory(sample, run.path());
    ASSERT_NO_FATAL_FAILURE(StorePinPlayer(run.path(), 3, {9, 9, 1, 1}, 2));
    clSavedStoreReader reader(run.path());

    // Each stop: the line after which SIGTERM arrives, and how the play reaches it.
    enum class emRoute { CAR_SELECT, PIN_INPUT, STAGE_SELECT, PHOTO, RULES, ENTRY_LIST, RACE };
    struct stStop {
        char const* line;
        emRoute route;
        std::chrono::seconds limit;  // for the stop's line: the race builds its scene first
    };
    std::vector<stStop> const stops = {
        {"[SEQ] car select", emRoute::CAR_SELECT, 300s},
        {"[SEQ] PIN input", emRoute::PIN_INPUT, 300s},
        {"[SEQ] stage select", emRoute::STAGE_SELECT, 300s},
        {"[SEQ] fotavi shot", emRoute::PHOTO, 300s},
        {"[SEQ] game rule single", emRoute::RULES, 300s},
        {"[SEQ] wait rival car and entry list", emRoute::ENTRY_LIST, 600s},
        {"[SEQ] race single", emRoute::RACE, 1800s},
    };
    for (stStop const& stop : stops) {
        SCOPED_TRACE(stop.line);
        clCabinet cabinet(run.path());
        ASSERT_TRUE(cabinet.ready());
        ASSERT_TRUE(cabinet.waitFor("[BOOT] player store loaded: 1 players")) << cabinet.log();
        ASSERT_TRUE(cabinet.waitFor(ATTRACT_LINE)) << cabinet.log();
        cabinet.coins(2);
        ASSERT_TRUE(cabinet.pedalUntil("[SEQ] car select", 1, 180)) << cabinet.log();
        if (stop.route == emRoute::PIN_INPUT) {
            ASSERT_TRUE(cabinet.openPinInput('5')) << cabinet.log();
        } else if (stop.route != emRoute::CAR_SELECT) {
            ASSERT_TRUE(cabinet.pedalUntil("[SEQ] car select end 0")) << cabinet.log();
            if (stop.route != emRoute::STAGE_SELECT) {
                ASSERT_TRUE(cabinet.pedalUntil("[SEQ] stage select end 0")) << cabinet.log();
            }
        }
        ASSERT_TRUE(cabinet.waitFor(stop.line, 1, stop.limit)) << cabinet.log();
        if (stop.route == emRoute::RACE) {
            EXPECT_TRUE(cabinet.waitFor(PILOT_LINE, 1, 600s))
                << "the auto-pilot drives the paid play's race\n" << cabinet.log();
        }
        ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(cabinet, cabinet.terminate()));
        ReportScreens(cabinet);
        std::vector<stPinPlayerImage> players;
        ASSERT_TRUE(reader.PinPlayers(&players)) << reader.Error();
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(players[0].PinText(), "9911");
    }
    clCabinet last(run.path());
    ASSERT_TRUE(last.ready());
    EXPECT_TRUE(last.waitFor("[BOOT] player store loaded: 1 players")) << last.log();
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(last, last.terminate()));
}

// The lines of the race's ends ("[RACE] end <state>, ...").
std::vector<std::string> RaceEnds(std::vector<std::string> const& lines) {
    std::vector<std::string> ends;
    for (std::string const& line : lines) {
        if (line.rfind("[RACE] end ", 0) == 0) ends.push_back(line);
    }
    return ends;
}

// The `play`-th paid play of the cabinet up to the end of its race: the car the menu offers
// (`carSteps` wheel steps right of it), a city (`citySteps` steps right of the first offered) and
// the race on the auto-pilot. A play after a continue starts at its car select, without coins. The
// screens after the race run inside the race's screen: its result line, not its end, opens them.
void PlayThroughTheRace(clCabinet& cabinet, std::size_t play, int carSteps, int citySteps) {
    if (play == 1) {
        cabinet.coins(2);
        ASSERT_TRUE(cabinet.pedalUntil("[SEQ] car select", 1, 180)) << cabinet.log();
    }
    ASSERT_TRUE(cabinet.waitFor("[SEQ] car select takes input", play)) << cabinet.log();
    for (int i = 0; i < carSteps; ++i) cabinet.steer(+1);
    ASSERT_TRUE(cabinet.pedalUntil("[SEQ] car select end 0", play)) << cabinet.log();
    ASSERT_TRUE(cabinet.waitFor("[SEQ] stage select takes input", play)) << cabinet.log();
    for (int i = 0; i < citySteps; ++i) cabinet.steer(+1);
    ASSERT_TRUE(cabinet.pedalUntil("[SEQ] stage select end 0", play)) << cabinet.log();
    // The entry list's screen, taken while it is known to be open. Its page never shows 64 colours
    // (a title over a plain ground in the sample tree): a wait for a colourful picture ran into the
    // race and took one of its first frames, from which no later race frame differs in most of the
    // window (the race's panels, alike in every frame, fill much of this small window). So the
    // picture is told from the race's by the game's lines, not by its colours.
    std::optional<RgbaImage> const entryList =
        cabinet.pictureBefore("[SEQ] wait rival car and entry list", "[SEQ] race single", play,
                              "whole_play_entry_list_" + std::to_string(play), 1800s);
    ASSERT_TRUE(entryList.has_value())
        << "no picture of the entry list was taken before the race's screen opened: its line was read too late "
           "or not at all\n"
        << cabinet.log();
    ASSERT_TRUE(cabinet.waitFor("[SEQ] race single", play, 1800s)) << cabinet.log();
    EXPECT_TRUE(cabinet.waitFor(PILOT_LINE, play, 600s))
        << "the auto-pilot drives the race, unpaced\n" << cabinet.log();
    // A race frame is looked for until the race is over: the pages after it count down on their
    // own, and the script must be pressing their pedal by then. The pictures taken before the end
    // are judged, never one taken after it (a dark change of screen).
    int const most = WINDOW_W * WINDOW_H * 3 / 4;
    RgbaImage const race = cabinet.picture(
        "whole_play_race_" + std::to_string(play),
        [&entryList, most](RgbaImage const& shot) {
            return nsRunningGame::ColourCount(shot) >= 64 && CountDifferentPixels(shot, *entryList, 16) >= most;
        },
        600s, [&cabinet, play] { return nsRunningGame::CountLinesStarting(cabinet.game(), "[RACE] end ") >= play; });
    EXPECT_GE(nsRunningGame::ColourCount(race), 64u) << "the race is not drawn";
    EXPECT_GE(CountDifferentPixels(race, *entryList, 16), most) << "the race does not draw over the entry list";
    ASSERT_TRUE(cabinet.waitForStart("[RACE] end ", play, 3600s)) << cabinet.log();
}

// A picture of a page that is drawn (a few colours, a tenth of the window lit), taken as it opens;
// on a loaded machine its fade-in may take several seconds of slow frames. The sample tree's
// placeholder panels are flat colours with text: in some phases of their animations a whole page
// of them shows only half a dozen colours, where a black or faded window shows one or two. The wait
// stays well inside the pages' counts (the continue's 15 s), so that a slow picture does not decide
// the play.
void ExpectDrawnPage(clCabinet& cabinet, std::string const& name) {
    auto const drawn = [](RgbaImage const& shot) {
        return nsRunningGame::ColourCount(shot) >= 4 && nsRunningGame::LitPixels(shot) >= WINDOW_W * WINDOW_H / 10;
    };
    RgbaImage const page = cabinet.picture(name, drawn, 6s);
    EXPECT_TRUE(drawn(page)) << name << ": " << nsRunningGame::ColourCount(page) << " colours, "
                             << nsRunningGame::LitPixels(page) << " lit pixels";
}

// After the race: the pedal passes the nitro information and answers yes to the PIN offer; the
// registration opens.
void AcceptThePinOffer(clCabinet& cabinet) {
    ASSERT_TRUE(cabinet.pedalUntil("[SEQ] pin register", 1, 600)) << cabinet.log();
    ASSERT_TRUE(cabinet.waitFor("[SEQ] pin register takes input")) << cabinet.log();
}

// Keys typed on the open registration, the last one "#" to enter; then consent to the photo's use.
// With `picture` named, the page is taken with the digits shown, before the enter key: typed first,
// the digits are in before the registration's count of 20 s can run out, which would register them
// as they stand (the enter key then lands on the consent page, which does not read the ten-key).
void RegisterAPinAndConsent(clCabinet& cabinet, std::string const& keys, std::string const& picture = "") {
    std::string const digits = keys.substr(0, keys.find('#'));
    ASSERT_EQ(cabinet.type("pin register", 0, digits), "") << cabinet.log();
    if (digits.size() < keys.size()) {
        if (!picture.empty()) ExpectDrawnPage(cabinet, picture);
        ASSERT_EQ(cabinet.type("pin register", static_cast<int>(digits.size()), "#"), "") << cabinet.log();
    }
    ASSERT_TRUE(cabinet.waitForStart("[SEQ] pin register end ")) << cabinet.log();
    ASSERT_TRUE(cabinet.pedalUntilStart("[SEQ] use fotavi license end ")) << cabinet.log();
}

// The lines from the `n`-th appearance of `from` on (all of them when it is not there).
std::vector<std::string> LinesFrom(std::vector<std::string> const& lines, std::string const& from, int n = 1) {
    std::ptrdiff_t const at = Position(lines, from, n);
    return std::vector<std::string>(lines.begin() + std::max<std::ptrdiff_t>(at, 0), lines.end());
}

// The screens' "[SEQ] <name>" lines (not their ends, steps or figures) in the order they came.
std::vector<std::string> ScreenStarts(std::vector<std::string> const& lines) {
    std::vector<std::string> screens;
    for (std::string const& line : lines) {
        bool const step = line.find(" end ") != std::string::npos || line.find(": ") != std::string::npos ||
                          line.find(" takes input") != std::string::npos || line.find(" saves the play") != std::string::npos;
        if (line.rfind("[SEQ] ", 0) == 0 && !step) screens.push_back(line);
    }
    return screens;
}

// Each of `wanted` comes in `lines` in that order (other lines between them).
void ExpectInOrder(std::vector<std::string> const& lines, std::vector<std::string> const& wanted, std::string const& log) {
    std::ptrdiff_t at = 0;
    for (std::string const& line : wanted) {
        std::ptrdiff_t const found = Position(std::vector<std::string>(lines.begin() + at, lines.end()), line);
        ASSERT_GE(found, 0) << line << " after line " << at << "\n" << log;
        at += found + 1;
    }
}

// The ghost reports of the entry lists in save1/tmp (the configuration's ghost log), by name.
std::vector<fs::path> GhostReports(std::string const& run) {
    std::vector<fs::path> reports;
    std::error_code error;
    for (fs::directory_entry const& entry : fs::directory_iterator(fs::path(run) / "save1" / "tmp", error)) {
        std::string const name = entry.path().filename().string();
        if (name.rfind("ghost-", 0) == 0 && entry.path().extension() == ".txt") reports.push_back(entry.path());
    }
    std::sort(reports.begin(), reports.end());
    return reports;
}

// A wheel board that falls silent freezes the cabinet on its error screen, which only the test
// switch leaves: a play driven through the boards can never reach its race's end, and the test's
// waits on the game say so as the error comes, with the line that told it, instead of pressing the
// pedal through all their tries.
TEST(WholePlay, AWheelBoardFallingSilentEndsTheWaitsOnThePlayWithItsDeviceError) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    TempDir run;
    MakeCabinetDirectory(sample, run.path());
    clCabinet cabinet(run.path());
    ASSERT_TRUE(cabinet.ready());
    ASSERT_TRUE(cabinet.waitFor(ATTRACT_LINE)) << cabinet.log();
    EXPECT_EQ(cabinet.game().halt(), "");
    cabinet.silenceWheel();
    cabinet.coins(2);
    EXPECT_FALSE(cabinet.pedalUntilStart("[RACE] end ", 1, 3600)) << cabinet.log();
    EXPECT_EQ(cabinet.game().halt().rfind("[WHEEL] device error: no answer to the last command", 0), 0u)
        << cabinet.log();
    EXPECT_FALSE(cabinet.waitFor("[RACE] end ", 1, 3600s)) << "a halted game's waits end at once";
}

// Credit A on one cabinet. Play 1: coins, start, the car the menu offers, Chicago (one step right of
// the first city offered), the race on the auto-pilot behind default ghosts it never catches, to
// Goal, with the player's trail written at its end; the nitro information, yes to the PIN offer, a
// new PIN on the ten-key and its enter key, consent to the photo's use (there is no camera: no
// photo is taken); a coin during the continue count continues. Play 2, as the PIN player, begins at once with no attract page between: the next
// car, San Francisco, the race, the dress-up award confirmed at once and then the consent; the
// continue count runs out, the game-over page opens the attract loop again. Both save trees then
// hold the PIN player with both plays, the award on the second car, both courses' trails, both
// courses' last plays naming it and the serial counter one past its serial. After a
// restart the next race on Chicago has the player among its ghosts.
TEST(WholePlay, CreditAPlaysChicagoWithANewPinThenContinuesOnSanFranciscoAndSavesBothPlays) {
    // Two paced races hold a test slot for about nine minutes; the program starts among the first
    // of the release suite so that the others run beside it.
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    TempDir run;
    MakeCabinetDirectory(sample, run.path(), emPacing::PACED, {{"USE_GHOST_LOG", "TRUE"}});
    ASSERT_EQ(nsRunningGame::UseRecordedDefaultTrails(HEADLESS_RACE_PROGRAM, sample, run.path(), {CHICAGO, SAN_FRANCISCO},
                                                      GHOST_PACE),
              "");
    std::string const playerTrail = (fs::path(run.path()) / "save0/tmp/trail.bin").string();
    auto const started = std::chrono::steady_clock::now();
    {
        clCabinet cabinet(run.path());
        ASSERT_TRUE(cabinet.ready());
        ASSERT_TRUE(cabinet.waitFor("[BOOT] player store loaded: 0 players")) << cabinet.log();
        ASSERT_TRUE(cabinet.waitFor(ATTRACT_LINE)) << cabinet.log();

        ASSERT_NO_FATAL_FAILURE(PlayThroughTheRace(cabinet, 1, 0, 1));
        ASSERT_TRUE(cabinet.waitFor("[SEQ] nitro info to pin register")) << cabinet.log();
        EXPECT_EQ(nsRunningGame::TrailProblem(playerTrail, CHICAGO), "") << "the player's trail of the race";
        ASSERT_NO_FATAL_FAILURE(AcceptThePinOffer(cabinet));
        ASSERT_NO_FATAL_FAILURE(RegisterAPinAndConsent(cabinet, "13572468#", "whole_play_pin_register"));
        ASSERT_TRUE(cabinet.waitFor("[SEQ] continue")) << cabinet.log();
        ExpectDrawnPage(cabinet, "whole_play_continue");
        cabinet.coins(2);
        ASSERT_TRUE(cabinet.waitFor("[SEQ] continue end 0")) << cabinet.log();

        ASSERT_NO_FATAL_FAILURE(PlayThroughTheRace(cabinet, 2, 1, 0));
        ASSERT_TRUE(cabinet.waitFor("[SEQ] dress up parts")) << cabinet.log();
        // Read while the award shows: the continue screen's save takes the file away once stored.
        EXPECT_EQ(nsRunningGame::TrailProblem(playerTrail, SAN_FRANCISCO), "") << "the player's trail of the race";
        ExpectDrawnPage(cabinet, "whole_play_award");
        ASSERT_TRUE(cabinet.pedalUntilStart("[SEQ] use fotavi license end ", 2)) << cabinet.log();
        // No coin: the continue count runs out and the attract loop comes back.
        ASSERT_TRUE(cabinet.waitFor("[SEQ] continue", 2)) << cabinet.log();
        ASSERT_TRUE(cabinet.waitFor(ATTRACT_LINE, 2)) << cabinet.log();
        ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(cabinet, cabinet.terminate()));
        ReportScreens(cabinet);
        std::printf("[TEST] credit A, two plays: %.1f s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

        std::vector<std::string> const& lines = cabinet.game().lines();
        std::vector<std::string> const ends = RaceEnds(lines);
        ASSERT_EQ(ends.size(), 2u) << cabinet.log();
        for (std::string const& end : ends) EXPECT_EQ(end.rfind("[RACE] end Goal, rank ", 0), 0u) << end;
        std::vector<std::string> const race = {"[SEQ] car select", "[SEQ] stage select", "[SEQ] fotavi shot",
                                               "[SEQ] game rule single", "[SEQ] wait rival car and entry list",
                                               "[SEQ] race single"};
        std::vector<std::string> script = race;
        for (char const* line : {"[SEQ] nitro info to pin register", "[SEQ] pin information", "[SEQ] pin register",
                                 "[SEQ] use fotavi license", "[SEQ] continue"}) {
            script.push_back(line);
        }
        script.insert(script.end(), race.begin(), race.end());
        for (char const* line : {"[SEQ] dress up parts", "[SEQ] use fotavi license", "[SEQ] continue", "[SEQ] game over"}) {
            script.push_back(line);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectInOrder(lines, script, cabinet.log()));
        // The continue leads straight into the next play's menus, and the count running out straight
        // into the game-over page, which opens the attract loop.
        std::vector<std::string> const afterContinue = ScreenStarts(LinesFrom(lines, "[SEQ] continue end 0"));
        ASSERT_GE(afterContinue.size(), 2u);
        EXPECT_EQ(afterContinue[0], "[SEQ] select menu") << cabinet.log();
        EXPECT_EQ(afterContinue[1], "[SEQ] car select") << cabinet.log();
        std::vector<std::string> const afterGameOver = ScreenStarts(LinesFrom(lines, "[SEQ] continue", 2));
        ASSERT_GE(afterGameOver.size(), 2u);
        EXPECT_EQ(afterGameOver[1], "[SEQ] game over") << cabinet.log();
    }

    clSavedStoreReader reader(run.path());
    std::vector<stPinPlayerImage> players;
    ASSERT_TRUE(reader.PinPlayers(&players)) << reader.Error();
    ASSERT_EQ(players.size(), 1u);
    stPinPlayerImage const& player = players[0];
    EXPECT_EQ(player.PinText(), "13572468");
    EXPECT_EQ(player.history.count, 2);
    // Two cars with a play each: the first without an award, the second (the last car) with the
    // award worn and its row kept as the progress.
    int const last = player.history.car;
    ASSERT_GE(last, 1);
    ASSERT_LE(last, 8);
    int cars = 0;
    for (int car = 1; car <= 8; ++car) {
        stCustomImage const& custom = player.custom[static_cast<std::size_t>(car - 1)];
        if (custom.count == 0) continue;
        ++cars;
        EXPECT_EQ(custom.count, 1u) << "car " << car;
        stPartsImage const parts = UnpackParts(custom.dress);
        unsigned const worn = parts.aero + parts.fin + parts.wing + parts.bonnet + parts.vinyl + parts.wheel;
        if (car == last) {
            EXPECT_GE(custom.progress, 1) << "the award's row";
            EXPECT_GT(worn, 0u) << "the award is worn";
        } else {
            EXPECT_EQ(custom.progress, 0) << "the first play, without PIN, had no award";
        }
    }
    EXPECT_EQ(cars, 2) << "play 2 took another car";
    for (int const course : {CHICAGO, SAN_FRANCISCO}) {
        SCOPED_TRACE(CourseName(course));
        stTrailImage const& entry = player.trail[static_cast<std::size_t>(course - 1)];
        EXPECT_TRUE(entry.valid);
        EXPECT_GE(entry.skill, 1);
        EXPECT_LE(entry.skill, 8);
        EXPECT_GT(entry.time, 0.0f);
        std::string plain;
        ASSERT_TRUE(reader.Trail(player.id, course, &plain)) << reader.Error();
        EXPECT_EQ(nsRunningGame::TrailImageProblem(plain, course), "");
        stLastPlayImage lastPlay;
        ASSERT_TRUE(reader.LastPlay(course, &lastPlay)) << reader.Error();
        EXPECT_EQ(lastPlay.id, player.id);
    }
    // The test machine has no camera: the photo shot takes no picture, so the consent marks the
    // photo as allowed while no photo file is made.
    EXPECT_TRUE(player.photoActive);
    EXPECT_FALSE(player.photoMake);
    std::string photo;
    EXPECT_FALSE(reader.Photo(player.id, CHICAGO, &photo)) << photo.size() << " bytes of a photo without a camera";
    for (int const other : {2, 4}) {
        EXPECT_FALSE(player.trail[static_cast<std::size_t>(other - 1)].valid) << "course " << other << " was not raced";
    }
    std::array<std::int32_t, 2> counters{};
    ASSERT_TRUE(reader.SerialCounters(&counters)) << reader.Error();
    EXPECT_EQ(static_cast<std::uint32_t>(counters[0]), player.id.serial + 1) << "the serial counter saved one past the id's";

    // After a restart the store loads the player, and the next race on Chicago draws it as a ghost.
    std::vector<fs::path> const reportsBefore = GhostReports(run.path());
    clCabinet again(run.path());
    ASSERT_TRUE(again.ready());
    EXPECT_TRUE(again.waitFor("[BOOT] player store loaded: 1 players")) << again.log();
    ASSERT_TRUE(again.waitFor(ATTRACT_LINE)) << again.log();
    again.coins(2);
    ASSERT_TRUE(again.pedalUntil("[SEQ] car select", 1, 180)) << again.log();
    ASSERT_TRUE(again.waitFor("[SEQ] car select takes input")) << again.log();
    ASSERT_TRUE(again.pedalUntil("[SEQ] car select end 0")) << again.log();
    ASSERT_TRUE(again.waitFor("[SEQ] stage select takes input")) << again.log();
    again.steer(+1);
    ASSERT_TRUE(again.pedalUntil("[SEQ] stage select end 0")) << again.log();
    ASSERT_TRUE(again.waitFor("[SEQ] wait rival car and entry list", 1, 600s)) << again.log();
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(again, again.terminate()));
    std::vector<fs::path> const reports = GhostReports(run.path());
    ASSERT_EQ(reports.size(), reportsBefore.size() + 1) << "one report of the entry list after the restart";
    fs::path fresh;
    for (fs::path const& report : reports) {
        if (std::find(reportsBefore.begin(), reportsBefore.end(), report) == reportsBefore.end()) fresh = report;
    }
    std::ifstream in(fresh);
    std::string const text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("Course : Chicago"), std::string::npos) << text;
    EXPECT_NE(text.find(player.id.Stem()), std::string::npos) << "the stored player is among the race's ghosts\n" << text;
}

// SIGTERM at each screen after the race (the PIN registration, the continue count, the save the
// continue screen makes as it closes) ends the game with status 0, and the next start loads the
// store without losing a record written before the stop: the stored player always, and the player
// registered in a play whose save had begun when the signal came, whole in both save trees.
TEST(WholePlay, SigtermAfterTheRaceEndsWithStatusZeroAndKeepsEveryRecordWrittenBeforeIt) {
    // Three paced races in a row hold a test slot for about twelve minutes, more than the suite can
    // give beside credit A, which stops nowhere, so this run is asked for by name.
    if (std::getenv("GAME_LONG_TESTS") == nullptr) {
        GTEST_SKIP() << "NOT RUN: three paced races through the game program take long; set GAME_LONG_TESTS=1 to run it";
    }
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    TempDir run;
    MakeCabinetDirectory(sample, run.path(), emPacing::PACED);
    ASSERT_EQ(nsRunningGame::UseRecordedDefaultTrails(HEADLESS_RACE_PROGRAM, sample, run.path(), {SAN_FRANCISCO}, GHOST_PACE),
              "");
    ASSERT_NO_FATAL_FAILURE(StorePinPlayer(run.path(), 3, {9, 9, 1, 1}, 2));
    clSavedStoreReader reader(run.path());

    struct stStop {
        char const* line;       // SIGTERM once it has come
        char const* keys;       // typed on the registration before it; none: stopped there
        char const* stored;     // the PINs the next start finds, sorted
        std::size_t players;
    };
    std::vector<stStop> const stops = {
        {"[SEQ] pin register takes input", "", "9911", 1},
        {"[SEQ] continue", "2468#", "9911", 1},
        {"[SEQ] continue saves the play", "3579#", "3579 9911", 2},
    };
    std::size_t before = 1;
    for (stStop const& stop : stops) {
        SCOPED_TRACE(stop.line);
        auto const started = std::chrono::steady_clock::now();
        {
            clCabinet cabinet(run.path());
            ASSERT_TRUE(cabinet.ready());
            ASSERT_TRUE(cabinet.waitFor("[BOOT] player store loaded: " + std::to_string(before) + " players")) << cabinet.log();
            ASSERT_TRUE(cabinet.waitFor(ATTRACT_LINE)) << cabinet.log();
            ASSERT_NO_FATAL_FAILURE(PlayThroughTheRace(cabinet, 1, 0, 0));
            ASSERT_NO_FATAL_FAILURE(AcceptThePinOffer(cabinet));
            if (*stop.keys != '\0') {
                ASSERT_NO_FATAL_FAILURE(RegisterAPinAndConsent(cabinet, stop.keys));
            }
            ASSERT_TRUE(cabinet.waitFor(stop.line)) << cabinet.log();
            ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(cabinet, cabinet.terminate()));
            ReportScreens(cabinet);
        }
        std::printf("[TEST] stop at %s: %.1f s\n", stop.line,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        std::vector<stPinPlayerImage> players;
        ASSERT_TRUE(reader.PinPlayers(&players)) << reader.Error();
        ASSERT_EQ(players.size(), stop.players);
        std::vector<std::string> pins;
        for (stPinPlayerImage const& player : players) pins.push_back(player.PinText());
        std::sort(pins.begin(), pins.end());
        std::string joined;
        for (std::string const& pin : pins) joined += (joined.empty() ? "" : " ") + pin;
        EXPECT_EQ(joined, stop.stored);
        before = players.size();
    }
    std::vector<stPinPlayerImage> players;
    ASSERT_TRUE(reader.PinPlayers(&players)) << reader.Error();
    auto const saved = std::find_if(players.begin(), players.end(),
                                    [](stPinPlayerImage const& player) { return player.PinText() == "3579"; });
    ASSERT_NE(saved, players.end());
    EXPECT_TRUE(saved->trail[static_cast<std::size_t>(SAN_FRANCISCO - 1)].valid) << "the save the signal came during was finished";
    std::string plain;
    ASSERT_TRUE(reader.Trail(saved->id, SAN_FRANCISCO, &plain)) << reader.Error();
    EXPECT_EQ(nsRunningGame::TrailImageProblem(plain, SAN_FRANCISCO), "");
    clCabinet last(run.path());
    ASSERT_TRUE(last.ready());
    EXPECT_TRUE(last.waitFor("[BOOT] player store loaded: 2 players")) << last.log();
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(last, last.terminate()));
}

}  // namespace
