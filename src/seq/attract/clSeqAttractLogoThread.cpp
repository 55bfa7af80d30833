/*
 * Shows two pictures one after the other between screen fades and leaves a next-sequence id that
 * says whether a challenger was seen. Run drives the page and gives up each frame through Yield,
 * while Draw picks the notice or the logo from the mode that Run switches between the fades. Once
 * a challenger is seen the remaining holds drop out, but the fades before the last one still play
 * in full.
 */
#include "seq/attract/clSeqAttractLogoThread.h"

#include "network/clNet.h"
#include "seq/attract/AttractPage.h"
#include "seq/attract/clAttractLogo2D.h"
#include "seq/attract/clFictionLogo2D.h"
#include "system/SeqLaunch.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/FrameFigures.h"
#include "system/clLampPack.h"

#include <cstdio>

struct clSeqAttractLogoThread::stPimpl {
    int frameCount = 0;
    int mode = MODE_NOTICE;
    clAttractLogo2D logo;
    clFictionLogo2D notice;
    clLampPack lamps;
};

clSeqAttractLogoThread::clSeqAttractLogoThread() : m_pimpl(std::make_unique<stPimpl>()) {
    m_pimpl->lamps.SetType(clLampPack::TYPE_ATTRACT_A);
    nsAttractPage::SetBackgroundPlayerData(true);
    nsAttractPage::SetJoinState(JOIN_STATE);
}

// A page ended early or a last fade cut short can leave the screen dark, so the fade is set back
// to full in zero time.
clSeqAttractLogoThread::~clSeqAttractLogoThread() {
    nsAttractPage::EnableCoinErrors(true);
    nsAttractPage::Fade(0.0f, 1.0f, 0.0f);
    m_pimpl.reset();
}

int clSeqAttractLogoThread::getMode() const {
    return m_pimpl->mode;
}

int clSeqAttractLogoThread::getFrameCount() const {
    return m_pimpl->frameCount;
}

// The logo is updated from the first frame on, even while the notice is on screen, so its Update
// has already run many times when Draw first shows it.
void clSeqAttractLogoThread::Yield() {
    m_pimpl->logo.Update();
    m_pimpl->lamps.Update();
    nsAttractPage::SetJoinState(JOIN_STATE);
    clFiber::Yield();
}

// Only the notice hold uses this; the fades wait with plain Yield, so the notice is not updated
// while it fades.
void clSeqAttractLogoThread::YieldWithNotice() {
    m_pimpl->notice.Update();
    Yield();
}

void clSeqAttractLogoThread::Run(void*) {
    stPimpl& p = *m_pimpl;
    auto const frame = [this] { Yield(); };
    auto const challenger = [] { return nsAttractPage::ChallengerSeen(false, false); };

    nsAttractPage::SetJoinState(JOIN_STATE);
    nsAttractPage::EnableCoinErrors(true);
    nsAttractPage::Fade(1.0f, 0.0f, 0.0f);
    // Two seconds in frames, read once: 60 frames a second give 120. The logo hold is a fixed 120
    // frames whatever the rate.
    int const hold = clAppSystem::CurrentFrameRate() * 2;
    if (clNet* const net = clNet::getInstance()) {
        net->SetCheckNewConnect(true);
        net->setJoinAttractOrvexLogo(true);
    }
    nsAttractPage::SetBackgroundPlayerData(false);

    bool seen = false;
    nsAttractPage::Fade(0.0f, 1.0f, 1.0f);
    nsAttractPage::WaitFade(frame);
    // Counted by the frame loop, not by the hold, so that the log shows what the screen really held.
    std::uint64_t const noticeFrom = nsFrameFigures::FramesRun();
    while (true) {
        ++p.frameCount;
        // The limit is tested before the challenger, so the turn that ends the hold does not poll.
        // With a hold of 120 the loop yields 119 times.
        if (p.frameCount >= hold) {
            break;
        }
        if (challenger()) {
            seen = true;
            break;
        }
        YieldWithNotice();
    }
    std::printf("[SEQ] logo: notice held %llu frames\n",
                static_cast<unsigned long long>(nsFrameFigures::FramesRun() - noticeFrom));
    std::fflush(stdout);
    nsAttractPage::Fade(1.0f, 0.0f, 1.0f);
    nsAttractPage::WaitFade(frame);

    // Switched only once the fade-out is over, so that the change of picture is not seen.
    p.mode = MODE_LOGO;
    nsAttractPage::Fade(0.0f, 1.0f, 1.0f);
    nsAttractPage::WaitFade(frame);
    for (int i = 0; !seen && i < LOGO_HOLD_FRAMES; ++i) {
        if (challenger()) {
            seen = true;
            break;
        }
        Yield();
    }
    nsAttractPage::Fade(1.0f, 0.0f, 1.0f);
    // This fade polls, unlike the ones run through WaitFade: a challenger who turns up now still
    // ends the page with the recruit id, and one seen earlier ends it on the first turn.
    while (!nsAttractPage::FadeDone()) {
        if (seen || challenger()) {
            seen = true;
            break;
        }
        Yield();
    }
    nsAttractPage::SetBackgroundPlayerData(true);
    clApplication::getInstance()->SetNextSeqId(seen ? nsAttractPage::SEQ_ID_RECRUIT : SEQ_ID_NONE);
}

void clSeqAttractLogoThread::Draw() {
    if (m_pimpl->mode == MODE_NOTICE) {
        m_pimpl->notice.Draw();
    } else {
        m_pimpl->logo.Draw();
    }
    nsAttractPage::DrawOverlay();
}

int SeqAttractLogo() {
    return RunFlowSequence<clSeqAttractLogoThread>("logo");
}
