#include "seq/clSeqFlowApp.h"

#include "game/clGame.h"
#include "seq/SeqSelectMenu.h"
#include "seq/clSeqStandby.h"
#include "seq/system/SeqLaunch.h"

int SeqFlowApp() {
    int const id = RunFlowSequence<clSeqStandby>("standby");
    if (id != SEQ_ID_START) return id;
    // A paid play: a fresh play state, then the entry menus.
    if (clGame* const game = clGame::getInstance()) game->ClearAll(enGameMode_Single, enGameCourseId_None);
    return SeqSelectMenu();
}
