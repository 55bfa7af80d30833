// The free run's battle between two whole cabinets, as two developers drive it: each game opens the
// free run's selection screen (GAME_DEBUG_SEQ=flow) in a network namespace of its own, with its own
// run directory, boards, virtual display and place on the link. The keyboard of each display
// (faked through XTest: the screen's cursor rows need the keyboard) moves the cursor to PLAY MODE,
// chooses Battle and decides. Both cabinets pass the rival-car display and the battle wait, hold
// the race's start at join state 20 until both show it, race with nobody at the wheel to the
// time-up and come back to the selection screen; SIGTERM then ends both with status 0.
// Two cabinets through a race on the software renderer take long: run only with GAME_LONG_TESTS=1.
#include "LinkedCabinets.h"
#include "ScreenPictures.h"
#include "SmallRunDirectory.h"
#include "XTestKeyboard.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nsRunningGame::clLinkedCabinet;
using nsRunningGame::clXTestKeyboard;
using nsRunningGame::stLinkPlace;
using Clock = std::chrono::steady_clock;

constexpr int GROUP = 1;
constexpr int CABINETS = 2;
// The cabinet run directory's window (MakeCabinetRunDirectory), at the display's origin.
constexpr int WINDOW_W = 320;
constexpr int WINDOW_H = 180;
constexpr char SCREEN_LINE[] = "[SEQ] free run: selection screen";
constexpr char LEFT_LINE[] = "[SEQ] free run: left with next-sequence id ";
constexpr char START_LINE[] = "[RACE] free-run battle: ";
constexpr char BOTH_MEMBERS[] = "members 0x3 ";

// Only bound a hang: each cabinet draws with the software renderer, two on a loaded machine; the
// game counts frames, not time.
constexpr auto MENU_HANG = 900s;
constexpr auto RACE_HANG = 5400s;
// How long a held key waits for the screen to show it before it is let go and pressed again: a
// text page's frame is short, but a loaded machine can stall a game for seconds.
constexpr auto KEY_SEEN = 15s;
constexpr int KEY_TRIES = 3;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

RgbaImage Shot(clLinkedCabinet& cabinet) { return nsRunningGame::GrabScreen(cabinet.display(), WINDOW_W, WINDOW_H); }

// Reads the game's output for a moment, so that a full pipe never holds the game up.
void Pause(clLinkedCabinet& cabinet, std::chrono::milliseconds pause) { cabinet.game().readFor(pause); }

// The cabinet's screen drawn and still: two pictures a moment apart alike, with something lit.
bool SteadyScreen(clLinkedCabinet& cabinet, RgbaImage* shot) {
    auto const deadline = Clock::now() + MENU_HANG;
    RgbaImage last = Shot(cabinet);
    while (Clock::now() < deadline) {
        Pause(cabinet, 300ms);
        RgbaImage next = Shot(cabinet);
        bool const still = nsRunningGame::LitPixels(next) > 0 && CountDifferentPixels(next, last, 0) == 0;
        last = std::move(next);
        if (still) {
            *shot = std::move(last);
            return true;
        }
    }
    return false;
}

// One key pressed as a person presses it: held until `seen` says the game took it, then let go. The
// selection screen reads the keys' state once a frame, so a press that a stalled frame did not see
// down is let go and pressed again; a release that the next frame did not see makes the next press
// of the same key no press, which is pressed again in the same way. Empty when the key was seen.
std::string PressUntil(clXTestKeyboard& keyboard, std::string const& key, std::function<bool()> const& seen) {
    for (int attempt = 0; attempt < KEY_TRIES; ++attempt) {
        if (!keyboard.down(key)) return "the key " + key + " cannot be pressed: " + keyboard.failure();
        bool const taken = seen();
        keyboard.up(key);
        if (taken) return "";
    }
    return "the screen does not take the key " + key;
}

// A cursor or value key of the selection screen: seen when the screen's picture changes.
std::string PressOnScreen(clLinkedCabinet& cabinet, clXTestKeyboard& keyboard, std::string const& key) {
    RgbaImage before;
    if (!SteadyScreen(cabinet, &before)) return "the selection screen does not settle";
    return PressUntil(keyboard, key, [&] {
        auto const deadline = Clock::now() + KEY_SEEN;
        while (Clock::now() < deadline) {
            Pause(cabinet, 50ms);
            if (CountDifferentPixels(Shot(cabinet), before, 0) > 0) return true;
        }
        return false;
    });
}

// The cabinet's selection screen set to Battle: the cursor starts on CAR (row 2), two rows below
// PLAY MODE, whose value Right steps from Single to Battle. Empty when it is, else where it stopped.
std::string ChooseBattle(clLinkedCabinet& cabinet, clXTestKeyboard& keyboard) {
    for (char const* key : {"Up", "Up", "Right"}) {
        std::string const failure = PressOnScreen(cabinet, keyboard, key);
        if (!failure.empty()) return failure;
    }
    return "";
}

// What a cabinet went through from its decision to its race's start, each step timed on its log.
struct stStart {
    std::string failure;        // empty when its race started
    std::string line;           // its race's start line
    Clock::time_point read;     // when the test read it
};

stStart IntoTheRace(clLinkedCabinet& cabinet) {
    stStart start;
    struct stStep {
        char const* line;
        char const* failure;
    };
    stStep const steps[] = {
        {"[SEQ] wait rival car mask fixed", "the rival-car display fixes no members"},
        {"[SEQ] wait rival car end 0", "the rival-car display does not end"},
        {"[SEQ] wait battle members arrived", "the battle wait does not see the members arrive"},
        {"[SEQ] wait battle end 0", "the battle wait does not end"},
    };
    for (stStep const& step : steps) {
        if (!cabinet.waitFor(step.line, 1, MENU_HANG)) {
            start.failure = step.failure;
            return start;
        }
    }
    if (!cabinet.waitForStart(START_LINE, 1, RACE_HANG)) {
        start.failure = "the race does not start";
        return start;
    }
    start.read = Clock::now();
    start.line = cabinet.game().waitForLineStarting(START_LINE, 0s);
    return start;
}

// Runs `script` on every cabinet at once, each in a thread of its own; what each returned.
template <typename Result>
std::vector<Result> OnEveryCabinet(std::vector<std::unique_ptr<clLinkedCabinet>>& cabinets,
                                   std::function<Result(clLinkedCabinet&)> const& script) {
    std::vector<std::future<Result>> runs;
    for (auto& cabinet : cabinets) {
        clLinkedCabinet* const one = cabinet.get();
        runs.push_back(std::async(std::launch::async, [one, &script] { return script(*one); }));
    }
    std::vector<Result> results;
    for (auto& run : runs) results.push_back(run.get());
    return results;
}

// Pictures of every cabinet's window taken at the same moments, until `done` holds for every one
// (it is told the cabinet's index) or the limit passes: the last ones taken.
std::vector<RgbaImage> PicturesUntil(std::vector<std::unique_ptr<clLinkedCabinet>>& cabinets,
                                     std::function<bool(RgbaImage const&, std::size_t)> const& done) {
    auto const deadline = Clock::now() + 600s;
    for (;;) {
        std::vector<RgbaImage> shots;
        bool all = true;
        for (std::size_t i = 0; i < cabinets.size(); ++i) {
            shots.push_back(Shot(*cabinets[i]));
            all = all && done(shots.back(), i);
        }
        if (all || Clock::now() >= deadline) return shots;
        for (auto& cabinet : cabinets) Pause(*cabinet, 250ms);
    }
}

// The count-down fades the course in: a drawn race shows many colours, the page before it few.
bool DrawnRace(RgbaImage const& shot) { return nsRunningGame::ColourCount(shot) >= 64; }

class FreeRunBattle : public ::testing::Test {
protected:
    // Two cabinets started on their selection screens; false when this machine makes no network
    // namespaces.
    bool Make() {
        std::string const sample = SampleTreeRoot();
        EXPECT_FALSE(sample.empty()) << "the sample tree could not be written";
        std::vector<std::uint32_t> addresses;
        for (int pcb = 0; pcb < CABINETS; ++pcb) addresses.push_back(nsNetTest::CabinetAddress(GROUP, pcb, CABINETS));
        lan = std::make_unique<nsNetTest::clTestLan>(addresses);
        if (!lan->failure().empty()) return false;
        for (int pcb = 0; pcb < CABINETS; ++pcb) {
            stLinkPlace const place{GROUP, pcb, CABINETS};
            runs.push_back(std::make_unique<TempDir>());
            std::string const run = runs.back()->path();
            // Paced frames: the battle's waits for partners count frames.
            nsRunningGame::MakeCabinetRunDirectory(sample, run, GAME_ZQADRV_PATH, true);
            nsRunningGame::MakeLinkedSaveTrees(run, place);
            cabinets.push_back(std::make_unique<clLinkedCabinet>(
                lan->at(static_cast<std::size_t>(pcb)), run, place,
                std::vector<std::string>{"ZQADRV_OUTPUT=null", "GAME_DEBUG_SEQ=flow",
                                         // Mesa's software renderer filters anisotropically with a loop
                                         // over each pixel's texel footprint: minutes per race warm-up.
                                         "MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_filter_anisotropic "
                                         "-GL_ARB_texture_filter_anisotropic"}));
        }
        return true;
    }
    void TearDown() override {
        cabinets.clear();
        lan.reset();
    }
    std::string Logs() const { return nsRunningGame::CabinetLogs(cabinets); }

    std::unique_ptr<nsNetTest::clTestLan> lan;
    std::vector<std::unique_ptr<TempDir>> runs;
    std::vector<std::unique_ptr<clLinkedCabinet>> cabinets;
};

TEST_F(FreeRunBattle, TwoCabinetsChooseBattleOnTheirScreensStartTheRaceTogetherAndComeBackToTheScreen) {
    if (std::getenv("GAME_LONG_TESTS") == nullptr) {
        GTEST_SKIP() << "NOT RUN: two linked games through a free-run battle race on the software renderer take long; "
                        "set GAME_LONG_TESTS=1 to run it";
    }
    auto const begun = Clock::now();
    if (!Make()) GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan->failure() << ")";
    std::vector<std::unique_ptr<clXTestKeyboard>> keyboards;
    for (int pcb = 0; pcb < CABINETS; ++pcb) {
        clLinkedCabinet& cabinet = *cabinets[static_cast<std::size_t>(pcb)];
        ASSERT_TRUE(cabinet.ready());
        ASSERT_TRUE(cabinet.waitFor(SCREEN_LINE, 1, MENU_HANG)) << Logs();
        keyboards.push_back(std::make_unique<clXTestKeyboard>(cabinet.display()));
        ASSERT_EQ(keyboards.back()->failure(), "");
        ASSERT_TRUE(keyboards.back()->moveTo(WINDOW_W / 2, WINDOW_H / 2));
    }
    // Both choose Battle before either decides: the rival-car display gathers the cabinets that
    // tell the link they are in Battle when it opens, and races alone when it finds none.
    for (int pcb = 0; pcb < CABINETS; ++pcb) {
        std::size_t const i = static_cast<std::size_t>(pcb);
        ASSERT_EQ(ChooseBattle(*cabinets[i], *keyboards[i]), "") << "cabinet " << pcb + 1 << "\n" << Logs();
        RgbaImage chosen;
        ASSERT_TRUE(SteadyScreen(*cabinets[i], &chosen));
        nsRunningGame::KeepPicture(chosen, "free_run_battle_selection_pcb" + std::to_string(pcb + 1));
    }
    // Return decides: the rival-car display opens.
    for (std::size_t i = 0; i < cabinets.size(); ++i) {
        clLinkedCabinet& cabinet = *cabinets[i];
        EXPECT_EQ(PressUntil(*keyboards[i], "Return", [&cabinet] { return cabinet.waitFor("[SEQ] wait rival car", 1, KEY_SEEN); }),
                  "") << "cabinet " << i + 1 << "\n" << Logs();
    }
    ASSERT_FALSE(HasFailure());

    std::vector<stStart> const starts =
        OnEveryCabinet<stStart>(cabinets, [](clLinkedCabinet& cabinet) { return IntoTheRace(cabinet); });
    for (std::size_t i = 0; i < starts.size(); ++i) {
        ASSERT_EQ(starts[i].failure, "") << "cabinet " << i + 1 << "\n" << Logs();
        // The start waited at join state 20 for both cabinets, not for nobody.
        EXPECT_NE(starts[i].line.find(BOTH_MEMBERS), std::string::npos) << "cabinet " << i + 1 << ": " << starts[i].line;
        std::printf("[TEST] cabinet %zu: %s\n", i + 1, starts[i].line.c_str());
    }
    std::vector<RgbaImage> const races = PicturesUntil(cabinets, [](RgbaImage const& shot, std::size_t) { return DrawnRace(shot); });
    // The race runs on: the count-down's camera gives way to the car's, the opponents drive off and
    // the places change, so that most of the picture changes (a tenth of it changes in the
    // count-down's fade alone; two fifths once the race runs).
    int const moved = WINDOW_W * WINDOW_H / 4;
    std::vector<RgbaImage> const later = PicturesUntil(cabinets, [&races, moved](RgbaImage const& shot, std::size_t i) {
        return DrawnRace(shot) && CountDifferentPixels(shot, races[i], 16) >= moved;
    });
    for (std::size_t i = 0; i < races.size(); ++i) {
        SCOPED_TRACE("cabinet " + std::to_string(i + 1));
        nsRunningGame::KeepPicture(races[i], "free_run_battle_race_pcb" + std::to_string(i + 1));
        nsRunningGame::KeepPicture(later[i], "free_run_battle_race_later_pcb" + std::to_string(i + 1));
        EXPECT_TRUE(DrawnRace(races[i])) << "the race is not drawn: " << nsRunningGame::ColourCount(races[i]) << " colours";
        EXPECT_TRUE(DrawnRace(later[i])) << "the race is not drawn on: " << nsRunningGame::ColourCount(later[i]) << " colours";
        EXPECT_GE(CountDifferentPixels(later[i], races[i], 16), moved) << "the race stands still";
    }
    // Nobody drives: the race ends at its time-up, and the screen comes back.
    std::vector<bool> const back = OnEveryCabinet<bool>(
        cabinets, [](clLinkedCabinet& cabinet) { return cabinet.waitFor(SCREEN_LINE, 2, RACE_HANG); });
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE("cabinet " + std::to_string(i + 1));
        clLinkedCabinet& cabinet = *cabinets[i];
        ASSERT_TRUE(back[i]) << "the selection screen does not come back\n" << Logs();
        EXPECT_EQ(cabinet.countStarting(START_LINE), 1u) << "one race";
        EXPECT_EQ(cabinet.countStarting(LEFT_LINE), 0u) << "the free run goes on\n" << Logs();
    }
    // Shown, not judged: the log is looked at about once a second.
    std::printf("[TEST] the race's start lines were read %.1f s apart\n",
                std::abs(std::chrono::duration<double>(starts[0].read - starts[1].read).count()));
    for (auto& cabinet : cabinets) {
        int const status = cabinet->terminate();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << Logs();
    }
    std::printf("[TEST] two-cabinet free-run battle: %.1f s wall time\n", SecondsSince(begun));
}

}  // namespace
