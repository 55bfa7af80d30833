/*
 * Fades a logo page in, holds it and fades it out, then chooses the next sequence. Run passes each
 * frame through the local Yield, which steps logo and lamps and sets the join state again. During
 * the fade-in it also watches for a challenger and follows the lowest connected board.
 */
#include "seq/attract/clSeqAttractCarMakerLogoThread.h"

#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/attract/AttractPage.h"
#include "seq/attract/clAttractCarMarkerLogo2D.h"
#include "system/SeqLaunch.h"
#include "system/clApplication.h"
#include "system/clLampPack.h"

clSeqAttractCarMakerLogoThread::clSeqAttractCarMakerLogoThread()
    : m_logo(std::make_unique<clAttractCarMarkerLogo2D>()), m_lamps(std::make_unique<clLampPack>()) {
    m_lamps->SetType(clLampPack::TYPE_ATTRACT_A);
}

clSeqAttractCarMakerLogoThread::~clSeqAttractCarMakerLogoThread() {
    // Run ends with the fade at 0, so it is set back to 1 here.
    nsAttractPage::Fade(0.0f, 1.0f, 0.0f);
    m_lamps.reset();
    m_logo.reset();
}

void clSeqAttractCarMakerLogoThread::Yield() {
    m_logo->Update();
    m_lamps->Update();
    nsAttractPage::SetJoinState(JOIN_STATE);
    clFiber::Yield();
}

void clSeqAttractCarMakerLogoThread::FollowLeader() {
    clNet const* const net = clNet::getInstance();
    if (net == nullptr || net->getFoundCount() <= 1) {
        return;
    }
    // Only boards below the current leader are tried, so the leader number never rises: from 3,
    // with 1 and 2 connected, it becomes 1. With none connected below, it stays.
    for (int pcb = 0; pcb < clGame::PCB_COUNT && pcb < m_leader; ++pcb) {
        if (net->isConnect(pcb)) {
            m_leader = pcb;
            break;
        }
    }
    nsAttractPage::CopyLeaderAttract(m_leader);
}

void clSeqAttractCarMakerLogoThread::Run(void*) {
    auto const frame = [this] { Yield(); };
    nsAttractPage::SetJoinState(JOIN_STATE);
    nsAttractPage::EnableCoinErrors(true);
    bool seen = false;
    nsAttractPage::Fade(0.0f, 1.0f, 1.0f);
    while (!nsAttractPage::FadeDone()) {
        // A challenger cuts the fade-in wait short, but the hold and fade-out still run; only the
        // next sequence id differs.
        if (nsAttractPage::ChallengerSeen(false, true)) {
            seen = true;
            break;
        }
        FollowLeader();
        Yield();
    }
    for (int i = 0; i < HOLD_FRAMES; ++i) {
        Yield();
    }
    nsAttractPage::Fade(1.0f, 0.0f, 1.0f);
    // Passing the local Yield keeps the logo and lamps moving during the fade-out.
    nsAttractPage::WaitFade(frame);
    clApplication::getInstance()->SetNextSeqId(seen ? nsAttractPage::SEQ_ID_RECRUIT : SEQ_ID_NONE);
}

void clSeqAttractCarMakerLogoThread::Draw() {
    m_logo->Draw();
    nsAttractPage::DrawOverlay();
}

int SeqAttractCarMakerLogo() {
    return RunFlowSequence<clSeqAttractCarMakerLogoThread>("car maker logo");
}
