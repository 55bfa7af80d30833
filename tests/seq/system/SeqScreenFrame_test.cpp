// The play screens' frame: the Seq launcher with its log lines and the file cache paused while a
// loading screen builds, the CreateSeq launcher that gives null when every slot is taken, and a
// parent that runs its child screen: the child drawn from its resume on, a parked child drawn but
// not advancing, and a finished or killed child destroyed two frames after its end.
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"

#include "system/ApplicationFixture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

namespace {

// What the test screens did, frame by frame.
struct stProbe {
    int built = 0;
    int destroyed = 0;
    int turns = 0;
    int draws = 0;
    int turnsToRun = 3;  // the child's body yields this often, then returns
};
stProbe g_child;
stProbe g_parent;
std::vector<std::string> g_events;  // "parent n" / "child n" per turn, in turn order

class clProbeChild : public clFiber {
public:
    clProbeChild() { ++g_child.built; }
    ~clProbeChild() override { ++g_child.destroyed; }
    void Draw() override { ++g_child.draws; }
    void Run(void*) {
        stSeqScreenLog const log("probe child");
        for (int i = 0; i < g_child.turnsToRun; ++i) {
            g_events.push_back("child " + std::to_string(g_child.turns++));
            clFiber::Yield();
        }
        clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
    }
};

// Builds its child suspended in its constructor and runs it from its body.
class clProbeParent : public clFiber {
public:
    clProbeParent() {
        ++g_parent.built;
        m_child = CreateScreen<clProbeChild>("probe child");
        if (m_child != nullptr) m_child->Suspend();
    }
    ~clProbeParent() override {
        if (m_child != nullptr) m_child->Kill();
        ++g_parent.destroyed;
    }
    void Draw() override { ++g_parent.draws; }
    void Run(void*) {
        stSeqScreenLog const log("probe parent");
        Step();
        RunChildScreen(m_child, [this] { Step(); });
        m_handle_cleared = m_child == nullptr;
        Step();
        clApplication::getInstance()->SetNextSeqId(static_cast<emSeqId>(7));
    }
    void Step() {
        g_events.push_back("parent " + std::to_string(g_parent.turns++));
        clFiber::Yield();
    }
    clFiber* m_child = nullptr;
    bool m_handle_cleared = false;
};

// Notes whether the file cache was loading while it was built.
class clLoadProbe : public clFiber {
public:
    clLoadProbe() { s_running = clFileCacheManager::getInstance()->isStartLoad(); }
    void Run(void*) {}
    static inline bool s_running = false;
};

class SeqScreenFrame : public ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        g_child = stProbe();
        g_parent = stProbe();
        g_events.clear();
    }
    static clFiberManager& Fibers() { return app()->m_fibers; }
    // One pass of the frame loop's turns and drawing of the draw list.
    static void Frame() {
        Fibers().Run();
        for (int i = 0; i < clFiberManager::DRAW_LIST_SIZE; ++i) {
            clFiber* const entry = Fibers().DrawEntry(i);
            if (entry != nullptr && !entry->IsKilled()) entry->Draw();
        }
    }
    static int FreeSlots() { return clFiberManager::SLOT_COUNT - Fibers().GetMember(); }
};

TEST_F(SeqScreenFrame, ACreateSeqLauncherWithEverySlotTakenGivesNullLogsItAndBuildsNothing) {
    std::vector<clScriptedSequence*> fillers;
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        fillers.push_back(Fibers().Launch<clScriptedSequence>(&scriptHolder));
    }
    ASSERT_EQ(0, FreeSlots());
    testing::internal::CaptureStdout();
    clProbeChild* const child = CreateScreen<clProbeChild>("probe child");
    std::string const log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, child);
    EXPECT_EQ(0, g_child.built) << "no object is built";
    EXPECT_EQ(0, FreeSlots());
    EXPECT_NE(std::string::npos, log.find("[SEQ] no free fiber slot for probe child")) << log;

    // A parent whose child could not be built goes on without it.
    Fibers().DestructFiber(15);
    clProbeParent* const parent = Fibers().Launch<clProbeParent>();
    ASSERT_NE(nullptr, parent);
    EXPECT_EQ(nullptr, parent->m_child);
    scriptHolder = [](int) { return false; };
    for (int i = 0; i < 8 && !parent->IsKilled(); ++i) Frame();
    EXPECT_TRUE(parent->IsKilled());
    EXPECT_EQ(2, g_parent.turns) << "the missing child's run is skipped";
}

TEST_F(SeqScreenFrame, TheSeqLauncherLogsTheScreenAndItsEndWithTheNextSequenceId) {
    testing::internal::CaptureStdout();
    int const id = RunScreen<clProbeParent>("probe parent");
    std::string const log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(7, id);
    std::size_t const parentStart = log.find("[SEQ] probe parent\n");
    std::size_t const childStart = log.find("[SEQ] probe child\n");
    std::size_t const childEnd = log.find("[SEQ] probe child end 0\n");
    std::size_t const parentEnd = log.find("[SEQ] probe parent end 7\n");
    ASSERT_NE(std::string::npos, parentStart) << log;
    ASSERT_NE(std::string::npos, childStart) << log;
    ASSERT_NE(std::string::npos, childEnd) << log;
    ASSERT_NE(std::string::npos, parentEnd) << log;
    EXPECT_LT(parentStart, childStart);
    EXPECT_LT(childStart, childEnd);
    EXPECT_LT(childEnd, parentEnd);
    // After its end line, the frames the child's body ran (three turns after its first) and the
    // most slots in use, the parent's and the child's.
    std::size_t const figures = log.find("[SEQ] probe child: ", childEnd);
    ASSERT_NE(std::string::npos, figures) << log;
    unsigned long long frames = 0;
    double seconds = -1.0;
    int peak = 0;
    ASSERT_EQ(3, std::sscanf(log.c_str() + figures, "[SEQ] probe child: %llu frames in %lf s, peak %d fiber slots", &frames,
                             &seconds, &peak))
        << log;
    EXPECT_EQ(3u, frames) << log;
    EXPECT_GE(seconds, 0.0);
    EXPECT_GE(peak, 2);
}

TEST_F(SeqScreenFrame, TheSeqLauncherWithEverySlotTakenFailsLoudly) {
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        Fibers().Launch<clScriptedSequence>(&scriptHolder);
    }
    testing::internal::CaptureStdout();
    EXPECT_THROW(RunScreen<clProbeChild>("probe child"), std::runtime_error);
    std::string const log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("[SEQ] no free fiber slot for probe child")) << log;
    EXPECT_EQ(0, g_child.built);
}

TEST_F(SeqScreenFrame, ALoadingScreensLauncherPausesTheFileCacheWhileItBuildsAndRestartsItWithItsSplit) {
    new clFileCacheManager();
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    cache->startLoad(clFileCacheManager::SPLIT_NONE);
    struct {
        char const* name;
        stScreenLoading loading;
        bool runningWhileBuilt;
        clFileCacheManager::emSplitType afterwards;
    } const cases[] = {
        {"plain", {}, true, clFileCacheManager::SPLIT_NONE},
        {"split 1", {true, clFileCacheManager::SPLIT_128K}, false, clFileCacheManager::SPLIT_128K},
        {"split 0", {true, clFileCacheManager::SPLIT_NONE}, false, clFileCacheManager::SPLIT_NONE},
    };
    for (auto const& c : cases) {
        cache->startLoad(clFileCacheManager::SPLIT_256K);
        if (!c.loading.pause) cache->startLoad(clFileCacheManager::SPLIT_NONE);
        RunScreen<clLoadProbe>(c.name, c.loading);
        EXPECT_EQ(c.runningWhileBuilt, clLoadProbe::s_running) << c.name;
        EXPECT_TRUE(cache->isStartLoad()) << c.name;
        EXPECT_EQ(c.afterwards, cache->getSplitLoad()) << c.name;
    }
    clFileCacheManager::destroyInstance();
}

TEST_F(SeqScreenFrame, AParentRunsItsChildDrawnFromItsResumeAndTheChildIsDestroyedTwoFramesAfterItsEnd) {
    clProbeParent* const parent = Fibers().Launch<clProbeParent>();
    ASSERT_NE(nullptr, parent);
    ASSERT_NE(nullptr, parent->m_child);
    Fibers().SetDraw(parent);
    EXPECT_EQ(1, g_child.built);
    int frame = 0;
    std::vector<int> childDrawsByFrame;
    for (; frame < 20 && !parent->IsKilled(); ++frame) {
        Frame();
        childDrawsByFrame.push_back(g_child.draws);
    }
    // Frame 0: the parent's first step; the child, built new and suspended at once, had no turn
    // and is not drawn. Frame 1: the parent resumes it (drawn from this frame on) and its first
    // turn follows in the same pass (its slot comes after the parent's).
    EXPECT_EQ((std::vector<std::string>{"parent 0", "parent 1", "child 0", "parent 2", "child 1", "parent 3", "child 2",
                                         "parent 4", "parent 5"}),
              g_events);
    ASSERT_GE(childDrawsByFrame.size(), 3u);
    EXPECT_EQ(0, childDrawsByFrame[0]);
    EXPECT_EQ(1, childDrawsByFrame[1]);
    EXPECT_TRUE(parent->m_handle_cleared) << "the parent forgets the handle";
    EXPECT_EQ(1, g_child.destroyed);
}

TEST_F(SeqScreenFrame, AChildSuspendedByItsParentIsDrawnButDoesNotAdvance) {
    clProbeChild* const child = CreateScreen<clProbeChild>("probe child");
    ASSERT_NE(nullptr, child);
    child->Suspend();
    child->Resume();
    Fibers().SetDraw(child);
    g_child.turnsToRun = 100;
    Frame();
    Frame();
    EXPECT_EQ(2, g_child.turns);
    EXPECT_TRUE(child->Suspend());
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(2, g_child.turns) << "no turns while parked";
    EXPECT_EQ(7, g_child.draws) << "drawn in every frame";
    EXPECT_FALSE(child->IsKilled());
    EXPECT_TRUE(child->Resume());
    Frame();
    EXPECT_EQ(3, g_child.turns) << "it goes on where it stood";
}

TEST_F(SeqScreenFrame, AKilledChildEndsAtItsYieldAndItsDestructorRunsTwoFramesLater) {
    struct {
        char const* name;
        bool killed;  // killed by the parent, or its body returns
    } const cases[] = {{"killed", true}, {"returned", false}};
    for (auto const& c : cases) {
        g_child = stProbe();
        g_child.turnsToRun = c.killed ? 100 : 1;
        clProbeChild* const child = CreateScreen<clProbeChild>("probe child");
        ASSERT_NE(nullptr, child);
        child->Suspend();
        child->Resume();
        Frame();  // first turn: yields (or returns after the first yield for "returned")
        if (c.killed) {
            child->Kill();
        } else {
            Frame();  // the body returns in this turn
        }
        EXPECT_TRUE(child->IsKilled()) << c.name;
        int const turns = g_child.turns;
        child->Kill();  // again: no change
        EXPECT_TRUE(child->IsKilled()) << c.name;
        Frame();
        EXPECT_EQ(0, g_child.destroyed) << c.name << ": one frame after the end";
        Frame();
        EXPECT_EQ(1, g_child.destroyed) << c.name << ": two frames after the end";
        EXPECT_EQ(turns, g_child.turns) << c.name << ": the rest of the body did not run";
        EXPECT_EQ(clFiberManager::SLOT_COUNT, FreeSlots()) << c.name;
    }
}

TEST_F(SeqScreenFrame, TheDrawListTakesNoFinishedFiber) {
    clProbeChild* const child = CreateScreen<clProbeChild>("probe child");
    ASSERT_NE(nullptr, child);
    g_child.turnsToRun = 0;
    Frame();
    ASSERT_TRUE(child->IsKilled());
    Fibers().SetDraw(child);
    for (int i = 0; i < clFiberManager::DRAW_LIST_SIZE; ++i) {
        EXPECT_NE(child, Fibers().DrawEntry(i));
    }
    Frame();
    Frame();
}

}  // namespace
