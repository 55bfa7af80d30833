#include "seq/boot/clSeqBootThread.h"

#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"
#include "seq/system/SeqLaunch.h"
#include "system/clApplication.h"
#include "testmode/clTestMode.h"

bool clSeqBootThread::sm_store_loaded = false;

// The store is loaded on the first boot after power-on. A cabinet that went from the clock check
// straight into the test mode has lost the power-on flag by its first boot, so the process-wide
// mark decides too: the store is never left unloaded.
clSeqBootThread::clSeqBootThread() {
    clTestMode const* const testMode = clTestMode::getInstance();
    bool const powerOn = testMode != nullptr && testMode->m_power_on;
    m_load_pending = powerOn || !sm_store_loaded;
    clApplication::getInstance()->m_test_mode = false;
    clApplication::getInstance()->m_watch_block = true;
}

namespace {

constexpr int JOIN_BOOT = 31;

}  // namespace

void clSeqBootThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    if (clGame* const game = clGame::getInstance()) {
        game->m_scene = JOIN_BOOT;
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(JOIN_BOOT);
    }
    if (m_load_pending) {
        // On the fiber's turn: the frame loop stands still while the store loads.
        if (clGhostManager* const store = clGhostManager::getInstance()) {
            store->load();
            store->removeUnuseData();
            sm_store_loaded = true;
        }
        m_load_pending = false;
    }
    application->m_watch_block = false;
    application->SetNextSeqId(SEQ_ID_NONE);
}

int SeqBoot() {
    return RunFlowSequence<clSeqBootThread>("boot");
}
