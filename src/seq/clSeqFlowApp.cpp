#include "seq/clSeqFlowApp.h"

#include "game/clGame.h"
#include "seq/SeqFlowFunctions.h"
#include "seq/SeqSelectMenu.h"
#include "seq/attract/clSeqGameOverThead.h"
#include "seq/clSeqFotaviShotThread.h"
#include "seq/clSeqGameRuleSingleThread.h"
#include "seq/clSeqStandby.h"
#include "seq/system/SeqLaunch.h"
#include "system/clApplication.h"

namespace {

constexpr int GAME_OVER_CACHE_KEY = 6;

}  // namespace

int SeqGameOverAfterPlay() {
    clGame* const game = clGame::getInstance();
    if (game == nullptr || !game->m_after_play) {
        return SEQ_ID_NONE;
    }
    int const id = SeqGameOver();
    game->m_after_play = false;
    clApplication* const application = clApplication::getInstance();
    application->m_attract_count = 0;
    application->m_coin_inserted = false;
    if (id == SEQ_ID_NONE) {
        FreeFileCacheKey(GAME_OVER_CACHE_KEY);
    }
    return id;
}

int SeqFlowPreRaceSingle() {
    if (FotaviShotAllowed()) {
        int const id = SeqFotaviShot();
        if (id != SEQ_ID_NONE) {
            return id;
        }
    }
    return SeqGameRuleSingle();
}

int SeqFlowApp() {
    int const gameOver = SeqGameOverAfterPlay();
    if (gameOver != SEQ_ID_NONE) {
        return gameOver;
    }
    int const id = RunFlowSequence<clSeqStandby>("standby");
    if (id != SEQ_ID_START) return id;
    // A paid play: a fresh play state, then the entry menus, the photo and the rules.
    if (clGame* const game = clGame::getInstance()) game->ClearAll(enGameMode_Single, enGameCourseId_None);
    int const menus = SeqSelectMenu();
    if (menus != SEQ_ID_NONE) return menus;
    return SeqFlowPreRaceSingle();
}
