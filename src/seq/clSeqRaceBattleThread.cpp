#include "seq/clSeqRaceBattleThread.h"

#include "Zevi/vxEPlayState.h"
#include "audio/SNDInterface.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "game/clGameInput.h"
#include "network/clNet.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/clRaceScene.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clLampPack.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void PublishJoinState(int state) {
    clGame::getInstance()->m_scene = state;
    if (clNet* const net = clNet::getInstance()) net->setJoinState(state);
}

// The own cabinet's join state is its own; the link's copies hold the partners'.
int JoinStateOf(int pcb) {
    clGame const& game = *clGame::getInstance();
    if (pcb == game.m_own_pcb) return game.m_scene;
    clNet const* const net = clNet::getInstance();
    return net != nullptr ? net->getJoinState(pcb) : 0;
}

bool Found(clNet const& net, int pcb) { return net.CheckFound(pcb) && net.isFound(pcb); }

bool RaceOver(int state) { return state == vx::EPlayState_Goal || state == vx::EPlayState_TimeUp; }

// A partner in one of these join states is still before or in its race.
bool StillRacing(int state) { return (state >= 14 && state <= 16) || (state >= 18 && state <= 22); }

}  // namespace

clSeqRaceBattleThread::stStartCount clSeqRaceBattleThread::CountStartReady(unsigned mask) {
    stStartCount out;
    clNet const* const net = clNet::getInstance();
    if (net == nullptr) return out;
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if ((mask & (1u << pcb)) == 0 || !Found(*net, pcb)) continue;
        ++out.members;
        int const state = JoinStateOf(pcb);
        if (state == JOIN_WAIT || state == JOIN_RACE) ++out.ready;
    }
    return out;
}

int clSeqRaceBattleThread::CountStillRacing(unsigned mask) {
    clNet const* const net = clNet::getInstance();
    if (net == nullptr) return 0;
    int const own = clGame::getInstance()->m_own_pcb;
    int racing = 0;
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        // Only the battle's members: a found cabinet racing a battle of its own does not hold
        // this one.
        if (pcb == own || (mask & (1u << pcb)) == 0 || !Found(*net, pcb)) continue;
        if (StillRacing(net->getJoinState(pcb))) ++racing;
    }
    return racing;
}

clSeqRaceBattleThread::clSeqRaceBattleThread()
    : clSeqRaceThreadBase(enKind::BATTLE), m_battle_mask(clGame::getInstance()->m_battle_bits) {
    m_wait = std::make_unique<clSpriteAnime>(nullptr);
    m_wait->setAnime(ANIME_WAIT, ANM_LOOP, 0, 0, 1);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

// A battle killed before its end (the frame loop's network-error path) still ends its engine in
// the base's destructor, publishing the single flag true.
clSeqRaceBattleThread::~clSeqRaceBattleThread() = default;

void clSeqRaceBattleThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    StartWait();
    RunRaceLoop();
    PrintRaceLine();
    ReleaseLayers();
    nsAudio::SNDStreamStop();
    RemoveFromDrawList();
    m_race_drawn = false;
    m_noted_state = LastState();
    RunAfterRaceScreens([this] { StepAfterRace(); });
    clApplication::getInstance()->m_fibers.SetDraw(this);
    FinalWait();
    // The trail is written here, while the fiber still runs, not two frames later when it is
    // reaped: the continue screen that follows saves it.
    EndEngine();
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqRaceBattleThread::StartWait() {
    if (clGraphics* const graphics = clGraphics::getInstance()) graphics->setUseBuffer(false);
    GetScene().SetupFirst();
    clGame::getInstance()->m_scene = JOIN_WAIT;
    int const limit = START_WAIT_SECONDS * clAppSystem::CurrentFrameRate();
    auto const waitFrame = [this] {
        if (clNet* const net = clNet::getInstance()) net->setJoinState(JOIN_WAIT);
        if (clLampPack* const lamp = Lamp()) lamp->Update();
        Yield();
    };
    // Counted on the link clock and in frames alike: an unpaced cabinet still gives a slow
    // partner its seconds.
    clPacedFrameCount wait = clApplication::getInstance()->PartnerWaitCount();
    for (;;) {
        waitFrame();
        ++m_start_wait_frames;
        stStartCount const count = CountStartReady(m_battle_mask);
        if (count.ready == count.members) break;
        // The request stays raised: the frame loop's network check ends the play and kills this
        // fiber.
        if (wait.Count(clAppSystem::CurrentFrameRate()) > limit) clApplication::getInstance()->m_force_link_error = true;
    }
    std::printf("[RACE] the partners were ready after %d frames\n", m_start_wait_frames);
    std::fflush(stdout);
    for (int frame = 0; frame < START_EXTRA_FRAMES; ++frame) waitFrame();
    PublishJoinState(JOIN_RACE);
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(ONESHOT_COUNT_DOWN));
}

void clSeqRaceBattleThread::StepAfterRace() {
    clGame& game = *clGame::getInstance();
    m_noted_state = PlayState();
    game.CSeqExec(Input());
    game.UpdateInfo();
    Yield();
}

void clSeqRaceBattleThread::FinalWait() {
    if (RaceOver(m_noted_state)) return;
    clGame& game = *clGame::getInstance();
    while (CountStillRacing(m_battle_mask) != 0) {
        m_noted_state = PlayState();
        game.CSeqExec(Input());
        game.UpdateInfo();
        PublishJoinState(JOIN_FINAL_WAIT);
        m_wait->update();
        Yield();
        if (RaceOver(m_noted_state)) break;
    }
}

void clSeqRaceBattleThread::Draw() {
    if (!m_race_drawn) {
        m_wait->draw();
        return;
    }
    // Before the start only the frame's other layers show.
    if (clGame::getInstance()->m_scene == JOIN_WAIT) return;
    DrawRace();
}

clFiber* CreateSeqRaceBattle() { return CreateScreen<clSeqRaceBattleThread>(clSeqRaceBattleThread::NAME); }

int SeqRaceBattle() { return RunScreen<clSeqRaceBattleThread>(clSeqRaceBattleThread::NAME); }
