/*
 * Shows the page that stands while another cabinet recruits challengers, and goes to the title
 * when the recruitment ends. Run keeps the page covered for some frames, picks the background,
 * plays the intro and then loops the animation until RecruitmentOver returns true. Its waits use
 * the class's own Yield, which updates the notice, credit display and animation for Draw. The
 * background number is read from this cabinet's own network record, and the destructor writes a
 * new random one there for a later run.
 */
#include "seq/attract/clSeqWaitingChallengers.h"

#include "audio/SNDInterface.h"
#include "common/Rand.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/attract/AttractPage.h"
#include "game/clAtractGame.h"
#include "system/SeqLaunch.h"
#include "seq/util/menu/cl2DAnimeBase.h"
#include "seq/util/menu/common/clCreditConsole.h"
#include "seq/util/menu/common/clEmergency2d.h"
#include "system/clApplication.h"
#include "system/clCameraDeviceManager.h"
#include "system/clCoinErrorProc.h"
#include "testmode/clTestMode.h"

#include <array>

namespace {

constexpr std::array<int, 4> BACKGROUNDS = {324, 676, 751, 323};
// Join states in which a recruiting cabinet is still entering its battle.
constexpr std::array<int, 9> ENTRY_JOIN_STATES = {0, 9, 10, 11, 13, 14, 15, 24, 25};

void EnableCoinErrors(bool on) {
    if (clCoinErrorProc* const coinErrors = clCoinErrorProc::getInstance()) {
        coinErrors->m_enable = on;
    }
}

void SetBackgroundPlayerData(bool on) {
    if (clGame* const game = clGame::getInstance()) {
        game->m_background_merge = on;
    }
}

nsAudio::emOneshotType Voice(int id) {
    return static_cast<nsAudio::emOneshotType>(id);
}

// Tells whether the cabinet's join state is one of the listed entry states; RecruitmentOver
// combines this with a failed CheckFound.
bool InEntryJoinState(clNet const& net, int pcb) {
    for (int const state : ENTRY_JOIN_STATES) {
        if (net.isJoinState(pcb, state)) {
            return true;
        }
    }
    return false;
}

}  // namespace

struct clSeqWaitingChallengers::stPimpl {
    clCreditConsole credit{0};
    clSpriteAnime page;
    int leader = 4;  // lowest idle linked cabinet seen; only decreases
    int background = 0;
    bool secondVoice = false;
};

// A choice of 2 gives 751. Anything outside 0 to 3, such as 4 or -1, falls back to the first
// picture, 324, so a number from the network cannot index past the array.
int clSeqWaitingChallengers::BackgroundImage(int choice) {
    return BACKGROUNDS[static_cast<std::size_t>(choice < 0 || choice > 3 ? 0 : choice)];
}

clSeqWaitingChallengers::clSeqWaitingChallengers()
    : m_notice(std::make_unique<clEmergency2d>()), m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    // Hidden until Run has chosen the background and starts the intro.
    p.page.setAnime(ANIME, ANM_HIDE, 0, 0, 1);
    if (clSpriteAnime* const digits = p.credit.getCredit()->getAnime()) {
        digits->setPosition(CREDIT_X, CREDIT_Y);
    }
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        // Loads all four pictures, because the choice is not read until Run.
        for (int const id : BACKGROUNDS) {
            images->load(id);
        }
    }
    p.page.loadSprite();
    EnableCoinErrors(false);
    p.leader = 4;
}

clSeqWaitingChallengers::~clSeqWaitingChallengers() {
    if (clNet* const net = clNet::getInstance()) {
        net->setWaitingChallengers(static_cast<char>(Rand::Get(0, 4)));
    }
    m_pimpl->page.freeSprite();
    nsAttractPage::FreeImageGroup(nsImage::SCENE_ENTRY);
    if (clAtractGame* const attract = clAtractGame::getInstance()) {
        attract->m_skip_movies = true;
    }
    // Undoes the constructor's switch-off, however far Run got.
    EnableCoinErrors(true);
    m_pimpl.reset();
    m_notice.reset();
}

int clSeqWaitingChallengers::getFrame() const {
    return m_pimpl->page.getFrame();
}

bool clSeqWaitingChallengers::isSecondVoicePlayed() const {
    return m_pimpl->secondVoice;
}

int clSeqWaitingChallengers::getBackground() const {
    return m_pimpl->background;
}

// With the camera setting on, the notice follows the camera's error; with it off, the manual
// setting: off shows the notice.
bool clSeqWaitingChallengers::NoticeShown() const {
    // Without test mode there are no settings to judge by, so no notice is shown. With the camera
    // setting on, a missing camera manager counts as an error.
    clTestMode const* const testMode = clTestMode::getInstance();
    if (testMode == nullptr) {
        return false;
    }
    if (testMode->m_camera_flag) {
        clCameraDeviceManager const* const camera = clCameraDeviceManager::getInstance();
        return camera == nullptr || camera->IsError();
    }
    return !testMode->m_camera_manual_flag;
}

void clSeqWaitingChallengers::Yield() {
    if (NoticeShown()) {
        m_notice->Update();
    }
    m_pimpl->credit.Update();
    m_pimpl->page.update();
    clFiber::Yield();
}

// Checks in a fixed order: no network, no recruiter left, a recruiter that dropped off, and only
// then the leader's attract state is copied. The own cabinet is skipped in both loops, so its own
// battle-entry flag cannot keep the page open.
bool clSeqWaitingChallengers::RecruitmentOver() {
    clNet const* const net = clNet::getInstance();
    if (net == nullptr) {
        return true;
    }
    int const own = net->getPcbId();
    int recruiters = 0;
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if (pcb != own && net->isBattleEntry(pcb) && net->CheckFound(pcb) && net->isFound(pcb)) {
            ++recruiters;
        }
    }
    if (recruiters == 0) {
        return true;
    }
    // A recruiter that is still entering its battle but no longer passes the new-connection check
    // has dropped off: its battle will not take this cabinet.
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        // One lost recruiter is enough, even if another remains. With cabinets 1 and 2 recruiting,
        // cabinet 2 in state 9 and failing CheckFound, the count above is 1 but the page still
        // ends.
        if (pcb != own && net->isBattleEntry(pcb) && InEntryJoinState(*net, pcb) && !net->CheckFound(pcb)) {
            return true;
        }
    }
    if (net->getFoundCount() > 1) {
        m_pimpl->leader = nsAttractPage::LowerLeader(m_pimpl->leader);
        nsAttractPage::CopyLeaderAttract(m_pimpl->leader);
    }
    return false;
}

void clSeqWaitingChallengers::Run(void*) {
    stPimpl& p = *m_pimpl;
    nsAttractPage::Fade(1.0f, 0.0f, 0.0f);
    for (int frame = 0; frame < COVER_FRAMES; ++frame) {
        Yield();
    }
    clNet const* const net = clNet::getInstance();
    int const choice = net != nullptr ? net->getWaitingChallengers(net->getPcbId()) : 0;
    p.background = BackgroundImage(choice);
    // Must come before the animation is made visible below, or the intro would start with its
    // built-in picture.
    p.page.setImageReplace(BACKGROUND_IMAGE, p.background);
    EnableCoinErrors(true);
    SetBackgroundPlayerData(false);
    Yield();

    // Opens the screen at once: both ends of the fade are 1 and it takes no time.
    nsAttractPage::Fade(1.0f, 1.0f, 0.0f);
    p.page.setAnime(ANM_HOLD, 0, INTRO_FRAMES, 1);
    nsAudio::SNDOneshotPlay(Voice(FIRST_VOICE));
    // RecruitmentOver is not asked here, so the intro plays to its end even if the recruitment
    // stops meanwhile.
    while (!p.page.isBound()) {
        Yield();
    }
    p.page.setAnime(ANM_LOOP, LOOP_FIRST, LOOP_FRAMES, 1);
    for (;;) {
        // The flag lets the second voice start once, after the first has finished. If the first
        // ended during the intro, the second starts on the first pass.
        if (!p.secondVoice && !nsAudio::SNDOneshotIsPlaying(Voice(FIRST_VOICE))) {
            nsAudio::SNDOneshotPlay(Voice(SECOND_VOICE));
            p.secondVoice = true;
        }
        if (RecruitmentOver()) {
            break;
        }
        Yield();
    }

    // Both are stopped, since the recruitment can end during either voice.
    nsAudio::SNDOneshotStop(Voice(FIRST_VOICE));
    nsAudio::SNDOneshotStop(Voice(SECOND_VOICE));
    p.page.setAnime(ANM_HOLD, CLOSING_FIRST, CLOSING_FRAMES, 1);
    Yield();
    nsAttractPage::Fade(1.0f, 0.0f, FADE_SECONDS);
    SetBackgroundPlayerData(true);
    // Yield keeps the closing animation moving until the screen is dark; the title is requested
    // after that.
    nsAttractPage::WaitFade([this] { Yield(); });
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_TITLE);
}

void clSeqWaitingChallengers::Draw() {
    m_pimpl->page.draw();
    m_pimpl->credit.Draw();
    if (NoticeShown()) {
        m_notice->Draw();
    }
    nsAttractPage::DrawOverlay();
}

int SeqWaitingChallengers() {
    return RunFlowSequence<clSeqWaitingChallengers>("waiting challengers");
}
