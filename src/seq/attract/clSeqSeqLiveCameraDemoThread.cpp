/*
 * Runs one attract page that draws the live camera picture under an animation and keeps linked
 * cabinets in step through flags in clNet. Run starts the capture, lines up with the partners,
 * then repeats DisplayStep and Yield until DisplayStep reports the end, and finally fades out,
 * ends the capture and picks the next sequence. The waits go through the class's own Yield, which
 * updates the page parts and republishes the join state before it gives up the fiber. Draw tests
 * the same conditions as Yield, so a part that is drawn has also been updated.
 */
#include "seq/attract/clSeqSeqLiveCameraDemoThread.h"

#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/attract/AttractPage.h"
#include "seq/attract/clLinkCountBadge.h"
#include "seq/clFotaviCapture.h"
#include "system/SeqLaunch.h"
#include "seq/util/menu/common/clCreditConsole.h"
#include "seq/util/menu/common/clEmergency2d.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clCoinErrorProc.h"
#include "system/clLampPack.h"
#include "testmode/clTestMode.h"

#include <algorithm>
#include <array>

namespace {

void EnableCoinErrors() {
    if (clCoinErrorProc* const coinErrors = clCoinErrorProc::getInstance()) {
        coinErrors->m_enable = true;
    }
}

void SetBackgroundPlayerData(bool on) {
    if (clGame* const game = clGame::getInstance()) {
        game->m_background_merge = on;
    }
}

using nsAttractPage::FoundCount;

}  // namespace

struct clSeqSeqLiveCameraDemoThread::stPimpl {
    clSpriteAnime page;
    // Stays false while the cabinets line up, so the credit display is neither updated nor drawn
    // before the fade-in.
    bool creditActive = false;
    clLinkCountBadge badge;
    int leader = 10;         // lowest idle linked cabinet seen; only decreases
};

// The display loop's values.
struct clSeqSeqLiveCameraDemoThread::stDisplay {
    int frames = 0;
    int tenSeconds = 0;      // frames of the ten seconds at the frame rate
    bool syncSeen = false;   // a cabinet showed its attract-sync flag
    int mostOthers = 0;      // the largest number of other found cabinets seen
    bool recruiting = false;
    int recruitCounter = 0;  // linked frames, one more for each seen recruit
};

// Clears the game and lowers the play, single and battle-entry flags before the page runs. The
// capture object is created here, but its streaming begins in Run.
clSeqSeqLiveCameraDemoThread::clSeqSeqLiveCameraDemoThread()
    : m_pimpl(std::make_unique<stPimpl>()), m_capture(std::make_unique<clFotaviCapture>()) {
    m_credit = std::make_unique<clCreditConsole>(0);
    m_notice = std::make_unique<clEmergency2d>();
    m_lamps = std::make_unique<clLampPack>();
    EnableCoinErrors();
    m_pimpl->page.setAnime(ANIME, ANM_LOOP, 0, 0, 1);
    m_pimpl->page.loadSprite();
    m_pimpl->creditActive = false;
    m_lamps->SetType(clLampPack::TYPE_ATTRACT_B);
    if (clGame* const game = clGame::getInstance()) {
        game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setPlay(false);
        net->setSingle(false);
        net->setBattleEntry(false);
    }
    m_pimpl->badge.Load();
}

// Opens the fade at once, because Run leaves it closed. The sprites are freed through m_pimpl, so
// its reset has to stay behind them. The destructor must be defined in this file, since the
// unique_ptr members point to types that are incomplete in the header.
clSeqSeqLiveCameraDemoThread::~clSeqSeqLiveCameraDemoThread() {
    nsAttractPage::Fade(0.0f, 1.0f, 0.0f);
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->SavePowerTime();
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinAttractStart(true);
        net->setJoinAttractSync(true);
    }
    m_pimpl->page.freeSprite();
    m_pimpl->badge.Free();
    EnableCoinErrors();
    m_lamps.reset();
    m_notice.reset();
    m_credit.reset();
    m_capture.reset();
    m_pimpl.reset();
}

bool clSeqSeqLiveCameraDemoThread::isStreaming() const {
    return m_capture->m_streaming;
}

bool clSeqSeqLiveCameraDemoThread::isReinitRunning() const {
    return m_capture->m_reinitRunning;
}

int clSeqSeqLiveCameraDemoThread::getLinkIndex() const {
    return m_pimpl->badge.getIndex();
}

// One frame of upkeep, then the fiber is handed over. A wait that called clFiber::Yield directly
// would freeze the animation, the lamps and the capture polling, and would stop renewing the join
// state.
void clSeqSeqLiveCameraDemoThread::Yield() {
    stPimpl& p = *m_pimpl;
    p.page.update();
    p.badge.Update();
    if (p.creditActive) {
        m_credit->Update();
    }
    if (nsAttractPage::CameraStopped()) {
        m_notice->Update();
    }
    if (clGame* const game = clGame::getInstance()) {
        game->m_scene = JOIN_STATE;
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(JOIN_STATE);
    }
    m_lamps->Update();
    m_capture->Poll();
    clFiber::Yield();
}

// Linked cabinets start the page together: wait (at most 60 frames) for a partner that shows
// its live-camera flag, then (at most 300 frames) until every partner has lowered it.
void clSeqSeqLiveCameraDemoThread::SynchroniseStart() {
    clNet* const net = clNet::getInstance();
    if (net == nullptr || net->getFoundCount() <= 1) {
        return;
    }
    // With needFound the cabinet must pass isFound as well as CheckFound. The first wait accepts
    // CheckFound alone; the second is stricter, so a cabinet that isFound rejects cannot hold it
    // up.
    auto const anyShows = [net](bool needFound) {
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
            if (net->CheckFound(pcb) && (!needFound || net->isFound(pcb)) && net->getJoinAttractLiveCamera(pcb)) {
                return true;
            }
        }
        return false;
    };
    bool partnerSeen = false;
    // Polls 1 to 61 with a Yield after each but the last, which makes the 60 frames. On poll 61
    // the own flag is lowered and the page goes on without a partner.
    for (int poll = 1; poll <= SYNC_POLLS; ++poll) {
        if (anyShows(false)) {
            partnerSeen = true;
            break;
        }
        if (poll == SYNC_POLLS) {
            net->setJoinAttractLiveCamera(false);
            break;
        }
        Yield();
    }
    if (!partnerSeen) {
        return;
    }
    // The own flag is lowered on each pass, so partners in the same loop are not kept waiting by
    // it. If no flag is up at the first check, no frame is spent here.
    for (int frame = 0; frame < SYNC_WAIT_FRAMES && anyShows(true); ++frame) {
        net->setJoinAttractLiveCamera(false);
        Yield();
    }
}

// Refreshes the link state in d, leaves at once if a recruit was seen, and then applies the time
// limit. For a lone cabinet at 60 frames a second tenSeconds is 600: 600 calls return false and
// call 601 ends the page.
bool clSeqSeqLiveCameraDemoThread::DisplayStep(stDisplay& d) {
    clNet* const net = clNet::getInstance();
    int const found = FoundCount();
    bool const linked = found > 1;
    if (linked) {
        d.recruiting = d.recruiting || nsAttractPage::OtherCabinetRecruits();
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
            d.syncSeen = d.syncSeen || net->getJoinAttractSync(pcb);
        }
    }
    if (!linked) {
        if (net != nullptr) {
            net->setJoinAttractSync(false);
        }
        // Alone now: a partner that has gone never lowers the flag its last record shows.
        d.syncSeen = false;
    } else {
        int others = 0;
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
            others += pcb != net->getPcbId() && net->isFound(pcb) ? 1 : 0;
        }
        d.mostOthers = std::max(d.mostOthers, others);
        // If two others were seen and one is left, 1 < 2 clears syncSeen in each frame until the
        // second is back.
        if (others < d.mostOthers) {
            d.syncSeen = false;  // a cabinet dropped out: nobody waits for its flag
        }
        m_pimpl->leader = nsAttractPage::LowerLeader(m_pimpl->leader);
        // Keeps an index outside 0 to PCB_COUNT - 1 from reaching the per-cabinet reads.
        if (m_pimpl->leader >= 0 && m_pimpl->leader < clGame::PCB_COUNT) {
            nsAttractPage::CopyLeaderAttract(m_pimpl->leader);
            int const loops = net->getJoinAttractLoopCount(m_pimpl->leader);
            clApplication::getInstance()->m_attract_count = loops >= 4 ? 0 : loops;
        }
    }
    if (d.recruiting) {
        return true;
    }
    ++d.frames;
    if (d.frames > d.tenSeconds) {
        // Tells the partners that this cabinet's ten seconds are over; they test this flag in the
        // loop below.
        if (net != nullptr) {
            net->setJoinAttractSync(false);
        }
        // With no flag seen there is nothing to wait for. Otherwise the wait is capped: with
        // tenSeconds at 600 the page ends at frame 10501 at the latest.
        if (!d.syncSeen || d.frames - d.tenSeconds > SYNC_END_FRAMES) {
            return true;
        }
        bool anyUp = false;
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
            // No null check on net is needed: syncSeen is cleared in an unlinked frame, so this
            // point is reached only when linked, where net was already used above.
            anyUp = anyUp || (net->CheckFound(pcb) && net->getJoinAttractSync(pcb));
        }
        if (!anyUp) {
            return true;
        }
    }
    if (linked) {
        ++d.recruitCounter;
        if (nsAttractPage::OtherCabinetRecruits()) {
            ++d.recruitCounter;
            d.recruiting = true;
            if (d.recruitCounter > RECRUIT_CHECK_FRAMES) {
                return true;
            }
        }
    }
    return false;
}

void clSeqSeqLiveCameraDemoThread::Run(void*) {
    stPimpl& p = *m_pimpl;
    m_capture->Begin();
    EnableCoinErrors();
    SetBackgroundPlayerData(false);
    nsAttractPage::Fade(1.0f, 0.0f, 0.0f);
    SynchroniseStart();

    p.creditActive = true;
    nsAttractPage::Fade(0.0f, 1.0f, FADE_SECONDS);
    // Restarts the loop from frame 0, because the Yield calls during the synchronised start have
    // already moved the animation on.
    p.page.setAnime(ANM_LOOP, 0, 0, 1);
    clNet* const net = clNet::getInstance();
    if (net != nullptr) {
        net->setJoinAttractOrvexLogo(false);
    }
    stDisplay display;
    display.tenSeconds = DISPLAY_SECONDS * clAppSystem::CurrentFrameRate();
    while (!DisplayStep(display)) {
        Yield();
    }

    nsAttractPage::Fade(1.0f, 0.0f, FADE_SECONDS);
    // Yield keeps polling the capture while the picture is still visible, so End has to come after
    // the fade.
    nsAttractPage::WaitFade([this] { Yield(); });
    m_capture->End();
    SetBackgroundPlayerData(true);
    if (display.recruiting) {
        clApplication::getInstance()->SetNextSeqId(nsAttractPage::SEQ_ID_RECRUIT);
        return;
    }
    if (net != nullptr) {
        net->setJoinAttractStart(true);
    }
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqSeqLiveCameraDemoThread::Draw() {
    stPimpl& p = *m_pimpl;
    // The page animation is drawn over the picture.
    clFotaviCapture::DrawPicture();
    p.page.draw();
    p.badge.Draw();
    if (p.creditActive) {
        m_credit->Draw();
    }
    if (nsAttractPage::CameraStopped()) {
        m_notice->Draw();
    }
    nsAttractPage::DrawOverlay();
}

int SeqSeqLiveCameraDemoThread() {
    return RunFlowSequence<clSeqSeqLiveCameraDemoThread>("live camera");
}
