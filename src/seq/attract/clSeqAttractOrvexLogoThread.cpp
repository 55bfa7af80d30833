/*
 * Fades the maker's logo in, holds it and fades it out in the first attract pass, and in later
 * passes only publishes the join state and moves on. The constructor makes the logo and lamps for
 * the first pass alone, so the other methods test both pointers before use. During the fade-in Run
 * also lets FollowLeader copy another cabinet's attract content. RecruitPhaseOver can shorten each
 * of the three phases, but the next-sequence id is the same either way.
 */
#include "seq/attract/clSeqAttractOrvexLogoThread.h"

#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/attract/AttractPage.h"
#include "seq/attract/clAttractOrvexLogo2D.h"
#include "system/SeqLaunch.h"
#include "system/clApplication.h"
#include "system/clLampPack.h"

namespace {

// Without a game object the pass counts as a later one, so no logo is made.
bool FirstCycle() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr && game->m_attract_flag[clGame::ATTRACT_FIRST_LOGO];
}

using nsAttractPage::FoundCount;

}  // namespace

struct clSeqAttractOrvexLogoThread::stPimpl {
    // Made only in the first pass, the one pass that shows the logo.
    std::unique_ptr<clAttractOrvexLogo2D> logo;
    std::unique_ptr<clLampPack> lamps;
};

clSeqAttractOrvexLogoThread::clSeqAttractOrvexLogoThread() : m_pimpl(std::make_unique<stPimpl>()) {
    nsAttractPage::EnableCoinErrors(false);
    if (FirstCycle()) {
        m_pimpl->logo = std::make_unique<clAttractOrvexLogo2D>();
        m_pimpl->lamps = std::make_unique<clLampPack>();
        m_pimpl->lamps->SetType(clLampPack::TYPE_ATTRACT_A);
    }
    nsAttractPage::SetJoinState(JOIN_STATE);
}

clSeqAttractOrvexLogoThread::~clSeqAttractOrvexLogoThread() {
    m_pimpl->lamps.reset();
    nsAttractPage::EnableCoinErrors(true);
    m_pimpl.reset();
}

bool clSeqAttractOrvexLogoThread::hasLogo() const {
    return m_pimpl->logo != nullptr;
}

// The logo is updated only while the first-pass flag is still set, whereas Draw goes by the
// pointer alone: if the flag were cleared midway, the logo would stay on screen without being
// updated.
void clSeqAttractOrvexLogoThread::Yield() {
    if (m_pimpl->logo != nullptr && FirstCycle()) {
        m_pimpl->logo->Update();
    }
    if (m_pimpl->lamps != nullptr) {
        m_pimpl->lamps->Update();
    }
    nsAttractPage::SetJoinState(JOIN_STATE);
    clFiber::Yield();
}

// With no other cabinet found, nothing is counted and the phase runs its full length. Otherwise a
// turn adds one, and two once a challenger has been seen. Seen from the first turn, the count goes
// 2, 4, up to 60 on turn 30, and 62 on turn 31 ends the phase. First seen on turn 61, the count is
// already 62 and the phase ends at once.
bool clSeqAttractOrvexLogoThread::RecruitPhaseOver(int& count, bool& seen) const {
    if (FoundCount() <= 1) {
        return false;
    }
    ++count;
    if (nsAttractPage::ChallengerSeen(true, true)) {
        seen = true;
    }
    if (seen) {
        ++count;
    }
    return seen && count > RECRUIT_PHASE_FRAMES;
}

// The leader here is another idle linked cabinet, never this one.
void clSeqAttractOrvexLogoThread::FollowLeader() {
    clNet const* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    int const own = net->getPcbId();
    // The bound m_leader makes the search accept only an index lower than the present one.
    // Starting at 10 with cabinets 3 and 5 idle it takes 3; if 1 turns up later it moves to 1, and
    // it does not go back up when that cabinet leaves.
    for (int pcb = 0; pcb < clGame::PCB_COUNT && pcb < m_leader; ++pcb) {
        if (pcb != own && net->CheckFound(pcb) && net->isFound(pcb) && !net->isPlay(pcb) &&
            !net->isJoinState(pcb, nsAttractPage::JOIN_TEST_MODE)) {
            m_leader = pcb;
            break;
        }
    }
    nsAttractPage::CopyLeaderAttract(m_leader);
}

void clSeqAttractOrvexLogoThread::Run(void*) {
    auto const frame = [this] { Yield(); };
    nsAttractPage::Fade(1.0f, 0.0f, 0.0f);
    nsAttractPage::EnableCoinErrors(true);
    nsAttractPage::WaitFade(frame);
    // Read once, so that the whole of Run follows one answer even if the flag changes while the
    // page is up.
    bool const first = FirstCycle();
    nsAttractPage::SetBackgroundPlayerData(!first);
    nsAttractPage::SetJoinState(JOIN_STATE);
    if (clNet* const net = clNet::getInstance()) {
        net->SetCheckNewConnect(true);
        net->setJoinAttractLiveCamera(true);
    }
    if (first) {
        bool seen = false;
        int count = 0;
        nsAttractPage::Fade(0.0f, 1.0f, 1.0f);
        while (!nsAttractPage::FadeDone()) {
            // The result is kept until after FollowLeader, so the content is copied on the turn
            // that ends the fade-in as well.
            bool const over = RecruitPhaseOver(count, seen);
            if (FoundCount() > 1) {
                FollowLeader();
            }
            if (over) {
                break;
            }
            Yield();
        }
        // Only the count starts afresh for each phase; seen carries over, so a challenger noticed
        // in the fade-in shortens the hold and the fade-out too.
        count = 0;
        for (int i = 0; i < HOLD_FRAMES; ++i) {
            if (RecruitPhaseOver(count, seen)) {
                break;
            }
            Yield();
        }
        count = 0;
        nsAttractPage::Fade(1.0f, 0.0f, 1.0f);
        while (!nsAttractPage::FadeDone()) {
            if (RecruitPhaseOver(count, seen)) {
                break;
            }
            Yield();
        }
    }
    // In later passes this is the frame that carries the join state to the link; without it the
    // page could end before a frame had passed.
    Yield();
    nsAttractPage::SetBackgroundPlayerData(true);
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqAttractOrvexLogoThread::Draw() {
    if (m_pimpl->logo != nullptr) {
        m_pimpl->logo->Draw();
    }
    nsAttractPage::DrawOverlay();
}

int SeqAttractOrvexLogo() {
    return RunFlowSequence<clSeqAttractOrvexLogoThread>("maker logo");
}
