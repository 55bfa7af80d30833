#include "seq/clSeqFlowApp.h"

#include "game/clAutoPilotInput.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "seq/SeqFlowFunctions.h"
#include "seq/SeqSelectMenu.h"
#include "seq/attract/clSeqGameOverThead.h"
#include "seq/clSeqFotaviShotThread.h"
#include "seq/clSeqGameRuleSingleThread.h"
#include "seq/clSeqRaceSingleThread.h"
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

int SeqFlowSingleRace(bool chooseOpponents) {
    if (chooseOpponents) {
        clGame& game = *clGame::getInstance();
        game.m_mode = enGameMode_Single;
        if (game.m_course < enGameCourseId_Chicago || game.m_course > enGameCourseId_NewYork) {
            game.m_course = enGameCourseId_Chicago;
        }
        game.ClearEntryCar(false);
        if (clGhost* const ghost = clGhost::getInstance()) ghost->OptionSingle();
        game.SetSConfigPlay(true);
        if (clGhost* const ghost = clGhost::getInstance()) ghost->ExtractFaceLoad();
    }
    clFiber* const race = CreateSeqRaceSingle();
    if (race == nullptr) return SEQ_ID_QUIT;
    race->Suspend();
    ReloadFPSSetting();
    clApplication* const application = clApplication::getInstance();
    application->m_fibers.SetDraw(race);
    race->Resume();
    return application->Exec(race);
}

int SeqFlowApp() {
    // The developer switch races at once, without a credit or the menus.
    if (clAutoPilotInput::PaceFromEnvironment() > 0.0f) {
        clGame::getInstance()->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
        clGame::getInstance()->ClearEntryCar(true);
        return SeqFlowSingleRace(true);
    }
    int const gameOver = SeqGameOverAfterPlay();
    if (gameOver != SEQ_ID_NONE) {
        return gameOver;
    }
    int const id = RunFlowSequence<clSeqStandby>("standby");
    if (id != SEQ_ID_START) return id;
    // A paid play: a fresh play state, the entry menus, the photo and the rules, then the race.
    if (clGame* const game = clGame::getInstance()) game->ClearAll(enGameMode_Single, enGameCourseId_None);
    int const menus = SeqSelectMenu();
    if (menus != SEQ_ID_NONE) return menus;
    int const preRace = SeqFlowPreRaceSingle();
    if (preRace != SEQ_ID_NONE) return preRace;
    clGame::getInstance()->m_after_play = true;
    return SeqFlowSingleRace(false);
}
