// Four headless races linked over the cabinet link, one process per cabinet in four network
// namespaces. Every process, namespace and directory goes with the test, also when it fails.
#include "NetCabinet.h"
#include "toolkit/BuildPaths.h"
#include "support/NamespaceProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nsNetTest;

constexpr int GROUP = 1;

// One cabinet's headless race; its standard output goes to ROOT/out.txt.
class clRaceProcess : public clNamespaceProcess {
public:
    clRaceProcess(clNamespaceThread& space, std::string const& root, int pcb, int total)
        : clNamespaceProcess(space,
                             {HEADLESS_RACE_PROGRAM, "--city", "chicago", "--link",
                              std::to_string(GROUP) + "/" + std::to_string(pcb) + "/" + std::to_string(total), "--root",
                              root, "--frame-ms", "1"},
                             root + "/out.txt") {}
};

class LinkedHeadlessRace : public ::testing::Test {
protected:
    bool Make(int total = 4) {
        std::vector<uint32_t> addresses;
        for (int pcb = 0; pcb < total; ++pcb) addresses.push_back(CabinetAddress(GROUP, pcb, total));
        lan = std::make_unique<clTestLan>(addresses);
        if (!lan->failure().empty()) return false;
        for (int pcb = 0; pcb < total; ++pcb) {
            dirs.push_back(std::make_unique<TempDir>());
            MakeSaveTree(dirs.back()->path());
            std::ofstream(dirs.back()->file("save0/ifconfig.txt"))
                << InterfaceText(CabinetAddress(GROUP, pcb, total), pcb);
        }
        for (int pcb = 0; pcb < total; ++pcb) {
            races.push_back(std::make_unique<clRaceProcess>(lan->at(static_cast<size_t>(pcb)),
                                                            dirs[static_cast<size_t>(pcb)]->path(), pcb, total));
        }
        return true;
    }
    std::string Outputs() const {
        std::string text;
        for (size_t i = 0; i < races.size(); ++i) text += "cabinet " + std::to_string(i) + ":\n" + races[i]->output();
        return text;
    }

    std::unique_ptr<clTestLan> lan;
    std::vector<std::unique_ptr<TempDir>> dirs;
    std::vector<std::unique_ptr<clRaceProcess>> races;
};

// A grid slot's goal time and place as one cabinet printed them ("grid N: WHO goal time T s,
// place P").
struct stPrintedSlot {
    double goalTime = -1.0;
    int place = 0;
    bool player = false;  // this cabinet's own car
};

std::map<int, stPrintedSlot> PrintedSlots(std::string const& output) {
    std::map<int, stPrintedSlot> slots;
    std::istringstream in(output);
    std::string text;
    while (std::getline(in, text)) {
        int grid = 0;
        char who[16] = {};
        stPrintedSlot slot;
        if (std::sscanf(text.c_str(), "grid %d: %15s goal time %lf s, place %d", &grid, who, &slot.goalTime,
                        &slot.place) == 4) {
            slot.player = std::string(who) == "player";
            slots[grid] = slot;
        }
    }
    return slots;
}

#define MAKE_OR_SKIP()                                                                       \
    if (!Make()) {                                                                           \
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan->failure() << ")"; \
    }

// Every cabinet prints the same goal time for a slot (the one its own cabinet measured) and the
// places in the order of those times.
class LinkedHeadlessRaceOf : public LinkedHeadlessRace, public ::testing::WithParamInterface<int> {};

TEST_P(LinkedHeadlessRaceOf, EveryCabinetFinishesWithTheSameGoalTimesInTheOrderOfThePlaces) {
    int const total = GetParam();
    if (!Make(total)) {
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan->failure() << ")";
    }
    // Only bounds a hang: a loaded machine or a sanitizer build steps the races slowly (a race of
    // two cabinets takes 50 s under ThreadSanitizer on two quiet cores, over three minutes beside
    // the other shards there), and below the suite's own time-out of a case.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(480);
    for (auto& race : races) ASSERT_TRUE(race->started());
    for (auto& race : races) ASSERT_EQ(race->wait(deadline), 0) << Outputs();
    std::string const order = races[0]->line("order");
    // Every cabinet's car is in the order, once.
    std::istringstream grids(order);
    int grid = 0;
    int seen = 0;
    while (grids >> grid) ++seen;
    EXPECT_EQ(seen, total) << Outputs();
    std::map<int, stPrintedSlot> const first = PrintedSlots(races[0]->output());
    ASSERT_EQ(first.size(), static_cast<size_t>(total)) << Outputs();
    for (auto& race : races) {
        EXPECT_EQ(race->line("result").rfind(" finished", 0), 0u) << Outputs();
        EXPECT_EQ(race->line("order"), order) << Outputs();
        EXPECT_EQ(race->line("link"), "") << Outputs();
        std::map<int, stPrintedSlot> const slots = PrintedSlots(race->output());
        ASSERT_EQ(slots.size(), first.size()) << Outputs();
        // The player's own result agrees with its slot in the list.
        int rank = 0;
        double goalTime = 0.0;
        ASSERT_EQ(std::sscanf(race->line("result").c_str(), " finished, rank %d, goal time %lf s", &rank, &goalTime), 2)
            << Outputs();
        for (auto const& entry : slots) {
            stPrintedSlot const& slot = entry.second;
            if (slot.player) {
                EXPECT_NEAR(slot.goalTime, goalTime, 0.020) << Outputs();
                EXPECT_EQ(slot.place, rank) << Outputs();
            }
            ASSERT_GE(slot.goalTime, 0.0) << "grid " << entry.first << "\n" << Outputs();
            EXPECT_NEAR(slot.goalTime, first.at(entry.first).goalTime, 0.020) << "grid " << entry.first << "\n"
                                                                               << Outputs();
            EXPECT_EQ(slot.place, first.at(entry.first).place) << "grid " << entry.first << "\n" << Outputs();
            for (auto const& other : slots) {
                if (other.second.place > slot.place) {
                    EXPECT_LE(slot.goalTime, other.second.goalTime) << Outputs();
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cabinets, LinkedHeadlessRaceOf, ::testing::Values(2, 4),
                         [](::testing::TestParamInfo<int> const& info) { return std::to_string(info.param) + "Cabinets"; });

TEST_F(LinkedHeadlessRace, ACabinetKilledMidRaceEndsTheOthersRacesWithTheLinkLost) {
    MAKE_OR_SKIP();
    for (auto& race : races) ASSERT_TRUE(race->started());
    // Every cabinet has linked and begun its race (linking takes a second or two, much longer on a
    // loaded machine or under a sanitizer); then well into the race, which runs for ten seconds or
    // more.
    auto const linked = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (auto& race : races) {
        while (race->line("linked").empty() && race->wait(std::chrono::steady_clock::now()) == -1 &&
               std::chrono::steady_clock::now() < linked) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(race->line("linked"), " 4 cabinets") << Outputs();
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (auto& race : races) ASSERT_EQ(race->wait(std::chrono::steady_clock::now()), -1) << Outputs();
    races[2]->kill();
    // The link's give-up is counted in race steps, which a loaded machine (or a sanitizer build)
    // makes slow: the deadline only bounds a hang; how soon a silent cabinet is dropped is tested
    // on its own.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    for (int pcb : {0, 1, 3}) {
        EXPECT_EQ(races[static_cast<size_t>(pcb)]->wait(deadline), 3) << Outputs();
        EXPECT_EQ(races[static_cast<size_t>(pcb)]->line("link"), " lost") << Outputs();
    }
}

}  // namespace
