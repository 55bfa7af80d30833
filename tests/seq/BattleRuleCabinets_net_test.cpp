// The battle rule screen on two, three and four cabinets, one battle_cabinet process each in a
// network namespace of its own, linked over a bridge as on a cabinet LAN, each with its window on
// the test's display, its own store and its own photo. Every process, namespace and directory goes
// with the test, also when it fails.
#include "game/car_interface/carConfigFriend.h"
#include "network/NetCabinet.h"
#include "toolkit/BuildPaths.h"
#include "support/NamespaceProcess.h"
#include "support/SampleTree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nsNetTest;

constexpr int GROUP = 1;
constexpr int FIRST_PLAYER_IMAGE = 1605;
constexpr int FIRST_OPPONENT_IMAGE = 1609;
constexpr int DEFAULT_STORE = 5;  // the built-in default ghosts, whose photos every cabinet has

// What one cabinet printed after its battle rule screen.
struct stReport {
    int id = -1;
    int frames = -1;
    int photoFrames = -1;
    int raised = -1;
    int watched = -1;
    int shownRuleImages = -1;
    int leftRuleImages = -1;
    std::string ownPhoto;
    std::string noPhoto;             // what a photo image holds before a photo arrives
    std::string agreed;              // the "agreed:" line whole
    int previousMask = -1;           // the mask the play cycle waits on after the battle
    std::vector<std::string> slots;  // the seven "slot N ..." lines
    std::map<int, std::string> images;  // photo image id -> hash
};

stReport Parse(std::string const& output) {
    stReport report;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        int image = 0;
        char hash[32] = {};
        if (line.rfind("own photo: ", 0) == 0) {
            report.ownPhoto = line.substr(11);
        } else if (line.rfind("no photo: ", 0) == 0) {
            report.noPhoto = line.substr(10);
        } else if (line.rfind("agreed: ", 0) == 0) {
            report.agreed = line;
        } else if (line.rfind("slot ", 0) == 0) {
            report.slots.push_back(line);
        } else if (std::sscanf(line.c_str(), "image %d: %31s", &image, hash) == 2) {
            report.images[image] = hash;
        } else {
            std::sscanf(line.c_str(), "rule: id=%d frames=%d photo=%d raised=%d watched=%d", &report.id, &report.frames,
                        &report.photoFrames, &report.raised, &report.watched);
            std::sscanf(line.c_str(), "rule images: shown=%d left=%d", &report.shownRuleImages, &report.leftRuleImages);
            std::sscanf(line.c_str(), "previous battle: mask=%d", &report.previousMask);
        }
    }
    return report;
}

// An opponent slot as the cabinets print it: its chooser and store; -1 for an empty slot.
struct stSlot {
    int chooser = -1;
    int store = -1;
};

stSlot ParseSlot(std::string const& line) {
    stSlot slot;
    int index = 0;
    std::sscanf(line.c_str(), "slot %d pcb=%d db=%d", &index, &slot.chooser, &slot.store);
    return slot;
}

class BattleRuleCabinets : public ::testing::Test {
protected:
    // total cabinets, each voting its course of `courses`; extra: more of the tool's options, for
    // every cabinet; perCabinet: more for each cabinet in turn.
    bool Make(std::vector<int> const& courses, std::vector<std::string> const& extra = {},
              std::vector<std::vector<std::string>> const& perCabinet = {}) {
        int const total = static_cast<int>(courses.size());
        std::vector<uint32_t> addresses;
        for (int pcb = 0; pcb < total; ++pcb) addresses.push_back(CabinetAddress(GROUP, pcb, total));
        lan = std::make_unique<clTestLan>(addresses);
        if (!lan->failure().empty()) return false;
        std::string const data = SampleTreeRoot() + "/data";
        for (int pcb = 0; pcb < total; ++pcb) {
            dirs.push_back(std::make_unique<TempDir>());
            TempDir const& dir = *dirs.back();
            MakeSaveTree(dir.path());
            ::rmdir(dir.file("data").c_str());
            EXPECT_EQ(0, ::symlink(data.c_str(), dir.file("data").c_str()));
            std::ofstream(dir.file("save0/ifconfig.txt")) << InterfaceText(CabinetAddress(GROUP, pcb, total), pcb);
        }
        for (int pcb = 0; pcb < total; ++pcb) {
            std::string const root = dirs[static_cast<size_t>(pcb)]->path();
            std::vector<std::string> words{BATTLE_CABINET_PROGRAM, root, std::to_string(GROUP), std::to_string(pcb),
                                           std::to_string(total), "--course",
                                           std::to_string(courses[static_cast<size_t>(pcb)])};
            words.insert(words.end(), extra.begin(), extra.end());
            if (static_cast<size_t>(pcb) < perCabinet.size()) {
                auto const& own = perCabinet[static_cast<size_t>(pcb)];
                words.insert(words.end(), own.begin(), own.end());
            }
            cabinets.push_back(std::make_unique<clNamespaceProcess>(lan->at(static_cast<size_t>(pcb)), words,
                                                                    root + "/out.txt"));
        }
        return true;
    }
    std::string Outputs() const {
        std::string text;
        for (size_t i = 0; i < cabinets.size(); ++i) {
            text += "cabinet " + std::to_string(i) + ":\n" + cabinets[i]->output() + cabinets[i]->errors();
        }
        return text;
    }

    std::unique_ptr<clTestLan> lan;
    std::vector<std::unique_ptr<TempDir>> dirs;
    std::vector<std::unique_ptr<clNamespaceProcess>> cabinets;
};

#define MAKE_OR_SKIP(...)                                                                    \
    if (!Make(__VA_ARGS__)) {                                                                    \
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan->failure() << ")"; \
    }

// Only bounds a hang: four cabinets drawing with the software renderer on a loaded 2-core machine
// take long; the screens count frames, not time.
constexpr auto HANG = std::chrono::minutes(8);

struct stAgreementCase {
    std::vector<int> courses;  // each cabinet's vote
    int course;                // the course they agree on
};

// A failure names its case as "votes 2, 3, 3, 4 agree on course 3", not as the bytes of the case.
void PrintTo(stAgreementCase const& c, std::ostream* os) {
    *os << "votes ";
    for (std::size_t i = 0; i < c.courses.size(); ++i) *os << (i == 0 ? "" : ", ") << c.courses[i];
    *os << " agree on course " << c.course;
}

class BattleRuleCabinetsOf : public BattleRuleCabinets, public ::testing::WithParamInterface<stAgreementCase> {};

TEST_P(BattleRuleCabinetsOf, AgreeOnEverythingAndHoldEveryPartnersPhotos) {
    stAgreementCase const c = GetParam();
    int const total = static_cast<int>(c.courses.size());
    MAKE_OR_SKIP(c.courses);
    auto const deadline = std::chrono::steady_clock::now() + HANG;
    for (auto& cabinet : cabinets) ASSERT_TRUE(cabinet->started());
    for (auto& cabinet : cabinets) ASSERT_EQ(0, cabinet->wait(deadline)) << Outputs();
    std::vector<stReport> reports;
    for (auto& cabinet : cabinets) reports.push_back(Parse(cabinet->output()));
    // Cabinet 0 leads: its course wins a tie and its race sound (on) is everybody's.
    char expected[96];
    std::snprintf(expected, sizeof expected, "agreed: mask=%d lead=0 course=%d sound=1", (1 << total) - 1, c.course);
    for (stReport const& report : reports) {
        EXPECT_EQ(0, report.id) << Outputs();
        EXPECT_EQ(0, report.raised) << Outputs();
        EXPECT_EQ(0, report.watched) << Outputs();
        EXPECT_EQ(expected, report.agreed) << Outputs();
        EXPECT_EQ((1 << total) - 1, report.previousMask)
            << "the play cycle waits after the battle for the partners it was played with\n" << Outputs();
        EXPECT_EQ(reports[0].slots, report.slots) << Outputs();
        EXPECT_NE(report.noPhoto, report.ownPhoto) << Outputs();
        EXPECT_GT(report.shownRuleImages, 0) << Outputs();
        EXPECT_EQ(0, report.leftRuleImages) << "the rule pages' images are freed\n" << Outputs();
    }
    ASSERT_EQ(7u, reports[0].slots.size()) << Outputs();
    // Every partner's player photo arrived whole in its image.
    for (int own = 0; own < total; ++own) {
        for (int partner = 0; partner < total; ++partner) {
            if (partner == own) continue;
            EXPECT_EQ(reports[static_cast<size_t>(partner)].ownPhoto,
                      reports[static_cast<size_t>(own)].images[FIRST_PLAYER_IMAGE + partner])
                << "cabinet " << own << ", photo of cabinet " << partner << "\n" << Outputs();
        }
    }
    // Every opponent's photo is the one its chooser holds: stored players' photos came over the
    // link, default ghosts' are every cabinet's own.
    int sent = 0;
    for (int slot = 0; slot < 7; ++slot) {
        stSlot const opponent = ParseSlot(reports[0].slots[static_cast<size_t>(slot)]);
        if (opponent.chooser < 0) continue;
        ASSERT_LT(opponent.chooser, total) << Outputs();
        std::string const held = reports[static_cast<size_t>(opponent.chooser)].images[FIRST_OPPONENT_IMAGE + slot];
        EXPECT_NE(reports[0].noPhoto, held) << "slot " << slot << "\n" << Outputs();
        for (stReport const& report : reports) {
            EXPECT_EQ(held, report.images.at(FIRST_OPPONENT_IMAGE + slot)) << "slot " << slot << "\n" << Outputs();
        }
        sent += opponent.store != DEFAULT_STORE ? 1 : 0;
    }
    EXPECT_GT(sent, 0) << "some opponents are stored players whose photos had to travel\n" << Outputs();
    std::printf("[ FIGURE ] %d cabinets: the battle rule screen ran %d frames on cabinet 0, its photo exchange %d of them\n",
                total, reports[0].frames, reports[0].photoFrames);
}

INSTANTIATE_TEST_SUITE_P(Cabinets, BattleRuleCabinetsOf,
                         ::testing::Values(stAgreementCase{{1, 2}, 1}, stAgreementCase{{4, 1, 1}, 1},
                                           stAgreementCase{{2, 3, 3, 4}, 3}),
                         [](::testing::TestParamInfo<stAgreementCase> const& info) {
                             return std::to_string(info.param.courses.size()) + "Cabinets";
                         });

TEST_F(BattleRuleCabinets, APartnerKilledAfterTheParticipantsAreFixedEndsTheOthersPlaysWith25KeepingWholePhotos) {
    MAKE_OR_SKIP((std::vector<int>{2, 2, 2}));
    auto const deadline = std::chrono::steady_clock::now() + HANG;
    for (auto& cabinet : cabinets) ASSERT_TRUE(cabinet->started());
    // Cabinet 2 goes once its own photo has reached both partners whole.
    ASSERT_TRUE(cabinets[2]->waitLine("sent", deadline)) << Outputs();
    EXPECT_EQ(" mask=7", cabinets[2]->line("fixed")) << Outputs();
    cabinets[2]->kill();
    for (int pcb : {0, 1}) {
        clNamespaceProcess& cabinet = *cabinets[static_cast<size_t>(pcb)];
        ASSERT_EQ(0, cabinet.wait(deadline)) << Outputs();
        stReport const report = Parse(cabinet.output());
        EXPECT_EQ(25, report.id) << Outputs();
        // The screen's own time-out (the photo exchange waits for the dead cabinet's
        // acknowledgement) raises the network-error request, unless the link drops the dead
        // cabinet first and the application's link watch ends the battle: both end it with 25.
        EXPECT_EQ(1, report.raised + report.watched) << Outputs();
        EXPECT_EQ(0, report.leftRuleImages) << Outputs();
        EXPECT_EQ(Parse(cabinets[2]->output()).ownPhoto, report.images.at(FIRST_PLAYER_IMAGE + 2))
            << "the killed cabinet's photo had arrived whole\n" << Outputs();
    }
}

// A player who continues at once after a battle waits at the start of the next play for the
// partner still counting down on its continue screen, and goes on when the partner decides.
TEST_F(BattleRuleCabinets, AContinueAfterABattleWaitsForThePartnerStillDeciding) {
    MAKE_OR_SKIP((std::vector<int>{1, 1}), {}, {{"--decide-seconds", "0"}, {"--decide-seconds", "3"}});
    auto const deadline = std::chrono::steady_clock::now() + HANG;
    for (auto& cabinet : cabinets) ASSERT_TRUE(cabinet->started());
    for (auto& cabinet : cabinets) ASSERT_EQ(0, cabinet->wait(deadline)) << Outputs();
    EXPECT_EQ(3, Parse(cabinets[0]->output()).previousMask) << Outputs();
    EXPECT_NE(cabinets[1]->output().find("decided: continue"), std::string::npos) << Outputs();
    int id = -1;
    int frames = -1;
    int undecided = -1;
    int decided = -1;
    std::istringstream in(cabinets[0]->output());
    std::string line;
    int parsed = 0;
    while (std::getline(in, line) && parsed != 4) {
        parsed = std::sscanf(line.c_str(), "continue wait: id=%d frames=%d undecided=%d decided=%d", &id, &frames,
                             &undecided, &decided);
    }
    ASSERT_EQ(4, parsed) << Outputs();
    EXPECT_EQ(0, id) << Outputs();
    EXPECT_GT(frames, 0) << "the continue-wait screen ran\n" << Outputs();
    EXPECT_EQ(1, undecided) << "it began while the partner was counting down\n" << Outputs();
    EXPECT_EQ(1, decided) << "it ended when the partner decided, still on the link\n" << Outputs();
}

// ---- the developers' gathering: the rival-car display, then the battle wait ----------------------

TEST_F(BattleRuleCabinets, TwoCabinetsGatherThroughTheRivalCarDisplayAndBattleWaitOnOneMaskAndCourse) {
    // One vote each: the tie goes to the lower cabinet's course. Paced as cabinets: the battle wait
    // has almost nothing to draw, and an unpaced cabinet runs through the application's link watch's
    // seconds of frames while its partner still builds its screen.
    MAKE_OR_SKIP((std::vector<int>{3, 2}), {"--wait-rival", "--frame-rate", "30"});
    auto const deadline = std::chrono::steady_clock::now() + HANG;
    for (auto& cabinet : cabinets) ASSERT_TRUE(cabinet->started());
    for (auto& cabinet : cabinets) ASSERT_EQ(0, cabinet->wait(deadline)) << Outputs();
    for (auto& cabinet : cabinets) {
        std::istringstream lines(cabinet->output());
        std::string line;
        int found = 0;
        while (std::getline(lines, line)) {
            int rival = -1, battle = -1, mask = -1, course = -1, single = -1;
            if (std::sscanf(line.c_str(), "wait: rival=%d battle=%d mask=%d course=%d single=%d", &rival, &battle, &mask,
                            &course, &single) == 5) {
                ++found;
                EXPECT_EQ(0, rival) << Outputs();
                EXPECT_EQ(0, battle) << Outputs();
                EXPECT_EQ(0b11, mask) << "both cabinets take part";
                EXPECT_EQ(enGameCourseId_SanFrancisco, course);
                EXPECT_EQ(0, single);
            }
        }
        EXPECT_EQ(1, found) << Outputs();
    }
}

// ---- the battle flow after the rule screen (the tool's --race) -----------------------------------

// What a cabinet printed of its battle race.
struct stRaceReport {
    int startWaitFrames = -1;  // the frames of the wait for the partners at the start
    int id = -1;               // the battle flow's id
    int raised = -1;
    int watched = -1;
    std::string order;         // "order: ..." as the cabinet saw the grid slots finish
    int raceFrames = -1;       // the race loop's frames and their wall time
    double raceSeconds = -1.0;
};

stRaceReport ParseRace(std::string const& output) {
    stRaceReport report;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::sscanf(line.c_str(), "[RACE] the partners were ready after %d frames", &report.startWaitFrames);
        std::sscanf(line.c_str(), "[RACE] %d frames in %lf s", &report.raceFrames, &report.raceSeconds);
        if (std::sscanf(line.c_str(), "[RACE] battle over: id=%d raised=%d watched=%d", &report.id, &report.raised,
                        &report.watched) == 3) {
            std::size_t const order = line.find("order:");
            report.order = order == std::string::npos ? std::string() : line.substr(order);
        }
    }
    return report;
}

bool HasText(clNamespaceProcess const& cabinet, std::string const& text) {
    return cabinet.output().find(text) != std::string::npos;
}

// Waits until the cabinet printed text, ended or the deadline passed.
bool WaitForText(clNamespaceProcess& cabinet, std::string const& text, std::chrono::steady_clock::time_point deadline) {
    while (!HasText(cabinet, text)) {
        if (cabinet.wait(std::chrono::steady_clock::now()) != -1 || std::chrono::steady_clock::now() >= deadline) {
            return HasText(cabinet, text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Only bounds a hang: a whole race with its screens, drawn by the software renderer on a loaded
// 2-core machine, takes several minutes; the race counts frames, not time.
constexpr auto RACE_HANG = std::chrono::minutes(25);

class BattleRaceCabinets : public BattleRuleCabinets {};

// The cabinets paced at 30 frames a second, as cabinets configured for that rate: they keep the
// same time however fast each draws (a car waits for its partners' finishes only for a while of
// its own frames), and a race takes half the frames it takes at 60.
std::vector<std::string> const RACE_OPTIONS{"--race", "--frame-rate", "30"};

// Four cabinets race for about twice as long as two, on a machine shared by four drawing
// processes: longer than the suite may take on a two-core machine, so those runs are asked for.
bool LongRunsAsked() { return std::getenv("GAME_LONG_TESTS") != nullptr; }

struct stRaceCase {
    int cabinets;
    bool longRun;  // run only when GAME_LONG_TESTS is set
};

void PrintTo(stRaceCase const& c, std::ostream* os) { *os << c.cabinets << " cabinets"; }

std::string RaceCaseName(::testing::TestParamInfo<stRaceCase> const& info) {
    return std::to_string(info.param.cabinets) + "Cabinets";
}

#define SKIP_UNLESS_ASKED(c)                                                                             \
    if ((c).longRun && !LongRunsAsked()) {                                                               \
        GTEST_SKIP() << "NOT RUN: " << (c).cabinets << " cabinets racing through the tool take too long " \
                     << "for the suite; set GAME_LONG_TESTS=1 to run it";                                \
    }

class BattleRaceCabinetsOf : public BattleRaceCabinets, public ::testing::WithParamInterface<stRaceCase> {};

TEST_P(BattleRaceCabinetsOf, RaceTheBattleToTheSameOrderOfGridSlots) {
    stRaceCase const c = GetParam();
    SKIP_UNLESS_ASKED(c);
    auto const start = std::chrono::steady_clock::now();
    MAKE_OR_SKIP(std::vector<int>(static_cast<size_t>(c.cabinets), 1), RACE_OPTIONS);
    auto const deadline = start + RACE_HANG;
    for (auto& cabinet : cabinets) ASSERT_TRUE(cabinet->started());
    for (auto& cabinet : cabinets) ASSERT_EQ(0, cabinet->wait(deadline)) << Outputs();
    double const seconds = SecondsSince(start);
    std::vector<stRaceReport> reports;
    for (auto& cabinet : cabinets) reports.push_back(ParseRace(cabinet->output()));
    std::string waits;
    for (size_t i = 0; i < reports.size(); ++i) {
        stRaceReport const& report = reports[i];
        EXPECT_EQ(0, Parse(cabinets[i]->output()).id) << "the rule screen" << Outputs();
        EXPECT_EQ(0, report.id) << Outputs();
        EXPECT_EQ(0, report.raised) << Outputs();
        EXPECT_EQ(0, report.watched) << Outputs();
        EXPECT_GT(report.startWaitFrames, 0) << Outputs();
        EXPECT_EQ(reports[0].order, report.order) << Outputs();
        char text[96];
        std::snprintf(text, sizeof text, "%s%d (race %d frames in %.0f s)", i == 0 ? "" : ", ", report.startWaitFrames,
                      report.raceFrames, report.raceSeconds);
        waits += text;
    }
    // Every player's car (the grid slots of the cabinets) and at least one opponent finished.
    std::istringstream slots(reports[0].order.substr(reports[0].order.find(':') + 1));
    std::vector<int> order;
    for (int slot = 0; slots >> slot;) order.push_back(slot);
    EXPECT_GE(order.size(), static_cast<size_t>(c.cabinets)) << Outputs();
    std::printf("[ FIGURE ] a %d-cabinet battle through the tool: %.1f s wall time; start wait frames %s; %s\n",
                c.cabinets, seconds, waits.c_str(), reports[0].order.c_str());
}

class BattleRaceCabinetKilled : public BattleRaceCabinets, public ::testing::WithParamInterface<stRaceCase> {};

TEST_P(BattleRaceCabinetKilled, MidRaceEndsTheOthersRacesWith25) {
    stRaceCase const c = GetParam();
    SKIP_UNLESS_ASKED(c);
    MAKE_OR_SKIP(std::vector<int>(static_cast<size_t>(c.cabinets), 1), RACE_OPTIONS);
    auto const deadline = std::chrono::steady_clock::now() + RACE_HANG;
    for (auto& cabinet : cabinets) ASSERT_TRUE(cabinet->started());
    // Every cabinet passed the start wait: the race is on.
    for (auto& cabinet : cabinets) ASSERT_TRUE(WaitForText(*cabinet, "[RACE] the partners were ready", deadline)) << Outputs();
    size_t const victim = cabinets.size() - 1;
    cabinets[victim]->kill();
    auto const killed = std::chrono::steady_clock::now();
    std::string ended;
    for (size_t i = 0; i < victim; ++i) {
        ASSERT_EQ(0, cabinets[i]->wait(deadline)) << "the race ends, never hangs\n" << Outputs();
        char text[32];
        std::snprintf(text, sizeof text, "%s%.1f", i == 0 ? "" : ", ", SecondsSince(killed));
        ended += text;
        stRaceReport const report = ParseRace(cabinets[i]->output());
        EXPECT_EQ(25, report.id) << Outputs();
        // The race's own link check, or the application's link watch: either ends the battle.
        EXPECT_EQ(1, report.raised + report.watched) << Outputs();
    }
    std::printf("[ FIGURE ] %d cabinets: the others' races ended %s s after a partner was killed\n", c.cabinets,
                ended.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cabinets, BattleRaceCabinetsOf, ::testing::Values(stRaceCase{2, false}, stRaceCase{4, true}),
                         RaceCaseName);
INSTANTIATE_TEST_SUITE_P(Cabinets, BattleRaceCabinetKilled, ::testing::Values(stRaceCase{2, false}, stRaceCase{4, true}),
                         RaceCaseName);

}  // namespace
