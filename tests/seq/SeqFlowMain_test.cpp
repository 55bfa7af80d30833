// The game's top-level flow run over scripted phases: which phase follows which id, where each
// turn powers the wheel down, and that nothing a phase leaves alive keeps a fiber slot.
#include "seq/SeqFlowMain.h"

#include "seq/system/clSeqTestModeWaitThread.h"
#include "support/RecordingCommandRunner.h"
#include "game/clGame.h"
#include "system/clApplication.h"
#include "system/clFiber.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// The ids the scripted phases return, in the order the flow calls them, and what was called.
std::vector<int> sm_ids;
// Index of the next id to hand out. After a run it equals the number of ids used, which is why the
// tests compare it with the length of the script: a smaller value means that the flow ended early.
std::size_t sm_next = 0;
std::vector<std::string> sm_calls;

// Notes the phase and hands out its scripted id. If the flow asks for more ids than the script
// holds, it gets SEQ_ID_QUIT so that the run ends instead of looping, and the extra entry in the
// list makes the comparison fail.
int Next(char const* phase) {
    sm_calls.emplace_back(phase);
    if (sm_next >= sm_ids.size()) {
        sm_calls.emplace_back("(script ended: quit)");
        return SEQ_ID_QUIT;
    }
    return sm_ids[sm_next++];
}

int Clock() { return Next("clock"); }
int Wait() { return Next("wait"); }
int Test() { return Next("test"); }
int Boot() { return Next("boot"); }
int App() { return Next("app"); }
// Only noted: powering down returns nothing, so it uses up no id and "power" entries have no
// counterpart in a script.
void PowerDown() { sm_calls.emplace_back("power"); }

// Filled by position, so the order has to match the members of stSeqFlowLaunchers. Tests that need
// another phase copy this table and replace one member.
stSeqFlowLaunchers const sm_scripted = {&Clock, &Wait, &Test, &Boot, &App, &PowerDown};

// A sub-fiber that never ends by itself.
class clForeverFiber : public clFiber {
public:
    void Run(void*) {
        for (;;) {
            Yield();
        }
    }
};

// The highest number of taken fiber slots seen at the start of a boot. A maximum is kept so that
// one bad boot among many still shows.
int sm_most_slots_at_boot = 0;

// Counts the slots before launching its own fiber. Anything above 0 was therefore left over from
// an earlier phase.
int BootLeavingAFiber() {
    clFiberManager& fibers = clApplication::getInstance()->m_fibers;
    sm_most_slots_at_boot = std::max(sm_most_slots_at_boot, fibers.GetMember());
    fibers.Launch<clForeverFiber>();
    return Next("boot");
}

class SeqFlowTable : public ::testing::Test {
protected:
    // The script and the call list are file-level variables that outlive a test, so they are
    // emptied here. The table in use before is kept for TearDown().
    void SetUp() override {
        new clTestMode();
        new clApplication();
        sm_ids.clear();
        sm_next = 0;
        sm_calls.clear();
        m_previous = SetSeqFlowLaunchers(&sm_scripted);
    }
    // Several tests install a table that is a local variable, and it is already gone when this
    // runs. Putting the first table back drops that pointer. Those tests ignore what
    // SetSeqFlowLaunchers() returns, so m_previous still holds the table from before SetUp().
    void TearDown() override {
        SetSeqFlowLaunchers(m_previous);
        clApplication::destroyInstance();
        clTestMode::destroyInstance();
    }

    // Replaces the ids but resets neither sm_next nor sm_calls. A test that runs more than one
    // script has to clear both itself before each run.
    std::vector<std::string> Run(std::vector<int> ids) {
        sm_ids = std::move(ids);
        RunSeqFlow();
        return sm_calls;
    }

    stSeqFlowLaunchers const* m_previous = nullptr;
};

struct stFlowCase {
    char const* name;
    std::vector<int> ids;
    std::vector<std::string> calls;
};

using V = std::vector<std::string>;

// Each id belongs to the next phase in the list, skipping "power". With {24, 0, 0, 1} the clock
// returns 24, so the wheel is powered down and the wait runs; its 0 leads to the boot, the boot's
// 0 to the play cycle, and the 1 returned there quits. A "power" marks a new turn: a wait or a
// boot that returns 5 goes on to the test mode without one, while a test mode that returns 5 gets
// one before it repeats.
std::vector<stFlowCase> const FLOW_CASES = {
    {"ClockQuitEndsAtOnce", {1}, V{"clock"}},
    {"ClockTestModeEntersTheTestModeWithoutABoot", {5, 1}, V{"clock", "power", "test"}},
    {"ClockInOrderBootsThenPlays", {0, 0, 1}, V{"clock", "power", "boot", "app"}},
    {"ClockTestModeWaitRunsTheWaitThenBoots", {24, 0, 0, 1}, V{"clock", "power", "wait", "boot", "app"}},
    {"WaitTestModeEntersTheTestMode", {24, 5, 1}, V{"clock", "power", "wait", "test"}},
    {"TestModeAgainRepeatsTheTestModeInANewTurn", {5, 5, 1}, V{"clock", "power", "test", "power", "test"}},
    {"TestModeLeftRunsTheWaitThenBoots",
     {5, 24, 0, 0, 1},
     V{"clock", "power", "test", "power", "wait", "boot", "app"}},
    {"TestModeOtherEndBoots", {5, 0, 0, 1}, V{"clock", "power", "test", "power", "boot", "app"}},
    {"BootTestModeEntersTheTestModeInTheSameTurn", {0, 5, 1}, V{"clock", "power", "boot", "test"}},
    {"BootRestartAndSixLeadToThePlayCycle",
     {0, 2, 5, 0, 6, 1},
     V{"clock", "power", "boot", "app", "power", "test", "power", "boot", "app"}},
    {"BootTestModeWaitRunsTheWaitAndBootsAgain",
     {0, 24, 0, 0, 1},
     V{"clock", "power", "boot", "power", "wait", "boot", "app"}},
    {"BootCoinErrorClearedBootsAgain", {0, 52, 0, 1}, V{"clock", "power", "boot", "power", "boot", "app"}},
    {"BootOtherEndEndsTheFlow", {0, 7}, V{"clock", "power", "boot"}},
    {"PlayCycleNormalEndRepeatsWithoutAPowerDown", {0, 0, 0, 0, 1}, V{"clock", "power", "boot", "app", "app", "app"}},
    {"PlayCycleOtherEndRepeatsAfterAPowerDown",
     {0, 0, 52, 21, 1},
     V{"clock", "power", "boot", "app", "power", "app", "power", "app"}},
    {"PlayCycleTestModeThenBoots",
     {0, 0, 5, 0, 0, 1},
     V{"clock", "power", "boot", "app", "power", "test", "power", "boot", "app"}},
    {"PlayCycleTestModeWaitReturnsToThePlayCycle",
     {0, 0, 24, 0, 1},
     V{"clock", "power", "boot", "app", "power", "wait", "app"}},
};

// SetUp() runs once for the whole table, so the position and the call list are reset for each row.
// The second check catches a flow that stops before its script is used up.
TEST_F(SeqFlowTable, EachIdLeadsToItsNextPhase) {
    for (stFlowCase const& c : FLOW_CASES) {
        sm_next = 0;
        sm_calls.clear();
        EXPECT_EQ(c.calls, Run(c.ids)) << c.name;
        EXPECT_EQ(c.ids.size(), sm_next) << c.name << ": every scripted id is used";
    }
}

TEST_F(SeqFlowTable, TheTestModeRunsWithTheTestModeFlagAndClearsThePowerOnFlag) {
    // The launchers are plain function pointers, so the lambda below cannot capture anything. The
    // flag has to be static for it to be written from there.
    static bool testModeFlagSeen = false;
    stSeqFlowLaunchers launchers = sm_scripted;
    launchers.m_test_mode = [] {
        testModeFlagSeen = clApplication::getInstance()->m_test_mode;
        return Next("test");
    };
    SetSeqFlowLaunchers(&launchers);
    // Makes sure the flag starts as true; otherwise finding it false after the run would prove
    // nothing.
    ASSERT_TRUE(clTestMode::getInstance()->m_boot_run);
    EXPECT_EQ((V{"clock", "power", "test"}), Run({5, 1}));
    EXPECT_TRUE(testModeFlagSeen);
    EXPECT_FALSE(clApplication::getInstance()->m_test_mode) << "cleared after the test mode";
    EXPECT_FALSE(clTestMode::getInstance()->m_boot_run);
    EXPECT_EQ(30, clGame::getInstance()->m_scene);
}

TEST_F(SeqFlowTable, TheBootRunsWithTheBootFlagAndClearsItAndTheDeviceError) {
    static bool bootFlagSeen = false;
    stSeqFlowLaunchers launchers = sm_scripted;
    // The flag is read while the boot is running, since it is down again by the time the flow
    // returns. The boot raises the device error itself, so that the later check shows the flow
    // clearing it after the boot.
    launchers.m_boot = [] {
        bootFlagSeen = clApplication::getInstance()->m_watch_block;
        clApplication::getInstance()->m_device_error = true;
        return Next("boot");
    };
    SetSeqFlowLaunchers(&launchers);
    clApplication::getInstance()->m_watch_block = false;
    EXPECT_EQ((V{"clock", "power", "boot", "app"}), Run({0, 0, 1}));
    EXPECT_TRUE(bootFlagSeen);
    EXPECT_FALSE(clApplication::getInstance()->m_watch_block);
    EXPECT_FALSE(clApplication::getInstance()->m_device_error);
}

// The script is 23 ids long: 0 from the clock, twenty boots ending with 52, one boot ending with
// 0, and 1 from the play cycle. That makes 21 boots, each leaving one endless fiber behind. The
// last of them has to be gone when the flow returns as well.
TEST_F(SeqFlowTable, AFiberAPhaseLeftAliveIsEndedAndItsSlotFreed) {
    stSeqFlowLaunchers launchers = sm_scripted;
    launchers.m_boot = &BootLeavingAFiber;
    SetSeqFlowLaunchers(&launchers);
    // Boots that end with 52 boot again: without the flow's clean-up each leaves a slot taken.
    std::vector<int> ids = {0};
    for (int i = 0; i < 20; ++i) {
        ids.push_back(SEQ_ID_COIN_ERROR_CLEARED);
    }
    ids.push_back(0);
    ids.push_back(1);
    sm_most_slots_at_boot = 0;
    Run(ids);
    EXPECT_EQ(ids.size(), sm_next);
    EXPECT_EQ(0, sm_most_slots_at_boot) << "every boot starts with every slot free";
    EXPECT_EQ(0, clApplication::getInstance()->m_fibers.GetMember());
}

TEST_F(SeqFlowTable, ALauncherWithEveryFiberSlotTakenRunsTheFrameLoopWithoutAFiberAndReturnsItsId) {
    ScopedCommandRecorder const recorder;
    clFiberManager& fibers = clApplication::getInstance()->m_fibers;
    // Launch() returns null once no slot is left, which ends the loop. The launcher under test
    // then finds no room for a fiber of its own.
    while (fibers.Launch<clForeverFiber>() != nullptr) {
    }
    ASSERT_EQ(clFiberManager::SLOT_COUNT, fibers.GetMember());
    // Requested before the call. The launcher still has to return SEQ_ID_NONE, not the id
    // requested here.
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_TEST_MODE);
    EXPECT_EQ(SEQ_ID_NONE, SeqTestModeWaitThread());
    // The passes after KillAll() give the ended fibers turns to finish before TearDown() destroys
    // the application that holds them.
    fibers.KillAll();
    for (int pass = 0; pass < 3; ++pass) {
        fibers.Run();
    }
}

}  // namespace
