/*
 * Exercises cooperative fibers: each Run of the manager gives every runnable fiber one turn in
 * slot order, and a turn lasts until the body yields, returns, throws or is ended. The small
 * sequences below write to one shared log, and the tests compare that log with the state letter in
 * the fiber's slot. A slot goes from 'W' (new) to 'R' (running) or 'S' (suspended), and an ended
 * fiber passes through 'F' and 'D' before the slot is free again as 'N'. Ending therefore takes
 * two more passes, and the fiber object is gone after the last one.
 */
#include "system/clFiberManager.h"

#include "system/clAppSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// Global because destructors write to it while the manager frees a fiber or is itself destroyed,
// when the fiber's own members can no longer be read.
std::vector<std::string> g_log;

// Logs "<name>:<frame>" once per turn and ends after `frames` turns.
class clCountingSequence : public clFiber {
public:
    ~clCountingSequence() override { g_log.push_back(name + ":destroyed"); }
    void Run(void* argument) {
        // The argument is read in the first turn, not at launch, so the int it points to must live
        // until then. Null means 1000 turns, more than any test here gives.
        int const frames = argument != nullptr ? *static_cast<int*>(argument) : 1000;
        for (int frame = 0; frame < frames; ++frame) {
            g_log.push_back(name + ":" + std::to_string(frame));
            Yield();
        }
        // Reached one turn after the last frame: with frames = 1, the first turn logs frame 0 and
        // yields, and the second gets here.
        g_log.push_back(name + ":returned");
    }
    std::string name = "seq";
};

// A local object whose destructor shows that the stack of a killed fiber is unwound.
struct stUnwindWitness {
    ~stUnwindWitness() { g_log.push_back("unwound"); }
};

// The loop has no exit, so the witness can be destroyed only if Yield itself leaves the body by
// unwinding.
class clUnwindingSequence : public clFiber {
public:
    void Run(void*) {
        stUnwindWitness const witness;
        for (;;) {
            Yield();
        }
    }
};

class clSelfKillingSequence : public clFiber {
public:
    void Run(void*) {
        stUnwindWitness const witness;
        Yield();
        // By the second turn the fiber is running, so this call does not return and the log line
        // after it must never appear.
        Kill();
        g_log.push_back("after kill");
    }
};

// Kills itself in its first turn, while it is still new, and logs what it sees.
class clFirstTurnKiller : public clFiber {
public:
    void Run(void*) {
        Kill();
        g_log.push_back(std::string("after kill:") + static_cast<char>(m_slot->state));
        Yield();
        g_log.push_back("second turn");
        Kill();
        g_log.push_back("after second kill");
    }
};

class clThrowingSequence : public clFiber {
public:
    void Run(void*) {
        Yield();
        throw std::runtime_error("sequence failed");
    }
};

class clSwallowingSequence : public clFiber {
public:
    void Run(void*) {
        // Handlers for standard exceptions must not keep a killed fiber alive.
        for (;;) {
            // If the kill travelled as a standard exception, this handler would catch it, log
            // "swallowed" and loop back into Yield.
            try {
                Yield();
            } catch (std::exception const&) {
                g_log.push_back("swallowed");
            }
        }
    }
};

class FiberManager : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    // Goes through the fiber object, so it is valid only while that object exists. Tests that
    // follow a fiber until its slot is free hold a reference to the slot instead.
    char State(clFiber const* fiber) const { return static_cast<char>(fiber->m_slot->state); }
    std::unique_ptr<clFiberManager> manager = std::make_unique<clFiberManager>();
};

TEST_F(FiberManager, SixteenSlotsThenTheSeventeenthLaunchFindsNone) {
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        // The search only reports the lowest free index and reserves nothing; it is the launch
        // that takes the slot. With all 16 taken it gives -1, and a launch returns null without
        // changing the count.
        EXPECT_EQ(manager->SearchFiberControl(), i);
        ASSERT_NE(manager->Launch<clCountingSequence>(), nullptr);
    }
    EXPECT_EQ(manager->SearchFiberControl(), -1);
    EXPECT_EQ(manager->GetMember(), 16);
    EXPECT_EQ(manager->Launch<clCountingSequence>(), nullptr);
    EXPECT_EQ(manager->GetMember(), 16);
}

TEST_F(FiberManager, FibersTakeTurnsInSlotOrderOncePerPass) {
    auto* first = manager->Launch<clCountingSequence>();
    auto* second = manager->Launch<clCountingSequence>();
    // Renaming after the launch is early enough, because no body starts before the first Run.
    first->name = "a";
    second->name = "b";
    manager->Run();
    manager->Run();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:0", "b:0", "a:1", "b:1"}));
}

TEST_F(FiberManager, AFiberThatReturnsIsFinishingThenDeadThenFree) {
    int frames = 1;
    auto* fiber = manager->Launch<clCountingSequence>(&frames);
    // The slot belongs to the manager and outlives the fiber, so its state can still be read after
    // the object is destroyed.
    stFiberSlot const& slot = *fiber->m_slot;
    manager->SetDraw(fiber);
    EXPECT_EQ(State(fiber), 'W');
    manager->Run();  // first turn: logs and yields
    EXPECT_EQ(slot.state, 'R');
    manager->Run();  // second turn: the body returns
    EXPECT_EQ(slot.state, 'F');
    // The draw entry stays while the fiber is finishing and is empty once the slot is free, so the
    // list does not keep a pointer to a destroyed object.
    EXPECT_EQ(manager->DrawEntry(1), fiber);
    manager->Run();
    EXPECT_EQ(slot.state, 'D');
    EXPECT_EQ(g_log.back(), "seq:returned");
    manager->Run();
    EXPECT_EQ(slot.state, 'N');
    EXPECT_EQ(g_log.back(), "seq:destroyed");
    EXPECT_EQ(manager->DrawEntry(1), nullptr);
    EXPECT_EQ(manager->GetMember(), 0);
}

TEST_F(FiberManager, KillOfARunningFiberEndsItInsideItsNextYield) {
    auto* fiber = manager->Launch<clUnwindingSequence>();
    stFiberSlot const& slot = *fiber->m_slot;
    manager->Run();
    manager->Run();
    // From outside, Kill only marks the slot and sets the flag. The fiber's stack stays untouched
    // through the next pass, which is why the log is still empty when the state is 'D'.
    fiber->Kill();
    EXPECT_EQ(slot.state, 'F');
    EXPECT_TRUE(slot.killFlag);
    EXPECT_TRUE(fiber->IsKilled());
    manager->Run();  // no turn, marked dead
    EXPECT_EQ(slot.state, 'D');
    EXPECT_TRUE(g_log.empty());
    manager->Run();  // woken only to unwind, then destroyed
    EXPECT_EQ(slot.state, 'N');
    EXPECT_EQ(g_log, (std::vector<std::string>{"unwound"}));
}

TEST_F(FiberManager, KillOfASuspendedFiberEndsItWithoutAnotherTurn) {
    auto* fiber = manager->Launch<clCountingSequence>();
    manager->Run();
    EXPECT_TRUE(fiber->Suspend());
    manager->Run();
    EXPECT_EQ(g_log, (std::vector<std::string>{"seq:0"}));
    fiber->Kill();
    EXPECT_EQ(State(fiber), 'F');
    stFiberSlot const& slot = *fiber->m_slot;
    manager->Run();
    manager->Run();
    EXPECT_EQ(slot.state, 'N');
    // No "seq:1" and no "seq:returned": the body neither got another turn nor ran to its end.
    EXPECT_EQ(g_log, (std::vector<std::string>{"seq:0", "seq:destroyed"}));
}

// A new fiber ignores the call completely, and not even the flag is kept for later. To end one
// before its first turn it has to be suspended first, as a later test does.
TEST_F(FiberManager, KillOfANewFiberFromOutsideChangesNothing) {
    auto* fiber = manager->Launch<clCountingSequence>();
    fiber->Kill();
    EXPECT_EQ(State(fiber), 'W');
    EXPECT_FALSE(fiber->m_slot->killFlag);
}

TEST_F(FiberManager, AFiberThatKillsItselfDoesNotGoOn) {
    auto* fiber = manager->Launch<clSelfKillingSequence>();
    stFiberSlot const& slot = *fiber->m_slot;
    manager->Run();
    manager->Run();  // kills itself
    EXPECT_EQ(slot.state, 'F');
    manager->Run();
    manager->Run();
    EXPECT_EQ(slot.state, 'N');
    EXPECT_EQ(g_log, (std::vector<std::string>{"unwound"}));
}

// Kill changes only running and suspended fibers: in its first turn a fiber is still new, so its
// own Kill returns and the body goes on; once running, its Kill ends it at once.
TEST_F(FiberManager, AFiberKillingItselfInItsFirstTurnGoesOn) {
    auto* fiber = manager->Launch<clFirstTurnKiller>();
    stFiberSlot const& slot = *fiber->m_slot;
    manager->Run();
    EXPECT_EQ(g_log, (std::vector<std::string>{"after kill:W"}));
    // The turn ends as any first turn does. The earlier Kill left no trace, so the fiber gets its
    // second turn.
    EXPECT_EQ(slot.state, 'R');
    EXPECT_FALSE(slot.killFlag);
    manager->Run();
    EXPECT_EQ(g_log, (std::vector<std::string>{"after kill:W", "second turn"}));
    EXPECT_EQ(slot.state, 'F');
    manager->Run();
    manager->Run();
    EXPECT_EQ(slot.state, 'N');
}

TEST_F(FiberManager, SuspendedBeforeItsFirstTurnAndResumedItRunsFromTheStart) {
    auto* fiber = manager->Launch<clCountingSequence>();
    EXPECT_TRUE(fiber->Suspend());
    EXPECT_EQ(State(fiber), 'S');
    EXPECT_FALSE(fiber->Suspend());
    manager->Run();
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(fiber->Resume());
    // Resume always leads to 'R', even though this body has not started yet. It still begins at
    // its first line, so the log opens with frame 0.
    EXPECT_EQ(State(fiber), 'R');
    EXPECT_FALSE(fiber->Resume());
    manager->Run();
    EXPECT_EQ(g_log, (std::vector<std::string>{"seq:0"}));
}

TEST_F(FiberManager, AFiberKilledBeforeItsFirstTurnNeverRunsItsBody) {
    auto* fiber = manager->Launch<clCountingSequence>();
    // Suspending moves the fiber from new to 'S', a state that Kill acts on. The log then holds
    // only the destructor's line.
    fiber->Suspend();
    fiber->Kill();
    manager->Run();
    manager->Run();
    EXPECT_EQ(manager->GetMember(), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"seq:destroyed"}));
}

TEST_F(FiberManager, ResumeOrderFollowsSlotsNotResumeCalls) {
    auto* a = manager->Launch<clCountingSequence>();
    auto* b = manager->Launch<clCountingSequence>();
    a->name = "a";
    b->name = "b";
    a->Suspend();
    b->Suspend();
    b->Resume();
    manager->Run();
    a->Resume();
    manager->Run();
    // The first pass finds only b awake. In the second both run, and a goes first because it has
    // the lower slot, although b was resumed earlier.
    EXPECT_EQ(g_log, (std::vector<std::string>{"b:0", "a:0", "b:1"}));
}

TEST_F(FiberManager, IsKilledIsFalseOnlyForNewRunningAndSuspended) {
    auto* fiber = manager->Launch<clCountingSequence>();
    stFiberSlot& slot = *fiber->m_slot;
    for (char const state : {'W', 'R', 'S'}) {
        slot.state = state;
        EXPECT_FALSE(fiber->IsKilled()) << state;
    }
    for (char const state : {'N', 'F', 'D'}) {
        slot.state = state;
        EXPECT_TRUE(fiber->IsKilled()) << state;
    }
    // The states above were written by hand, so the fiber gets back the one it was launched with
    // before the manager is destroyed.
    slot.state = 'W';
}

TEST_F(FiberManager, KillAllFinishesRunningAndSuspendedButNotNewFibers) {
    auto* running = manager->Launch<clCountingSequence>();
    // This pass comes before the other two launches, so only the first fiber leaves the new state.
    manager->Run();
    auto* suspended = manager->Launch<clCountingSequence>();
    suspended->Suspend();
    auto* fresh = manager->Launch<clCountingSequence>();
    manager->KillAll();
    EXPECT_EQ(State(running), 'F');
    EXPECT_EQ(State(suspended), 'F');
    EXPECT_EQ(State(fresh), 'W');
}

// Entry 0 is never filled, which leaves 15 places for 16 fibers: entry 1 holds the first, entry 15
// the fifteenth, and the last finds no room.
TEST_F(FiberManager, TheDrawListStartsAtEntryOneAndStopsAtFifteen) {
    std::vector<clFiber*> fibers;
    for (int i = 0; i < 16; ++i) {
        fibers.push_back(manager->Launch<clCountingSequence>());
    }
    for (clFiber* fiber : fibers) {
        manager->SetDraw(fiber);
    }
    EXPECT_EQ(manager->DrawEntry(0), nullptr);
    for (int entry = 1; entry < 16; ++entry) {
        EXPECT_EQ(manager->DrawEntry(entry), fibers[entry - 1]);
    }
    manager->SetDraw(nullptr);
    EXPECT_EQ(manager->DrawEntry(0), nullptr);
}

TEST_F(FiberManager, AnExceptionFromABodyReachesTheFrameLoopAndTheFiberFinishes) {
    auto* fiber = manager->Launch<clThrowingSequence>();
    manager->Run();
    // The exception leaves the fiber's stack and comes out of Run in the caller. The fiber then
    // takes the usual two passes to free its slot.
    EXPECT_THROW(manager->Run(), std::runtime_error);
    EXPECT_EQ(State(fiber), 'F');
    manager->Run();
    manager->Run();
    EXPECT_EQ(manager->GetMember(), 0);
}

TEST_F(FiberManager, AKilledFiberIsNotKeptAliveByAStandardExceptionHandler) {
    auto* fiber = manager->Launch<clSwallowingSequence>();
    manager->Run();
    fiber->Kill();
    manager->Run();
    manager->Run();
    EXPECT_EQ(manager->GetMember(), 0);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(FiberManager, CurrentNamesTheFiberWhoseTurnItIs) {
    class clWitness : public clFiber {
    public:
        void Run(void*) {
            seen = Current();
            Yield();
        }
        clFiber* seen = nullptr;
    };
    auto* fiber = manager->Launch<clWitness>();
    EXPECT_EQ(clFiber::Current(), nullptr);
    manager->Run();
    EXPECT_EQ(fiber->seen, fiber);
    EXPECT_EQ(clFiber::Current(), nullptr);
}

TEST_F(FiberManager, CodeInASequencesTurnIsNotTheMainThread) {
    class clAsker : public clFiber {
    public:
        void Run(void*) { mainThread = clAppSystem::getInstance()->isMainThread(); }
        // Starts as true, so the false expected below can only come from the body having run.
        bool mainThread = true;
    };
    clAppSystem::create();
    auto* fiber = manager->Launch<clAsker>();
    EXPECT_TRUE(clAppSystem::getInstance()->isMainThread());
    manager->Run();
    EXPECT_FALSE(fiber->mainThread);
    EXPECT_TRUE(clAppSystem::getInstance()->isMainThread());
    clAppSystem::destroy();
}

TEST_F(FiberManager, DestroyingTheManagerUnwindsParkedFibers) {
    manager->Launch<clUnwindingSequence>();
    manager->Run();
    // The fiber was never killed and is parked in an endless loop, yet destroying the manager must
    // still run the destructors on its stack.
    manager.reset();
    EXPECT_EQ(g_log, (std::vector<std::string>{"unwound"}));
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>

namespace {

// The fibers' stacks go back to the system with the manager: no poisoned byte of them is left in
// the sanitizer's shadow, where it would hit whatever is mapped at those addresses next.
TEST(FiberStacks, NoPoisonOfAFiberStackOutlivesTheManager) {
    struct stCase {
        char const* name;
        int turns;  // turns the manager gives before it goes
    } const cases[] = {{"a fiber that returned", 3}, {"a fiber parked in its turn", 1}};
    for (stCase const& c : cases) {
        // The addresses are gathered while the manager lives and checked after the inner block has
        // destroyed it. Slots that never had a stack have no mapping and are skipped.
        std::vector<std::pair<char*, std::size_t>> stacks;
        {
            clFiberManager fibers;
            int frames = 2;
            ASSERT_NE(nullptr, fibers.Launch<clCountingSequence>(&frames));
            ASSERT_NE(nullptr, fibers.Launch<clUnwindingSequence>());
            for (int turn = 0; turn < c.turns; ++turn) {
                fibers.Run();
            }
            for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
                stFiberSlot const& slot = fibers.Slot(i);
                if (slot.stackMapping != nullptr) {
                    stacks.emplace_back(static_cast<char*>(slot.stackMapping), slot.stackMappingSize);
                }
            }
        }
        // Without any stack the loop below would check nothing and pass.
        ASSERT_FALSE(stacks.empty()) << c.name;
        for (auto const& [begin, size] : stacks) {
            // The guard page at the bottom is never written; the stack lies above it.
            std::size_t const guard = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
            // The call returns the first poisoned address in the range, or null if there is none.
            EXPECT_EQ(nullptr, __asan_region_is_poisoned(begin + guard, size - guard)) << c.name;
        }
    }
}

}  // namespace
#endif
