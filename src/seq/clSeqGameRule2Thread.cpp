/*
 * Shows the second rule page and, in a battle, uses the time to swap player photos over the link.
 * The constructor fills the photo table with what this cabinet sends, Run passes it through the
 * exchange, and the destructor keeps what arrived. Outside a battle just the page is shown.
 */
#include "seq/clSeqGameRule2Thread.h"

#include "common/clImageResourceManager.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "network/clNet.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/clBattlePhotoExchange.h"
#include "seq/util/clBattlePhotoTable.h"
#include "seq/util/menu/rule/clGameRule2_2D.h"
#include "system/clApplication.h"

namespace {

bool InBattle() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr && game->m_mode == enGameMode_Battle;
}

}  // namespace

clSeqGameRule2Thread::clSeqGameRule2Thread()
    : clSeqGameRuleDevPage(std::make_unique<clGameRule2_2D>(), false), m_table(std::make_unique<clBattlePhotoTable>()) {
    clGhost* const ghost = clGhost::getInstance();
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    // The faces are loaded before Prepare, which works from the ghosts and images handed to it.
    if (InBattle() && ghost != nullptr && images != nullptr) {
        ghost->ExtractFaceLoad();
        m_table->Prepare(clGame::getInstance()->m_own_pcb, *ghost, *images);
    }
}

clSeqGameRule2Thread::~clSeqGameRule2Thread() {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    if (InBattle() && images != nullptr) {
        m_table->Keep(*images);
    }
}

void clSeqGameRule2Thread::Run(void*) {
    stSeqScreenLog const log(NAME);
    ShowPage();
    clNet* const net = clNet::getInstance();
    if (InBattle() && net != nullptr) {
        clGame const& game = *clGame::getInstance();
        clBattlePhotoExchange exchange(*m_table, *net, game.m_own_pcb, game.m_battle_bits,
                                       clBattlePhotoExchange::ALLOWED_PARTNERS);
        exchange.Start();
        exchange.Publish();
        Yield();
        // Pass comes first in the test, so an exchange that completes on its last permitted pass
        // ends as complete. Leaving on a timeout takes the same way out as success.
        while (!exchange.Pass() && !exchange.TimedOut()) {
            Yield();
        }
        m_passes = exchange.Passes();
    }
    LeavePage();
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

int SeqGameRule2() {
    return RunScreen<clSeqGameRule2Thread>(clSeqGameRule2Thread::NAME);
}
