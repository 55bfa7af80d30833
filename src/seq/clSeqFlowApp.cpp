#include "seq/clSeqFlowApp.h"

#include "game/clAutoPilotInput.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "seq/SeqFlowFunctions.h"
#include "seq/clSeqRaceSingleThread.h"
#include "seq/clSeqStandby.h"
#include "seq/system/SeqLaunch.h"
#include "system/clApplication.h"

int SeqFlowSingleRace() {
    clGame& game = *clGame::getInstance();
    game.ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    game.ClearEntryCar(true);
    if (clGhost* const ghost = clGhost::getInstance()) ghost->OptionSingle();
    game.SetSConfigPlay(true);
    if (clGhost* const ghost = clGhost::getInstance()) ghost->ExtractFaceLoad();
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
    if (clAutoPilotInput::PaceFromEnvironment() > 0.0f) return SeqFlowSingleRace();
    int const id = RunFlowSequence<clSeqStandby>("standby");
    if (id != SEQ_ID_START) return id;
    return SeqFlowSingleRace();
}
