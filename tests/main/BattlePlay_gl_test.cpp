// A LAN battle of the game's own program: linked cabinets, each in a network namespace of its own
// with its own run directory, boards, display and place on the link, are paid and started within
// the recruiting window, race the battle on the auto-pilot and end it; every cabinet prints the
// same order of grid slots, both players register PINs of their own, and each store ends with both
// players' records alike. In the larger run a cabinet dies mid-race: the others end the battle
// with the network-error id, skip the continue screen and start the next play of the same credit
// as a single play, their stores losing nothing.
#include "LinkedCabinets.h"
#include "toolkit/BuildPaths.h"
#include "SmallRunDirectory.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "main/SaveDirectories.h"
#include "support/SampleTree.h"
#include "support/SavedStoreReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nsRunningGame::clLinkedCabinet;
using nsRunningGame::stLinkPlace;

constexpr int GROUP = 1;
constexpr int FIRST_CABINET_SERIAL = 5000;
constexpr char ATTRACT_LINE[] = "[SEQ] attract on a virtual display: Ctrl-C or SIGTERM quits";
constexpr char RACE_END[] = "[RACE] end ";
constexpr int NETWORK_ERROR_ID = 25;

// Only bounds a hang: each cabinet draws with the software renderer, several on a loaded 2-core
// machine; the game counts frames, not time.
constexpr auto MENU_HANG = 900s;
constexpr auto RACE_HANG = 5400s;

// A PIN player stored as an earlier play on this cabinet left it, written by the game's own record.
void StorePinPlayer(std::string const& run, int cabinetSerial, std::vector<int> const& pin) {
    ScopedWorkingDirectory const here(run);
    CreateSaveDirectories();
    stGhostPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 1, cabinetSerial);
    for (std::size_t i = 0; i < pin.size(); ++i) record.m_pin[i] = static_cast<char>(pin[i]);
    record.m_history.m_car = 2;
    record.m_history.m_count = 1;
    record.m_custom[1].m_count = 1;
    ASSERT_TRUE(record.Save(""));
}

// Every file of a run directory's store of players, trails and photos by name, each read from both
// save trees (valid and equal copies); false with the reason in *error when a file is not.
bool StoredFiles(std::string const& run, std::map<std::string, std::string>* files, std::string* error) {
    nsSavedStore::clSavedStoreReader reader(run);
    for (char const* directory : {"ghost/player/pinplayer", "ghost/player/nonpinplayer", "ghost/player/last", "ghost/trail",
                                   "ghost/camera"}) {
        std::vector<std::string> names;
        if (!reader.ListFiles(directory, &names)) {
            *error = reader.Error();
            return false;
        }
        for (std::string const& name : names) {
            if (!reader.ReadFile(name, &(*files)[name])) {
                *error = reader.Error();
                return false;
            }
        }
    }
    return true;
}

// The "order: ..." part of a race line; empty without one.
std::string OrderOf(std::string const& raceLine) {
    std::size_t const at = raceLine.find("order:");
    return at == std::string::npos ? std::string() : raceLine.substr(at);
}

// The grid slots of an order, in the order they finished.
std::vector<int> SlotsOf(std::string const& order) {
    std::vector<int> slots;
    std::istringstream words(order.substr(order.find(':') + 1));
    for (int slot = 0; words >> slot;) slots.push_back(slot);
    return slots;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU seconds of the ended child processes (the games) and of this test so far.
double CpuSeconds() {
    double seconds = 0.0;
    for (int const who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        seconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}

// A paid play from the attract to the battle race: the start pedal, the car select and the stage
// select decided with the pedal; the photo, the battle rule screen and the entry list run by
// themselves. Empty when the race began, else where the play stopped.
std::string PlayIntoTheBattleRace(clLinkedCabinet& cabinet) {
    struct stStep {
        char const* line;
        int presses;  // 0: nothing pressed, the line is waited for
    };
    stStep const steps[] = {
        {"[SEQ] car select", 300},
        {"[SEQ] car select end 0", 600},
        {"[SEQ] stage select end 0", 600},
        {"[SEQ] game rule battle", 0},
        {"[SEQ] game rule battle end 0", 0},
        {"[SEQ] wait rival car and entry list", 0},
        {"[SEQ] race battle", 0},
    };
    for (stStep const& step : steps) {
        bool const came = step.presses > 0 ? cabinet.pedalUntil(step.line, 1, step.presses)
                                           : cabinet.waitFor(step.line, 1, MENU_HANG);
        if (!came) return std::string("no \"") + step.line + "\"";
    }
    return "";
}

// After the battle race: the pedal passes the nitro information and answers yes to the PIN offer, a
// new PIN is typed on the ten-key and entered, the photo's use is consented to, and the continue
// count runs out into the attract loop. Empty when the credit ended so, else where it stopped.
std::string RegisterAPinAndLetTheCreditEnd(clLinkedCabinet& cabinet, std::string const& pin) {
    if (!cabinet.pedalUntil("[SEQ] pin register", 1, 600)) return "the PIN offer was not answered yes";
    if (!cabinet.waitFor("[SEQ] pin register takes input", 1, MENU_HANG)) return "the registration takes no input";
    std::string const typed = cabinet.type("pin register", 0, pin + "#");
    if (!typed.empty()) return typed;
    if (!cabinet.waitForStart("[SEQ] pin register end ", 1, MENU_HANG)) return "the registration does not end";
    if (!cabinet.pedalUntilStart("[SEQ] use fotavi license end ", 1, 600)) return "no consent to the photo's use";
    if (!cabinet.waitFor("[SEQ] continue end 0", 1, MENU_HANG)) return "the continue count does not run out";
    if (!cabinet.waitFor(ATTRACT_LINE, 2, MENU_HANG)) return "no attract loop after the credit";
    return "";
}

// Waits until the run directory's store holds `count` PIN players, the game ended or the limit
// passed; the game's output is read meanwhile (the pause between two looks).
bool WaitForPinPlayers(clLinkedCabinet& cabinet, std::string const& run, std::size_t count, std::chrono::seconds limit) {
    auto const deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        nsSavedStore::clSavedStoreReader reader(run);
        std::vector<nsSavedStore::stPinPlayerImage> players;
        if (reader.PinPlayers(&players) && players.size() >= count) return true;
        if (std::chrono::steady_clock::now() >= deadline || !cabinet.game().halt().empty() ||
            cabinet.game().waitForEnd(0s) != -1) {
            return false;
        }
        cabinet.game().readFor(1s);
    }
}

// Runs `script` on every cabinet at once, each in a thread of its own; what each returned.
std::vector<std::string> OnEveryCabinet(std::vector<std::unique_ptr<clLinkedCabinet>>& cabinets,
                                        std::function<std::string(clLinkedCabinet&)> const& script) {
    std::vector<std::future<std::string>> runs;
    for (auto& cabinet : cabinets) {
        clLinkedCabinet* const one = cabinet.get();
        runs.push_back(std::async(std::launch::async, [one, &script] { return script(*one); }));
    }
    std::vector<std::string> results;
    for (auto& run : runs) results.push_back(run.get());
    return results;
}

class BattlePlay : public ::testing::Test {
protected:
    // `total` cabinets, each in its run directory and namespace, started; `prepare` fills a run
    // directory (its cabinet numbered from 0) before its game starts. False when this machine makes
    // no network namespaces.
    // `extra` gives a cabinet's own entries of the game's environment.
    bool Make(int total, std::function<void(std::string const&, int)> const& prepare = {},
              std::function<std::vector<std::string>(int)> const& extra = {}) {
        std::string const sample = SampleTreeRoot();
        EXPECT_FALSE(sample.empty()) << "the sample tree could not be written";
        std::vector<std::uint32_t> addresses;
        for (int pcb = 0; pcb < total; ++pcb) addresses.push_back(nsNetTest::CabinetAddress(GROUP, pcb, total));
        lan = std::make_unique<nsNetTest::clTestLan>(addresses);
        if (!lan->failure().empty()) return false;
        for (int pcb = 0; pcb < total; ++pcb) {
            stLinkPlace const place{GROUP, pcb, total};
            runs.push_back(std::make_unique<TempDir>());
            std::string const run = runs.back()->path();
            // Paced frames: the battle's waits for partners count frames, which a cabinet whose
            // frames draw little would run through in a second while its partner still builds.
            nsRunningGame::MakeCabinetRunDirectory(sample, run, GAME_ZQADRV_PATH, true);
            nsRunningGame::MakeLinkedSaveTrees(run, place);
            if (prepare) prepare(run, pcb);
            std::vector<std::string> environment{"ZQADRV_OUTPUT=null", "GAME_VIRTUAL_DISPLAY=1",
                                         "GAME_CABINET_SERIAL=" + std::to_string(FIRST_CABINET_SERIAL + pcb),
                                         "GAME_AUTO_PILOT=1.0,play",
                                         // The race scenes drawn in one frame of eight: nobody
                                         // looks at the battle, the partners' exchange is the test.
                                         "GAME_SCENE_DRAW_EVERY=8",
                                         // Mesa's software renderer filters anisotropically with a loop
                                         // over each pixel's texel footprint: minutes per race warm-up.
                                         "MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_filter_anisotropic "
                                         "-GL_ARB_texture_filter_anisotropic"};
            if (extra) {
                std::vector<std::string> const own = extra(pcb);
                environment.insert(environment.end(), own.begin(), own.end());
            }
            cabinets.push_back(std::make_unique<clLinkedCabinet>(lan->at(static_cast<std::size_t>(pcb)), run,
                                                                 place, environment));
        }
        return true;
    }
    void TearDown() override {
        cabinets.clear();
        lan.reset();
    }
    // Every cabinet's last lines, marked with its cabinet.
    std::string Logs() const { return nsRunningGame::CabinetLogs(cabinets); }
    // Every cabinet reached its attract loop, then got two coins at once.
    void PayEveryCabinet() {
        for (auto& cabinet : cabinets) {
            ASSERT_TRUE(cabinet->ready());
            ASSERT_TRUE(cabinet->waitFor(ATTRACT_LINE, 1, MENU_HANG)) << Logs();
        }
        for (auto& cabinet : cabinets) cabinet->coins(2);
    }
    void KillOneCabinetMidRace(int total);

    std::unique_ptr<nsNetTest::clTestLan> lan;
    std::vector<std::unique_ptr<TempDir>> runs;
    std::vector<std::unique_ptr<clLinkedCabinet>> cabinets;
};

#define MAKE_OR_SKIP(...)                                                                    \
    if (!Make(__VA_ARGS__)) {                                                                \
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan->failure() << ")"; \
    }

// Two linked cabinets, paid and started together, race the battle on the auto-pilot to the same
// order of grid slots; both players then accept the PIN offer with
// different PINs and consent to their photos' use. Each cabinet's store ends with both players'
// records, the partner's arrived through the link, byte for byte the same on both cabinets.
TEST_F(BattlePlay, TwoCabinetsRaceToOneOrderAndBothStoresEndWithBothNewPinPlayersAlike) {
    auto const start = std::chrono::steady_clock::now();
    double const cpuBefore = CpuSeconds();
    MAKE_OR_SKIP(2);
    ASSERT_NO_FATAL_FAILURE(PayEveryCabinet());
    std::vector<std::string> const pins = {"1357", "24680"};
    std::vector<std::string> const reached = OnEveryCabinet(cabinets, [this, &pins](clLinkedCabinet& cabinet) {
        std::string const stop = PlayIntoTheBattleRace(cabinet);
        if (!stop.empty()) return stop;
        if (!cabinet.waitForStart(RACE_END, 1, RACE_HANG)) return std::string("the race does not end");
        std::size_t const index = &cabinet == cabinets[0].get() ? 0 : 1;
        return RegisterAPinAndLetTheCreditEnd(cabinet, pins[index]);
    });
    for (std::size_t i = 0; i < reached.size(); ++i) {
        ASSERT_EQ(reached[i], "") << "cabinet " << i + 1 << "\n" << Logs();
    }
    std::vector<std::string> orders;
    for (auto& cabinet : cabinets) {
        std::string const end = cabinet->game().waitForLineStarting(RACE_END, 1s);
        EXPECT_TRUE(end.rfind("[RACE] end Goal, rank ", 0) == 0 || end.rfind("[RACE] end TimeUp", 0) == 0) << end;
        EXPECT_EQ(0u, cabinet->game().countOf("[SEQ] race single")) << "a battle, not a single race\n" << Logs();
        orders.push_back(OrderOf(end));
        std::printf("[TEST] %s\n", end.c_str());
    }
    // A cabinet prints the order when its own car's race ends: a cabinet that ends sooner knows fewer
    // finishers, but every place both cabinets know holds the same grid slot.
    std::vector<int> const first = SlotsOf(orders[0]);
    std::vector<int> const second = SlotsOf(orders[1]);
    std::size_t const known = std::min(first.size(), second.size());
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(known), second.begin()))
        << orders[0] << "\n" << orders[1];
    // Both players' cars finished, and the opponents' grid slots of both cabinets with them.
    EXPECT_GE(known, 2u) << orders[0] << "\n" << orders[1];
    // The partner's record comes over the link once the partner has saved its play.
    for (std::size_t i = 0; i < cabinets.size(); ++i) {
        EXPECT_TRUE(WaitForPinPlayers(*cabinets[i], runs[i]->path(), 2, MENU_HANG)) << "cabinet " << i + 1 << "\n" << Logs();
    }
    for (auto& cabinet : cabinets) {
        int const status = cabinet->terminate();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << Logs();
    }
    std::vector<std::map<std::string, std::string>> records(cabinets.size());
    for (std::size_t i = 0; i < cabinets.size(); ++i) {
        SCOPED_TRACE("cabinet " + std::to_string(i + 1));
        nsSavedStore::clSavedStoreReader reader(runs[i]->path());
        std::vector<nsSavedStore::stPinPlayerImage> players;
        ASSERT_TRUE(reader.PinPlayers(&players)) << reader.Error();
        ASSERT_EQ(2u, players.size());
        std::vector<std::string> stored;
        for (auto const& player : players) {
            stored.push_back(player.PinText());
            EXPECT_EQ(1, player.history.count) << player.id.Stem();
            std::string body;
            ASSERT_TRUE(reader.ReadFile(nsSavedStore::PinPlayerPath(player.id), &body)) << reader.Error();
            records[i][nsSavedStore::PinPlayerPath(player.id)] = body;
        }
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(pins, stored);
        // Each player was made on its own cabinet: the ids carry the two cabinets' serials.
        EXPECT_NE(players[0].id.pcbid, players[1].id.pcbid);
    }
    EXPECT_EQ(records[0], records[1]) << "the cabinets' stores hold the same records byte for byte";
    std::printf("[TEST] two-cabinet battle with PIN registrations: %.1f s wall time, %.1f s CPU time of the games and the test\n",
                SecondsSince(start), CpuSeconds() - cpuBefore);
}

// `total` linked cabinets race a battle; the last dies mid-race. The others end the battle with the
// network-error id, skip the continue screen and begin the next play of the same credit as a single
// play (its car select appears), and their stores still hold every record they held before.
void BattlePlay::KillOneCabinetMidRace(int const total) {
    auto const start = std::chrono::steady_clock::now();
    double const cpuBefore = CpuSeconds();
    // Each store holds a PIN player of its own cabinet; the link group's merges give every store all
    // of them before the play.
    MAKE_OR_SKIP(total, [](std::string const& run, int pcb) { StorePinPlayer(run, FIRST_CABINET_SERIAL + pcb, {pcb + 1, 2, 3, 4}); });
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::map<std::string, std::string>> before(total);
    for (int pcb = 0; pcb < total; ++pcb) {
        clLinkedCabinet& cabinet = *cabinets[static_cast<std::size_t>(pcb)];
        std::string const run = runs[static_cast<std::size_t>(pcb)]->path();
        ASSERT_TRUE(cabinet.ready());
        ASSERT_TRUE(cabinet.waitFor(ATTRACT_LINE, 1, MENU_HANG)) << Logs();
        ASSERT_TRUE(WaitForPinPlayers(cabinet, run, total, MENU_HANG)) << "cabinet " << pcb + 1 << "\n" << Logs();
        std::string error;
        ASSERT_TRUE(StoredFiles(run, &before[static_cast<std::size_t>(pcb)], &error)) << error;
    }
    ASSERT_NO_FATAL_FAILURE(PayEveryCabinet());
    std::vector<std::string> const reached = OnEveryCabinet(cabinets, [](clLinkedCabinet& cabinet) {
        std::string const stop = PlayIntoTheBattleRace(cabinet);
        if (!stop.empty()) return stop;
        // Past the wait for the partners at the start: the race is under way.
        return cabinet.waitForStart("[RACE] the partners were ready after ", 1, RACE_HANG) ? std::string()
                                                                                        : std::string("no race under way");
    });
    for (std::size_t i = 0; i < reached.size(); ++i) {
        ASSERT_EQ(reached[i], "") << "cabinet " << i + 1 << "\n" << Logs();
    }
    // Every cabinet's race is under way: the last cabinet dies.
    clLinkedCabinet& killed = *cabinets.back();
    killed.killNow();
    auto const died = std::chrono::steady_clock::now();
    std::vector<std::string> const after = OnEveryCabinet(cabinets, [&killed](clLinkedCabinet& cabinet) {
        if (&cabinet == &killed) return std::string();
        if (!cabinet.waitFor("[SEQ] car select", 2, MENU_HANG)) return std::string("no car select of a next play");
        return cabinet.game().countOf("[SEQ] race battle end " + std::to_string(NETWORK_ERROR_ID)) == 1
                   ? std::string()
                   : std::string("the battle does not end with the network-error id");
    });
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(after[i], "") << "cabinet " << i + 1 << "\n" << Logs();
    }
    std::printf("[TEST] the survivors were at their next car select %.1f s after the cabinet died\n", SecondsSince(died));
    for (int pcb = 0; pcb + 1 < total; ++pcb) {
        clLinkedCabinet& cabinet = *cabinets[static_cast<std::size_t>(pcb)];
        std::vector<std::string> const& lines = cabinet.game().lines();
        auto const ended = std::find(lines.begin(), lines.end(), "[SEQ] race battle end " + std::to_string(NETWORK_ERROR_ID));
        EXPECT_EQ(std::find(ended, lines.end(), "[SEQ] continue"), lines.end()) << "the continue screen is skipped\n" << Logs();
        EXPECT_EQ(std::find(ended, lines.end(), "[SEQ] title"), lines.end()) << "the credit goes on\n" << Logs();
        EXPECT_EQ(1u, cabinet.game().countOf("[SEQ] race battle")) << Logs();
        int const status = cabinet.terminate();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << Logs();
        std::map<std::string, std::string> now;
        std::string error;
        ASSERT_TRUE(StoredFiles(runs[static_cast<std::size_t>(pcb)]->path(), &now, &error)) << error;
        for (auto const& [name, body] : before[static_cast<std::size_t>(pcb)]) {
            ASSERT_EQ(1u, now.count(name)) << name << " is lost";
            EXPECT_EQ(body, now[name]) << name << " changed";
        }
    }
    std::printf("[TEST] %d-cabinet battle with a cabinet killed: %.1f s wall time, %.1f s CPU time of the games and the test\n",
                total, SecondsSince(start), CpuSeconds() - cpuBefore);
}

// Two linked cabinets, one of them slowed to a fraction of its partner's frame rate (every frame
// sleeps a while longer, as on a loaded or failing machine): the partner waits for it wherever the
// battle waits, and both race the battle to its end; neither drops the other from the link.
TEST_F(BattlePlay, ACabinetWhoseFramesRunFarSlowerStillRacesItsPartnerToTheEnd) {
    if (std::getenv("GAME_LONG_TESTS") == nullptr) {
        GTEST_SKIP() << "NOT RUN: a slowed game takes its race several times as long on the software renderer; "
                        "set GAME_LONG_TESTS=1 to run it";
    }
    auto const start = std::chrono::steady_clock::now();
    MAKE_OR_SKIP(2, {}, [](int pcb) {
        return pcb == 1 ? std::vector<std::string>{"GAME_FRAME_DELAY_MS=60"} : std::vector<std::string>{};
    });
    ASSERT_NO_FATAL_FAILURE(PayEveryCabinet());
    std::vector<std::string> const reached = OnEveryCabinet(cabinets, [](clLinkedCabinet& cabinet) {
        std::string const stop = PlayIntoTheBattleRace(cabinet);
        if (!stop.empty()) return stop;
        return cabinet.waitForStart(RACE_END, 1, RACE_HANG) ? std::string() : std::string("the race does not end");
    });
    for (std::size_t i = 0; i < reached.size(); ++i) {
        ASSERT_EQ(reached[i], "") << "cabinet " << i + 1 << "\n" << Logs();
    }
    for (auto& cabinet : cabinets) {
        std::string const end = cabinet->game().waitForLineStarting(RACE_END, 1s);
        EXPECT_TRUE(end.rfind("[RACE] end Goal, rank ", 0) == 0 || end.rfind("[RACE] end TimeUp", 0) == 0) << end;
        EXPECT_EQ(0u, cabinet->game().countOf("[SEQ] race single")) << "a battle, not a single race\n" << Logs();
        EXPECT_EQ(0u, cabinet->countStarting("[SEQ] race battle end " + std::to_string(NETWORK_ERROR_ID)))
            << "the battle ended with a network error\n" << Logs();
    }
    std::printf("[TEST] a battle with one cabinet slowed: %.1f s wall time\n", SecondsSince(start));
}

TEST_F(BattlePlay, OfThreeCabinetsOneKilledMidRaceEndsTheOthersBattleWhoseNextPlayOfTheCreditIsSingle) {
    KillOneCabinetMidRace(3);
}

TEST_F(BattlePlay, OfFourCabinetsOneKilledMidRaceEndsTheOthersBattleWhoseNextPlayOfTheCreditIsSingle) {
    // Four games drawing with the software renderer at once take longer than the suite may on a
    // two-core machine, beside the rest of it; three show the same and run in the suite.
    if (std::getenv("GAME_LONG_TESTS") == nullptr) {
        GTEST_SKIP() << "NOT RUN: four linked games through a battle race on the software renderer take long; "
                        "set GAME_LONG_TESTS=1 to run it";
    }
    KillOneCabinetMidRace(4);
}

}  // namespace
