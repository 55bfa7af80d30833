// The merge fiber of real cabinet processes (net_cabinet, four network namespaces): the party of a
// boot merge with four, three and two cabinets and alone, the attract party's waiting and its
// maker-logo re-check, and an attract merge whose partner is killed. Each process runs the fiber in
// a slot of its own frame loop and reports its merge join states, step, result and party.
#include "CabinetProcesses.h"

#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/GhostDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nsNetTest;

// Frames long enough that a test polling the processes' reports sees every phase of a merge.
constexpr int FRAME_MS = 30;

class MergeFiberCabinets : public CabinetProcesses {
protected:
    // Cabinets outside `keep` are killed; the rest link with each other.
    bool Keep(int keep) {
        for (int pcb = 0; pcb < TOTAL; ++pcb) {
            if ((keep >> pcb & 1) == 0) {
                cabinets[static_cast<size_t>(pcb)]->kill(SIGKILL);
            }
        }
        return WaitAll(keep, LINKED_TO(keep), std::chrono::seconds(20));
    }
    void Send(int which, std::string const& command) {
        for (int pcb = 0; pcb < TOTAL; ++pcb) {
            if ((which >> pcb & 1) != 0) {
                cabinets[static_cast<size_t>(pcb)]->send(command);
            }
        }
    }
    // Fills the empty stores of the cabinets in `which` ("fill 1 PINS NPLS": PINS PIN players and
    // NPLS non-PIN players on each of the four courses), waits until each holds them and then
    // until their links have settled. A fill is hundreds of synced writes in the cabinet's frame
    // loop, which meanwhile sends no keep-alive: on a loaded machine it can outlast the partners'
    // receive time-out, and they drop the cabinet and link it again pair by pair. A boot merge
    // started meanwhile takes, on each cabinet, the partners linked to it at that moment: four
    // cabinets with different parties, whose merge fails.
    bool Fill(int which, int pins, int nonPins) {
        Send(which, "fill 1 " + std::to_string(pins) + " " + std::to_string(nonPins));
        return WaitAll(which, [=](stView const& v) {
            return v.number("players") == pins && v.number("npl") == 4 * nonPins;
        }, std::chrono::seconds(120)) && LinksSettled(which);
    }
    // The merge join state that cabinet `viewer` sees cabinet `pcb` publish.
    static int MergeState(stView const& view, int pcb) {
        std::string const text = view.text("merge");
        int states[4] = {-1, -1, -1, -1};
        std::sscanf(text.c_str(), "%d,%d,%d,%d", &states[0], &states[1], &states[2], &states[3]);
        return pcb >= 0 && pcb < 4 ? states[pcb] : -1;
    }
    // Every player file (records, photos, trails) of cabinet pcb's save tree, by its path in the
    // tree, with its bytes; unfinished writes left by a killed cabinet are not among them.
    std::map<std::string, std::string> PlayerFiles(int pcb, int tree) const {
        namespace fs = std::filesystem;
        fs::path const root = fs::path(dirs[static_cast<size_t>(pcb)]->path()) / ("save" + std::to_string(tree));
        std::map<std::string, std::string> files;
        for (char const* dir : {nsGhostData::PIN_PLAYER_DIRECTORY, nsGhostData::NON_PIN_PLAYER_DIRECTORY,
                                nsGhostData::PHOTO_DIRECTORY, nsGhostData::TRAIL_DIRECTORY}) {
            std::error_code error;
            for (fs::recursive_directory_iterator it(root / dir, error), end; !error && it != end; it.increment(error)) {
                // An unfinished write of the save system (a cabinet killed while writing) is no
                // player file: the store never loads it.
                std::string const name = it->path().filename().string();
                bool const unfinished = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
                if (it->is_regular_file() && !unfinished) {
                    std::ifstream in(it->path(), std::ios::binary);
                    files[fs::relative(it->path(), root).string()] =
                        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                }
            }
        }
        return files;
    }
    // Both trees of every cabinet in `which` hold the same player files, byte for byte, as
    // cabinet first's tree 0; their count when they do, -1 (with the first difference printed)
    // when not.
    int EqualStores(int which) const {
        int first = -1;
        std::map<std::string, std::string> reference;
        for (int pcb = 0; pcb < TOTAL; ++pcb) {
            if ((which >> pcb & 1) == 0) {
                continue;
            }
            for (int tree = 0; tree < 2; ++tree) {
                std::map<std::string, std::string> const files = PlayerFiles(pcb, tree);
                if (first < 0) {
                    first = pcb;
                    reference = files;
                    continue;
                }
                if (files != reference) {
                    std::string missing;
                    for (auto const& file : reference) {
                        auto const found = files.find(file.first);
                        if (found == files.end() || found->second != file.second) {
                            missing = file.first;
                            break;
                        }
                    }
                    std::printf("cabinet %d tree %d: %zu files, cabinet %d: %zu; first difference %s\n", pcb, tree,
                                files.size(), first, reference.size(), missing.c_str());
                    return -1;
                }
            }
        }
        return static_cast<int>(reference.size());
    }
    // The files the records of a tree call for: each PIN record its photo and four trails, each
    // non-PIN record its photo and trail (every player these tests store has them all).
    static std::set<std::string> CalledFor(std::map<std::string, std::string> const& files) {
        namespace gd = nsGhostData;
        std::set<std::string> wanted;
        std::string const pin = gd::PIN_PLAYER_DIRECTORY;
        std::string const npl = gd::NON_PIN_PLAYER_DIRECTORY;
        std::string const gst = ".gst";
        for (auto const& file : files) {
            std::string const& path = file.first;
            if (path.size() <= gst.size() || path.compare(path.size() - gst.size(), gst.size(), gst) != 0) {
                continue;
            }
            for (std::string const* dir : {&pin, &npl}) {
                if (path.compare(0, dir->size(), *dir) != 0) {
                    continue;
                }
                std::string const stem = path.substr(dir->size(), path.size() - dir->size() - gst.size());
                wanted.insert(path);
                wanted.insert(std::string(gd::PHOTO_DIRECTORY) + stem + "_Camera.bin");
                if (dir == &npl) {
                    wanted.insert(std::string(gd::TRAIL_DIRECTORY) + stem + ".bin");
                    continue;
                }
                for (int course = enGameCourseId_Chicago; course <= enGameCourseId_NewYork; ++course) {
                    wanted.insert(std::string(gd::TRAIL_DIRECTORY) + stem + "_" + clGame::GetCourseName(course) + ".bin");
                }
            }
        }
        return wanted;
    }
    // "" when both trees of cabinet pcb hold every file their records call for and, unless
    // orphans are allowed (left by a cabinet killed while writing, for its next start to clean),
    // nothing else; otherwise the first file that is missing or left over.
    std::string PartlyWritten(int pcb, bool orphansAllowed) const {
        for (int tree = 0; tree < 2; ++tree) {
            std::map<std::string, std::string> const files = PlayerFiles(pcb, tree);
            std::set<std::string> const wanted = CalledFor(files);
            for (std::string const& path : wanted) {
                if (files.count(path) == 0) {
                    return "tree " + std::to_string(tree) + " lacks " + path;
                }
            }
            for (auto const& file : files) {
                if (!orphansAllowed && wanted.count(file.first) == 0) {
                    return "tree " + std::to_string(tree) + " holds " + file.first + " without its record";
                }
            }
        }
        return "";
    }
    // The last merge results a cabinet reports end with `tail` ("11", "11,9").
    static std::function<bool(stView const&)> EndedWith(std::string const& tail) {
        return [tail](stView const& v) {
            std::string const ended = v.text("ended");
            return ended.size() >= tail.size() && ended.compare(ended.size() - tail.size(), tail.size(), tail) == 0;
        };
    }
    // All cabinets start attract merges cut off from each other, so that each waits at the
    // attract party; linked again, a maker-logo page on cabinet 1 makes it take all the others.
    ::testing::AssertionResult AttractMergeOfAll() {
        Send(15, "state 5");
        for (size_t pcb = 1; pcb < 4; ++pcb) {
            if (!lan->setConnected(pcb, false)) return ::testing::AssertionFailure() << "not cut off: " << pcb;
        }
        for (int pcb = 0; pcb < 4; ++pcb) {
            if (!WaitAll(1 << pcb, LINKED_TO(1 << pcb), std::chrono::seconds(20))) {
                return ::testing::AssertionFailure() << "still linked: " << Views();
            }
        }
        Send(15, "merge 2");
        for (int pcb = 0; pcb < 4; ++pcb) {
            if (!WaitAll(1 << pcb, [pcb](stView const& v) { return MergeState(v, pcb) == 41; })) {
                return ::testing::AssertionFailure() << "not waiting: " << Views();
            }
        }
        for (size_t pcb = 1; pcb < 4; ++pcb) {
            if (!lan->setConnected(pcb, true)) return ::testing::AssertionFailure() << "not linked again: " << pcb;
        }
        if (!WaitAll(15, [](stView const& v) { return v.connect == 15 && AllWaiting(v); })) {
            return ::testing::AssertionFailure() << "not all waiting: " << Views();
        }
        return ShowMakerLogo(15);
    }
    // Every cabinet of `party` waits at the attract party, at the step of the party's decision.
    static bool WaitingIn(stView const& v, int party) {
        for (int pcb = 0; pcb < TOTAL; ++pcb) {
            if ((party >> pcb & 1) != 0 && MergeState(v, pcb) != 41) return false;
        }
        return v.number("step") == 1;
    }
    static bool AllWaiting(stView const& v) { return WaitingIn(v, 15); }
    // Cabinet 1's attract loop shows another page, then the maker logo, while the cabinets of
    // `party` wait at 41. The merge fiber looks for the change to the maker logo once a frame, and
    // a cabinet reads every command that has arrived before its frame's turns: the other page
    // must have been on show for a frame, or both pages come in one frame and the fiber, which
    // saw the maker logo last, sees no change and goes on waiting.
    ::testing::AssertionResult ShowMakerLogo(int party) {
        m_logo_party = party;
        m_ended_at_logo.clear();
        for (auto const& cabinet : cabinets) m_ended_at_logo.push_back(cabinet->view().text("ended"));
        cabinets[1]->send("state 5");
        if (!WaitAll(2, [](stView const& v) { return v.state[1] == 5; })) {
            return ::testing::AssertionFailure() << "another page not shown: " << Views();
        }
        cabinets[1]->send("state 2");
        return ::testing::AssertionSuccess();
    }
    // As WaitAll, through the attract loop's cycles, after ShowMakerLogo: a merge that lost a
    // partner on the way (a link that has just come back can drop once more on a loaded machine)
    // pauses and waits at the party again, and the maker-logo page, which the attract loop shows
    // once a cycle, comes again (another page first, for it is the change to the maker logo that
    // counts). At most `logos` pages more.
    bool WaitThroughMakerLogos(int which, std::function<bool(stView const&)> const& holds, std::chrono::seconds limit,
                               int logos = 3) {
        auto const end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            bool all = true;
            bool again = logos > 0 && m_logo_party != 0;
            for (int pcb = 0; pcb < TOTAL; ++pcb) {
                stView const v = cabinets[static_cast<size_t>(pcb)]->view();
                all = all && ((which >> pcb & 1) == 0 || holds(v));
                bool const waitsAgain = WaitingIn(v, m_logo_party) &&
                                        v.text("ended") != m_ended_at_logo[static_cast<size_t>(pcb)];
                again = again && ((m_logo_party >> pcb & 1) == 0 || waitsAgain);
            }
            if (all) {
                return true;
            }
            if (again) {
                --logos;
                std::printf("the merge ended without all of them; the maker logo again: %s\n", Views().c_str());
                if (!ShowMakerLogo(m_logo_party)) {
                    return false;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // A boot merge ended: no fiber runs and the result and party are those given.
    static std::function<bool(stView const&)> BootEnded(int result, int party, char const* disp) {
        return [=](stView const& v) {
            return v.number("merging") == 0 && v.number("result") == result && v.number("party") == party &&
                   v.text("disp") == disp;
        };
    }

    int m_logo_party = 0;                      // the cabinets that waited for the last maker logo
    std::vector<std::string> m_ended_at_logo;  // each cabinet's merge results when it came
};

#define MAKE_SLOW_OR_SKIP()                                                                  \
    if (!Make(FRAME_MS)) {                                                                   \
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan->failure() << ")"; \
    }

TEST_F(MergeFiberCabinets, FourCabinetsBootingTogetherAllTakePartAndShowMergeOkRows) {
    MAKE_SLOW_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    Send(15, "merge 1");
    ASSERT_TRUE(WaitAll(15, [](stView const& v) { return v.number("merging") == 1; })) << Views();
    // Empty stores: the pre-data end the merge with 8.
    EXPECT_TRUE(WaitAll(15, BootEnded(8, 15, "2222"))) << Views();
    EXPECT_TRUE(WaitAll(15, [](stView const& v) { return v.text("merge") == "27,27,27,27"; })) << Views();
    // For the record, not a condition: how long a frame waited for the fiber's turns at most.
    std::string holds;
    for (auto const& cabinet : cabinets) {
        holds += " " + cabinet->view().text("hold");
    }
    std::printf("[BENCH] longest merge-fiber turn of each cabinet while four decided their party, us:%s\n",
                holds.c_str());
}

TEST_F(MergeFiberCabinets, ALinkedCabinetThatNeverJoinsTheBootMergeIsMergeNg) {
    MAKE_SLOW_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    Send(7, "merge 1");
    EXPECT_TRUE(WaitAll(7, BootEnded(8, 7, "2223"))) << Views();
    EXPECT_EQ(0, cabinets[3]->view().number("party")) << "cabinet 3 ran no merge";
}

TEST_F(MergeFiberCabinets, TwoCabinetsMergeAtBootAndACabinetAloneEndsWithSeven) {
    MAKE_SLOW_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    ASSERT_TRUE(Keep(3)) << Views();
    ASSERT_TRUE(Fill(3, 3, 2)) << Views();
    Send(3, "merge 1");
    // Both stores' players travel: generous time on a loaded machine.
    EXPECT_TRUE(WaitAll(3, BootEnded(0, 3, "2233"), std::chrono::seconds(120))) << Views();

    ASSERT_TRUE(Keep(1)) << Views();
    Send(1, "merge 1");
    EXPECT_TRUE(WaitAll(1, BootEnded(7, 1, "2333"))) << Views();
}

TEST_F(MergeFiberCabinets, TwoAttractCabinetsArrivingWhileNobodyWaitsWaitUntilOneShowsTheMakerLogo) {
    MAKE_SLOW_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    ASSERT_TRUE(Keep(3)) << Views();
    Send(3, "state 5");
    Send(3, "fill 1 3 2");
    // Cut off from each other, both arrive while nobody waits, and both wait at 41.
    ASSERT_TRUE(lan->setConnected(1, false));
    ASSERT_TRUE(WaitAll(1, LINKED_TO(1), std::chrono::seconds(20))) << Views();
    ASSERT_TRUE(WaitAll(2, LINKED_TO(2), std::chrono::seconds(20))) << Views();
    Send(3, "merge 2");
    ASSERT_TRUE(WaitAll(1, [](stView const& v) { return MergeState(v, 0) == 41; })) << Views();
    ASSERT_TRUE(WaitAll(2, [](stView const& v) { return MergeState(v, 1) == 41; })) << Views();
    ASSERT_TRUE(lan->setConnected(1, true));
    ASSERT_TRUE(WaitAll(3, [](stView const& v) {
        return v.connect == 3 && MergeState(v, 0) == 41 && MergeState(v, 1) == 41;
    })) << Views();
    // Both see the other waiting, and neither decides: there is no time-out at 41.
    std::this_thread::sleep_for(std::chrono::milliseconds(50 * FRAME_MS));
    for (int pcb = 0; pcb < 2; ++pcb) {
        stView const v = cabinets[static_cast<size_t>(pcb)]->view();
        EXPECT_EQ(41, MergeState(v, pcb)) << Views();
        EXPECT_EQ(1, v.number("step")) << Views();
    }
    // Cabinet 1's attract loop shows the maker logo: it looks again, finds cabinet 0 waiting and
    // decides; cabinet 0 sees 42 and decides too. Both merges then complete (11).
    ASSERT_TRUE(ShowMakerLogo(3));
    EXPECT_TRUE(WaitThroughMakerLogos(3, [](stView const& v) {
        return v.number("party") == 3 && v.number("result") == 11;
    }, std::chrono::seconds(120))) << Views() << Logs();
}

TEST_F(MergeFiberCabinets, AnAttractMergeWhosePartnerIsKilledPausesAndDecidesAnew) {
    MAKE_SLOW_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    ASSERT_TRUE(Keep(3)) << Views();
    Send(3, "state 5");
    Send(3, "fill 1 3 2");
    cabinets[0]->send("merge 2");
    ASSERT_TRUE(WaitAll(1, [](stView const& v) { return MergeState(v, 0) == 41; })) << Views();
    ASSERT_TRUE(WaitAll(2, [](stView const& v) { return MergeState(v, 0) == 41; })) << Views();
    // The later arrival finds cabinet 0 waiting and decides at once, and cabinet 0 follows. Killed
    // within its 60-frame settle, cabinet 1 never reaches 49, and cabinet 0's party check ends the
    // merge while it waits there.
    cabinets[1]->send("merge 2");
    ASSERT_TRUE(WaitAll(3, [](stView const& v) { return v.number("party") == 3; })) << Views() << Logs();
    cabinets[1]->kill(SIGKILL);
    ASSERT_TRUE(WaitAll(1, [](stView const& v) { return v.number("result") == 3; })) << Views();
    // 120 frames of pause (idle in between), then a new party decision at 41 without a partner.
    EXPECT_TRUE(WaitAll(1, [](stView const& v) { return MergeState(v, 0) == 27 && v.number("result") == 0; }))
        << Views();
    EXPECT_TRUE(WaitAll(1, [](stView const& v) {
        return MergeState(v, 0) == 41 && v.number("step") == 1 && v.text("disp") == "2333";
    })) << Views();
    EXPECT_EQ(1, cabinets[0]->view().number("merging"));
}

TEST_F(MergeFiberCabinets, FourAttractCabinetsComputeOnePlanAndTheNextMergeWithUnchangedStoresEndsWithNine) {
    MAKE_SLOW_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    Send(15, "state 5");
    // Every cabinet stores players of its own (their ids carry the cabinet), PIN players with the
    // same PINs on all four: the newest of each PIN stays, the others are dropped everywhere.
    Send(15, "fill 1 4 3");
    // Cut off from each other, all four arrive while nobody waits and wait at 41; linked again,
    // they see each other waiting, and a maker-logo page makes one of them take all the others.
    ASSERT_TRUE(AttractMergeOfAll());
    // Each cabinet sends 12 or 13 records, each at least 10 frames after the one before.
    auto const planned = [](stView const& v) { return EndedWith("11")(v) && v.number("planned") == 52; };
    ASSERT_TRUE(WaitThroughMakerLogos(15, planned, std::chrono::seconds(180))) << Views() << Logs();
    // 4 x 4 PIN players with four PINs leave 4, plus 4 cabinets x 4 courses x 3 non-PIN players.
    // A merge that lost a partner on the way (a link dropped on a loaded machine) may have dropped
    // duplicates already, and the one that completes drops the rest: the 12 duplicates are the
    // last merge's own only when it was the first of all four.
    std::string const plan = cabinets[0]->view().text("plan");
    bool firstCompleted = true;
    for (auto const& cabinet : cabinets) {
        firstCompleted = firstCompleted && cabinet->view().text("ended") == "11";
    }
    for (auto const& cabinet : cabinets) {
        stView const v = cabinet->view();
        EXPECT_EQ(plan, v.text("plan")) << Views();
        if (firstCompleted) {
            EXPECT_EQ(12, v.number("drops")) << Views();
        }
        EXPECT_EQ(4, v.number("players")) << Views();
        EXPECT_EQ(48, v.number("npl")) << Views();
    }
    // Every cabinet now keeps the same files in both trees: 4 PIN players with record, photo and
    // four trails, 48 non-PIN players with record, photo and trail.
    EXPECT_EQ(4 * 6 + 48 * 3, EqualStores(15));
    // The after-data of the completed merge make the next one stop at its pre-data.
    ASSERT_TRUE(WaitAll(15, AllWaiting)) << Views();
    ASSERT_TRUE(ShowMakerLogo(15));
    // Only bounds a hang, as the first merge's wait: four cabinets under a sanitizer on a loaded
    // machine take far longer than the default wait to compare their lists again.
    EXPECT_TRUE(WaitAll(15, EndedWith("11,9"), std::chrono::seconds(180))) << Views();
}

TEST_F(MergeFiberCabinets, ACabinetKilledMidTransferLeavesTheOthersGoingAndJoinsTheNextMergeWhenRestarted) {
    MAKE_SLOW_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    Send(15, "fill 1 4 3");
    ASSERT_TRUE(AttractMergeOfAll());
    // Killed while players travel: cabinet 0 sends first, so once it has received a player a
    // later cabinet is sending, to cabinet 2 among others.
    auto const receiving = [](stView const& v) { return v.number("step") == 9 && v.text("recv") != "0,0,0"; };
    ASSERT_TRUE(WaitThroughMakerLogos(1, receiving, std::chrono::seconds(120))) << Views() << Logs();
    cabinets[2]->kill(SIGKILL);
    auto const lostPartner = [](stView const& v) { return v.text("ended") == "3" || v.text("ended") == "4"; };
    ASSERT_TRUE(WaitAll(11, lostPartner, std::chrono::seconds(60))) << Views() << Logs();
    // No cabinet holds a record without its files: survivors whose next merges may be writing
    // players meanwhile, and the killed cabinet, whose trees may hold files of a player it was
    // writing (for its next start to clean).
    for (int pcb = 0; pcb < TOTAL; ++pcb) {
        EXPECT_EQ("", PartlyWritten(pcb, true)) << "cabinet " << pcb;
    }
    // Restarted, the cabinet joins the next attract merge; the merges end once all four hold every
    // player.
    Start(2);
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15), std::chrono::seconds(60))) << Views();
    // After their pause the survivors decide anew and wait at 41, none of them first in its cycle;
    // the restarted cabinet must find them there, for a cabinet that arrives before them waits as
    // well and, with no maker-logo page here, nobody would decide.
    ASSERT_TRUE(WaitAll(4, [](stView const& v) {
        return MergeState(v, 0) == 41 && MergeState(v, 1) == 41 && MergeState(v, 3) == 41;
    }, std::chrono::seconds(60))) << Views();
    cabinets[2]->send("state 5");
    cabinets[2]->send("merge 2");
    auto const allHeld = [](stView const& v) {
        return v.number("players") == 4 && v.number("npl") == 48 && v.text("ended").find("11") != std::string::npos;
    };
    ASSERT_TRUE(WaitAll(15, allHeld, std::chrono::seconds(300))) << Views() << Logs();
    EXPECT_EQ(4 * 6 + 48 * 3, EqualStores(15));
    for (int pcb = 0; pcb < TOTAL; ++pcb) {
        EXPECT_EQ("", PartlyWritten(pcb, false)) << "cabinet " << pcb;
    }
}

// ---- capacities across cabinets ----

struct stCapacityCase {
    char const* name;
    int perCabinet;  // PIN players of its own on each cabinet, each with a PIN of its own
    int kept;        // the newest players every cabinet ends with
};

std::ostream& operator<<(std::ostream& out, stCapacityCase const& c) { return out << c.name; }

class MergeFiberCapacities : public MergeFiberCabinets, public ::testing::WithParamInterface<stCapacityCase> {};

TEST_P(MergeFiberCapacities, FourStoresOfDifferentPinPlayersEndWithTheSameNewest) {
    stCapacityCase const c = GetParam();
    // Short frames: hundreds of records go out one after another, 10 frames apart.
    if (!Make(2)) {
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan->failure() << ")";
    }
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    // Cabinet p stores serials p * N + 1 to (p + 1) * N; the higher serial is the newer player.
    for (int pcb = 0; pcb < TOTAL; ++pcb) {
        cabinets[static_cast<size_t>(pcb)]->send("fillpins " + std::to_string(1 + c.perCabinet * pcb) + " " +
                                                 std::to_string(c.perCabinet));
    }
    // Hundreds of players, six files each in both mirrored trees, on four cabinets at once: on a
    // loaded machine the stores take far longer than the default wait to fill.
    ASSERT_TRUE(WaitAll(15, [&](stView const& v) { return v.number("players") == c.perCabinet; },
                        std::chrono::seconds(600)))
        << Views();
    auto const start = std::chrono::steady_clock::now();
    ASSERT_TRUE(AttractMergeOfAll());
    ASSERT_TRUE(WaitThroughMakerLogos(15, EndedWith("11"), std::chrono::seconds(900))) << Views() << Logs();
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A package still on its way when its receiver's merge ended is registered right after.
    EXPECT_TRUE(WaitAll(15, [&](stView const& v) { return v.number("players") == c.kept; }, std::chrono::seconds(60)))
        << Views();
    // Exactly the newest: the record, photo and four trails of each of the highest serials.
    std::set<std::string> wanted;
    for (int serial = TOTAL * c.perCabinet - c.kept + 1; serial <= TOTAL * c.perCabinet; ++serial) {
        clGhostId const id(clGhostId::TYPE_PPL, serial, (serial - 1) / c.perCabinet);
        wanted.insert(nsGhostData::GetGhostFileName(id, enGameCourseId_None));
        wanted.insert(nsGhostData::GetPhotoFileName(id, enGameCourseId_None));
        for (int course = enGameCourseId_Chicago; course <= enGameCourseId_NewYork; ++course) {
            wanted.insert(nsGhostData::GetTrailFileName(id, static_cast<enGameCourseId>(course)));
        }
    }
    std::set<std::string> held;
    for (auto const& file : PlayerFiles(0, 0)) {
        held.insert(file.first);
    }
    EXPECT_EQ(wanted, held);
    EXPECT_EQ(c.kept * 6, EqualStores(15));
    std::string frames;
    for (auto const& cabinet : cabinets) {
        frames += " " + cabinet->view().text("frame");
    }
    // For the record, not a condition.
    std::printf("[BENCH] attract merge of 4 x %d PIN players over the namespaced LAN, 2 ms frames: %.1f s "
                "(longest frame of each cabinet, ms:%s)\n",
                c.perCabinet, seconds, frames.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeFiberCapacities,
    ::testing::Values(stCapacityCase{"four stores of 100 all travel", 100, 400},
                      stCapacityCase{"four stores of 300 keep the 1000 newest", 300, 1000}),
    [](::testing::TestParamInfo<stCapacityCase> const& info) {
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(MergeFiberCabinets, FourCabinetsBootingTogetherEndTheirBootMergeWithEqualStores) {
    // A cabinet's frame loop sends its keep-alives between the merge fiber's turns: under a
    // sanitizer on a loaded machine one frame can outlast the short receive time-out (1.5 s), the
    // partners cut the link mid-merge and it ends with a partner lost. The cabinet's own
    // time-outs keep the link; a killed cabinet would still be seen at once.
    m_options = {"patient"};
    MAKE_SLOW_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    ASSERT_TRUE(Fill(15, 4, 3)) << Views();
    Send(15, "merge 1");
    // A boot merge ends only once its received players are written and registered.
    ASSERT_TRUE(WaitAll(15, BootEnded(0, 15, "2222"), std::chrono::seconds(180))) << Views() << Logs();
    for (auto const& cabinet : cabinets) {
        stView const v = cabinet->view();
        EXPECT_EQ(4, v.number("players")) << Views();
        EXPECT_EQ(48, v.number("npl")) << Views();
    }
    EXPECT_EQ(4 * 6 + 48 * 3, EqualStores(15));
}

}  // namespace
