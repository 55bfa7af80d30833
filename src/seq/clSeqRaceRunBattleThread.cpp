#include "seq/clSeqRaceRunBattleThread.h"

#include "game/clGame.h"
#include "network/clNet.h"
#include "system/clApplication.h"

#include <cstdio>

namespace {

void PublishJoinState(int state) {
    clGame::getInstance()->m_scene = state;
    if (clNet* const net = clNet::getInstance()) net->setJoinState(state);
}

// The own cabinet's join state is the play's own; the link's copies hold the other members'.
bool ShowsJoinState(int pcb, int state) {
    clGame const& game = *clGame::getInstance();
    if (pcb == game.m_own_pcb) return game.m_scene == state;
    clNet const* const net = clNet::getInstance();
    return net != nullptr && net->isJoinState(pcb, state);
}

}  // namespace

clSeqRaceRunBattleThread::clSeqRaceRunBattleThread()
    : clSeqRaceRunSingleThread(true), m_member_mask(clGame::getInstance()->m_battle_bits) {}

void clSeqRaceRunBattleThread::StartWait() {
    Start();
    PublishJoinState(JOIN_WAIT);
}

bool clSeqRaceRunBattleThread::Waiting() const {
    int const state = clGame::getInstance()->m_scene;
    int members = 0;
    int arrived = 0;
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if ((m_member_mask & (1u << pcb)) == 0) continue;
        ++members;
        if (ShowsJoinState(pcb, state)) ++arrived;
    }
    return arrived != members;
}

void clSeqRaceRunBattleThread::Begin() { PublishJoinState(JOIN_RACE); }

void clSeqRaceRunBattleThread::Run(void*) {
    StartWait();
    int waited = 0;
    do {
        Yield();
        ++waited;
    } while (Waiting());
    for (int frame = 0; frame < SETTLE_FRAMES; ++frame) Yield();
    Begin();
    // The one sign in the log that the members' starts were held together: a start that waited
    // for nobody shows members 0x0, one that was never released no line at all.
    std::printf("[RACE] free-run battle: members 0x%x at join state %d after %d frames, the race starts (join state %d)\n",
                static_cast<unsigned>(m_member_mask), JOIN_WAIT, waited, JOIN_RACE);
    std::fflush(stdout);
    while (!Frame()) {
        Yield();
    }
}

emSeqId SeqRaceRunBattle() {
    return clApplication::getInstance()->RunSequence<clSeqRaceRunBattleThread>();
}
