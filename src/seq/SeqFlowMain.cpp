#include "seq/SeqFlowMain.h"

#include "common/SeqCache.h"
#include "common/clConfig.h"
#include "common/clFileCacheManager.h"
#include "game/clGame.h"
#include "game/clPreload.h"
#include "network/clNet.h"
#include "seq/SeqFlowFunctions.h"
#include "seq/SeqFlowRun.h"
#include "seq/clDebugSeqOption.h"
#include "debug/benchmark/seq_benchmark.h"
#include "debug/dastof/seq_debug_dastof.h"
#include "debug/malsen/seq_debug_malsen.h"
#include "debug/pelnor/seq_debug_pelnor.h"
#include "debug/quiber/seq_debug_quiber.h"
#include "debug/tovrik/seq_debug_tovrik.h"
#include "seq/clFreeRunOption.h"
#include "seq/boot/clSeqBootObjs.h"
#include "seq/boot/clSeqBootThread.h"
#include "seq/boot/clSeqRaceRunBoot.h"
#include "system/SeqLaunch.h"
#include "seq/clSeqFlowApp.h"
#include "seq/system/clSeqClockCheckThread.h"
#include "seq/system/clSeqTestModeWaitThread.h"
#include "seq/util/clTestCarDisp.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
#include "system/clDrawError.h"
#include "system/clInputDevice.h"
#include "system/clKickback.h"
#include "system/clMenuInput.h"
#include "system/clSystemQ7.h"
#include "testmode/clSeqTestModeThread.h"
#include "testmode/clTestMode.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

stSeqFlowLaunchers const sm_game_launchers = {
    &SeqClockCheckThread, &SeqTestModeWaitThread, &SeqTestMode, &SeqBoot, &SeqFlowApp, &WheelPowerDown,
};

stSeqFlowLaunchers const* sm_launchers = &sm_game_launchers;

enum class enFlowState { TEST_WAIT, TEST, BOOT, APP, NEXT_TURN, END };

// Boot ids after which the play cycle follows.
bool BootLeadsToPlay(int id) {
    return id == SEQ_ID_NONE || id == SEQ_ID_RESTART || id == 6;
}

// A phase's sub-fibers end with it; whatever a phase left alive would hold its slot for good, so
// the flow ends it and reaps its slot before the next phase.
void EndLeftoverFibers() {
    clFiberManager& fibers = clApplication::getInstance()->m_fibers;
    if (fibers.GetMember() == 0) {
        return;
    }
    // A fiber still waiting for its first turn cannot be killed yet: it gets that turn, then the
    // next kill ends it, and two more passes reap its slot.
    for (int pass = 0; pass < 5 && fibers.GetMember() != 0; ++pass) {
        fibers.KillAll();
        fibers.Run();
    }
}

template <typename Launcher>
int RunPhase(Launcher launcher) {
    int const id = launcher();
    EndLeftoverFibers();
    return id;
}

void RegisterMenuFiles() {
    nsSeqCache::EntrySeqAttruntCache(0);
    nsSeqCache::EntrySeqCarSelectCache(1);
    nsSeqCache::EntrySeqPinInputCache(2);
}

// After a power-on boot that has driven every course, the attract and menu files are read ahead.
void PreloadMenus() {
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    if (cache == nullptr) {
        return;
    }
    nsSeqCache::EntrySeqAttruntCache(0);
    cache->loadWait(-1);
    cache->startLoad(clFileCacheManager::SPLIT_NONE);
    nsSeqCache::EntrySeqCarSelectCache(1);
    nsSeqCache::EntrySeqPinInputCache(2);
    cache->loadWait(-1);
    cache->startLoad(clFileCacheManager::SPLIT_NONE);
}

// Between two plays the attract and menu files are registered again and, unless the test mode
// comes next, read ahead.
void ReloadAfterPlay(int id) {
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    if (cache == nullptr) {
        return;
    }
    nsSeqCache::EntrySeqAttruntCache(0);
    cache->stop();
    cache->loadWait(-1);
    if (id != SEQ_ID_TEST_MODE) {
        cache->startLoad(clFileCacheManager::SPLIT_NONE);
    }
    RegisterMenuFiles();
    cache->stop();
    cache->loadWait(-1);
    if (id != SEQ_ID_TEST_MODE) {
        cache->startLoad(clFileCacheManager::SPLIT_NONE);
    }
}

int RunTestModeWait() {
    clCoin* const coin = clCoin::getInstance();
    if (coin != nullptr) {
        coin->setTestMode(true, 0, true);
    }
    int const id = RunPhase(sm_launchers->m_test_mode_wait);
    if (coin != nullptr) {
        coin->setTestMode(false, 0, true);
        coin->setClearCoinFlag(false);
    }
    return id;
}

int RunTestMode() {
    preTestMode();
    int const id = RunPhase(sm_launchers->m_test_mode);
    postTestMode();
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->m_show = false;
    }
    return id;
}

int RunBoot() {
    clApplication* const application = clApplication::getInstance();
    application->m_watch_block = true;
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinAttractSync(false);
        net->setJoinAttractLoadSync(false);
    }
    if (clGame* const game = clGame::getInstance()) {
        game->m_background_merge = true;
    }
    int const id = RunPhase(sm_launchers->m_boot);
    NetInit();
    clTestMode const* const testMode = clTestMode::getInstance();
    if (testMode != nullptr && testMode->m_boot_run && IsFinishBootRun()) {
        PreloadMenus();
    }
    if (clCoin* const coin = clCoin::getInstance()) {
        coin->setBootMode(false);
    }
    application->m_watch_block = false;
    application->m_device_error = false;
    return id;
}

int RunPlayCycle() {
    int id = SEQ_ID_NONE;
    do {
        id = RunPhase(sm_launchers->m_flow_app);
        ReloadAfterPlay(id);
    } while (id == SEQ_ID_NONE);
    FreeFileCacheKey(6);
    return id;
}

void PrintTurn() {
    std::printf("[FLOW] turn: %d fiber slots in use\n", clApplication::getInstance()->m_fibers.GetMember());
    std::fflush(stdout);
}

// The play cycle and the test mode each end a turn; the next turn starts where the id leads.
enFlowState TurnStart(int id, bool bootDone) {
    if (id == SEQ_ID_LEAVE_TEST) {
        return enFlowState::TEST_WAIT;
    }
    if (id == SEQ_ID_TEST_MODE) {
        return enFlowState::TEST;
    }
    return bootDone ? enFlowState::APP : enFlowState::BOOT;
}

// One phase of a turn; returns the state that follows.
enFlowState Step(enFlowState state, int& id, bool& bootDone) {
    switch (state) {
        case enFlowState::TEST_WAIT:
            id = RunTestModeWait();
            if (id == SEQ_ID_TEST_MODE) {
                return enFlowState::TEST;
            }
            return bootDone ? enFlowState::APP : enFlowState::BOOT;
        case enFlowState::TEST:
            id = RunTestMode();
            bootDone = false;
            return id == SEQ_ID_QUIT ? enFlowState::END : enFlowState::NEXT_TURN;
        case enFlowState::BOOT:
            id = RunBoot();
            if (id == SEQ_ID_TEST_MODE) {
                return enFlowState::TEST;
            }
            if (BootLeadsToPlay(id)) {
                bootDone = true;
                return enFlowState::APP;
            }
            // The test switch released during the boot, or a coin error cleared: the next turn
            // runs the test-mode wait, or boots again. Anything else ends the program.
            if (id == SEQ_ID_LEAVE_TEST || id == SEQ_ID_COIN_ERROR_CLEARED) {
                return enFlowState::NEXT_TURN;
            }
            return enFlowState::END;
        case enFlowState::APP:
            id = RunPlayCycle();
            return id == SEQ_ID_QUIT ? enFlowState::END : enFlowState::NEXT_TURN;
        case enFlowState::NEXT_TURN:
        case enFlowState::END:
            break;
    }
    return state;
}

void ApplyStartSettings() {
    clApplication* const application = clApplication::getInstance();
    clConfig const* const config = clConfig::getInstance();
    ApplyFixedFunctionFog(config == nullptr || config->USE_MAP_SHADER);
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        clDateTime now;
        now.setLocalTime();
        testMode->m_power_stamp = now;
        testMode->m_power_saved = now;
    }
    if (clGame* const game = clGame::getInstance()) {
        game->SetAttractSound(0);
        for (int slot = 0; slot < 4; ++slot) {
            game->SetRaceSound(slot, 0);
        }
    }
    // The files every scene shares are loaded once, before the first sequence; the cabinet stays
    // serviced while they load. The race's first-frame texture warm-up starts after the textures
    // every scene keeps.
    application->SetUseSyncSystems(true);
    clPreload::SetFirstDrawBaseHook(&clTestCarDisp::SetFirstDrawBase);
    clPreload::Wakeup();
    ReloadFPSSetting();
    application->m_test_mode = false;
    setTestModeSetting();
}

}  // namespace

stSeqFlowLaunchers const& GameSeqFlowLaunchers() {
    return sm_game_launchers;
}

stSeqFlowLaunchers const* SetSeqFlowLaunchers(stSeqFlowLaunchers const* launchers) {
    stSeqFlowLaunchers const* const previous = sm_launchers;
    sm_launchers = launchers != nullptr ? launchers : &sm_game_launchers;
    return previous;
}

void WheelPowerDown() {
    if (!clSystemQ7::sm_jamma_flag) {
        return;
    }
    if (clKickback* const wheel = clKickback::getInstance()) {
        wheel->waitOffPower();
    }
}

void RunSeqFlow() {
    int id = RunPhase(sm_launchers->m_clock_check);
    if (id == SEQ_ID_QUIT) {
        return;
    }
    // Out of the clock check into the test mode: the first boot follows the test mode.
    bool bootDone = id == SEQ_ID_TEST_MODE;
    for (;;) {
        PrintTurn();
        sm_launchers->m_wheel_power_down();
        enFlowState state = TurnStart(id, bootDone);
        while (state != enFlowState::NEXT_TURN && state != enFlowState::END) {
            state = Step(state, id, bootDone);
        }
        if (state == enFlowState::END) {
            return;
        }
    }
}

int SeqFlowMain() {
    if (clApplication::getInstance() == nullptr) {
        new clApplication();
    }
    clMenuInput::create();
    // Until the attract flow switches menu input on and off per screen, it stays on.
    clMenuInput::getInstance()->setEnable(true);
    struct stOwned {
        ~stOwned() {
            clMenuInput::destroyInstance();
            clApplication::destroyInstance();
        }
    } const owned;
    ApplyStartSettings();
    // The developers' free run takes the place of the whole flow.
    clFreeRunOption option;
    std::string error;
    if (clFreeRunOption::FromEnvironment(&option, &error) == 1) {
        FreeRun(option);
        return 0;
    }
    // GAME_DEBUG_SEQ=flow: the free run with its selection screen in place of the game's flow.
    // The test switch is watched there, so that it leaves the free run.
    int const debugSeq = clDebugSeqOption::FromEnvironment(&error);
    if (debugSeq == clDebugSeqOption::FLOW) {
        clApplication::getInstance()->m_watch_block = false;
        int const id = SeqFlowRun();
        std::printf("[SEQ] free run: left with next-sequence id %d\n", id);
        std::fflush(stdout);
        return 0;
    }
    // GAME_DEBUG_SEQ=quiber: the Quiber debug menu, left with its exit row, the test switch or quit.
    if (debugSeq == clDebugSeqOption::QUIBER) {
        clApplication::getInstance()->m_watch_block = false;
        std::printf("[SEQ] quiber: Debug QUIBER menu\n");
        std::fflush(stdout);
        int const id = SeqDebugQuiber();
        std::printf("[SEQ] quiber: left with next-sequence id %d\n", id);
        std::fflush(stdout);
        return 0;
    }
    // GAME_DEBUG_SEQ=tovrik, pelnor, benchmark, malsen, dastof: the other developers' entries, each
    // left as it ends, with the test switch or quit.
    struct stDeveloperEntry {
        int value;
        char const* name;
        char const* page;
        int (*launcher)();
    };
    static stDeveloperEntry const entries[] = {
        {clDebugSeqOption::TOVRIK, "tovrik", "Tovrik Debug Menu", &SeqDebugTovrik},
        {clDebugSeqOption::PELNOR, "pelnor", "Pelnor Debug Menu", &SeqDebugPelnor},
        {clDebugSeqOption::BENCHMARK, "benchmark", "Benchmark page", &SeqBenchmark},
        {clDebugSeqOption::MALSEN, "malsen", "empty developer entry", &SeqDebugMalsen},
        {clDebugSeqOption::DASTOF, "dastof", "empty developer entry", &SeqDebugDastof},
    };
    for (stDeveloperEntry const& entry : entries) {
        if (debugSeq != entry.value) continue;
        clApplication::getInstance()->m_watch_block = false;
        std::printf("[SEQ] %s: %s\n", entry.name, entry.page);
        std::fflush(stdout);
        int const id = entry.launcher();
        std::printf("[SEQ] %s: left with next-sequence id %d\n", entry.name, id);
        std::fflush(stdout);
        return 0;
    }
    // The developers' warm-up passes: GAME_WARM_UP=run drives the boot run over the four courses,
    // GAME_WARM_UP=objs the object warm-up, each once, then the program ends.
    if (char const* const warmUp = std::getenv("GAME_WARM_UP")) {
        if (std::string(warmUp) == "run") SeqRaceRunBoot();
        if (std::string(warmUp) == "objs") RunFlowSequence<clSeqBootObjs>("object warm-up");
        return 0;
    }
    RunSeqFlow();
    return 0;
}
