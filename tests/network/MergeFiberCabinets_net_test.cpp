// The merge fiber of real cabinet processes (net_cabinet, four network namespaces): the party of a
// boot merge with four, three and two cabinets and alone, the attract party's waiting and its
// maker-logo re-check, and an attract merge whose partner is killed. Each process runs the fiber in
// a slot of its own frame loop and reports its merge join states, step, result and party.
#include "CabinetProcesses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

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
    // The merge join state that cabinet `viewer` sees cabinet `pcb` publish.
    static int MergeState(stView const& view, int pcb) {
        std::string const text = view.text("merge");
        int states[4] = {-1, -1, -1, -1};
        std::sscanf(text.c_str(), "%d,%d,%d,%d", &states[0], &states[1], &states[2], &states[3]);
        return pcb >= 0 && pcb < 4 ? states[pcb] : -1;
    }
    // A boot merge ended: no fiber runs and the result and party are those given.
    static std::function<bool(stView const&)> BootEnded(int result, int party, char const* disp) {
        return [=](stView const& v) {
            return v.number("merging") == 0 && v.number("result") == result && v.number("party") == party &&
                   v.text("disp") == disp;
        };
    }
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
    Send(3, "fill 1 3 2");
    Send(3, "merge 1");
    EXPECT_TRUE(WaitAll(3, BootEnded(0, 3, "2233"))) << Views();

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
    cabinets[1]->send("state 2");
    EXPECT_TRUE(WaitAll(3, [](stView const& v) {
        return v.number("party") == 3 && v.number("result") == 11;
    })) << Views();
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
    ASSERT_TRUE(WaitAll(3, [](stView const& v) { return v.number("party") == 3; })) << Views();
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
    for (size_t pcb = 1; pcb < 4; ++pcb) {
        ASSERT_TRUE(lan->setConnected(pcb, false));
    }
    for (int pcb = 0; pcb < 4; ++pcb) {
        ASSERT_TRUE(WaitAll(1 << pcb, LINKED_TO(1 << pcb), std::chrono::seconds(20))) << Views();
    }
    Send(15, "merge 2");
    for (int pcb = 0; pcb < 4; ++pcb) {
        ASSERT_TRUE(WaitAll(1 << pcb, [pcb](stView const& v) { return MergeState(v, pcb) == 41; })) << Views();
    }
    for (size_t pcb = 1; pcb < 4; ++pcb) {
        ASSERT_TRUE(lan->setConnected(pcb, true));
    }
    auto const allWaiting = [](stView const& v) { return v.text("merge") == "41,41,41,41" && v.number("step") == 1; };
    ASSERT_TRUE(WaitAll(15, [&](stView const& v) { return v.connect == 15 && allWaiting(v); })) << Views();
    cabinets[1]->send("state 2");
    ASSERT_TRUE(WaitAll(15, [](stView const& v) {
        std::string const ended = v.text("ended");
        return ended.size() >= 2 && ended.compare(ended.size() - 2, 2, "11") == 0 && v.number("planned") == 52;
    })) << Views();
    // 4 x 4 PIN players with four PINs leave 4, plus 4 cabinets x 4 courses x 3 non-PIN players.
    std::string const plan = cabinets[0]->view().text("plan");
    for (auto const& cabinet : cabinets) {
        stView const v = cabinet->view();
        EXPECT_EQ(plan, v.text("plan")) << Views();
        EXPECT_EQ(12, v.number("drops")) << Views();
    }
    // The after-data of the completed merge make the next one stop at its pre-data.
    cabinets[1]->send("state 5");
    ASSERT_TRUE(WaitAll(15, allWaiting)) << Views();
    cabinets[1]->send("state 2");
    EXPECT_TRUE(WaitAll(15, [](stView const& v) {
        std::string const ended = v.text("ended");
        return ended.size() >= 4 && ended.compare(ended.size() - 4, 4, "11,9") == 0;
    })) << Views();
}

}  // namespace
