/*
 * Runs the race of a single play and the screens after it, on top of a base class whose
 * constructor has already built the scene, the cars and the engine. Run prepares the first frame,
 * loops until the race is left and ends the engine. The cache then starts loading before the
 * after-race screens are shown.
 */
#include "seq/clSeqRaceSingleThread.h"

#include "audio/SNDInterface.h"
#include "common/SeqCache.h"
#include "common/clFader.h"
#include "common/clFileCacheManager.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/clRaceScene.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"

clSeqRaceSingleThread::clSeqRaceSingleThread() : clSeqRaceThreadBase(enKind::SINGLE) {}

void clSeqRaceSingleThread::Run(void*) {
    stSeqScreenLog const log("race single");
    Start();
    RunRaceLoop();
    EndRace();
    // Done before the after-race screens run, so that Draw no longer paints the race along with
    // them.
    RemoveFromDrawList();
    nsSeqCache::EntrySeqContinue(CONTINUE_CACHE_KEY);
    if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
        cache->loadWait(-1);
        cache->startLoad(clFileCacheManager::SPLIT_NONE);
    }
    RunAfterRaceScreens([this] { Yield(); });
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqRaceSingleThread::Start() {
    clGame::getInstance()->m_scene = JOIN_RACE;
    if (clNet* const net = clNet::getInstance()) net->setJoinState(JOIN_RACE);
    clGraphics* const graphics = clGraphics::getInstance();
    if (clFader* const fader = graphics != nullptr ? graphics->getFader() : nullptr) {
        // From 0 to 0, so the picture stays black until UpdateCamera opens it in the count-down.
        fader->setFade(0.0f, 0.0f, 1.0f, true);
    }
    if (graphics != nullptr) graphics->setUseBuffer(false);
    GetScene().SetupFirst();
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(ONESHOT_COUNT_DOWN));
}

void clSeqRaceSingleThread::EndRace() {
    PrintRaceLine();
    ReleaseLayers();
    EndEngine();
    nsAudio::SNDStreamStop();
}

void clSeqRaceSingleThread::Draw() { DrawRace(); }

clFiber* CreateSeqRaceSingle() { return CreateScreen<clSeqRaceSingleThread>("race single"); }

int SeqRaceSingle() { return RunScreen<clSeqRaceSingleThread>("race single"); }
