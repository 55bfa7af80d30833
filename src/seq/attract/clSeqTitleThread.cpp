/*
 * Shows the attract title page from its setup to the choice of the next sequence. The constructor
 * reads the timing from a sheet and prepares the picture and the serial digits; Run then lines up
 * with linked cabinets, fades in, holds the title, fades out and waits a last hold. Its waits go
 * through the class's own Yield, which updates the parts that Draw puts on screen. A recruit seen
 * at any of Run's checks is latched in the shared state, shortens the remaining phases and decides
 * the sequence id at the end. The destructor switches the background for the next title and
 * publishes it to the linked cabinets.
 */
#include "seq/attract/clSeqTitleThread.h"

#include "audio/SNDInterface.h"
#include "common/Rand.h"
#include "common/clCSVObject.h"
#include "common/clFader.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteEntry.h"
#include "common/clSpriteManager.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/attract/AttractPage.h"
#include "seq/attract/clLinkCountBadge.h"
#include "game/clAtractGame.h"
#include "system/SeqLaunch.h"
#include "seq/system/SeqSheet.h"
#include "seq/util/menu/common/clCreditConsole.h"
#include "seq/util/menu/common/clEmergency2d.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
#include "system/clConsole.h"
#include "system/clGraphics.h"
#include "system/FrameFigures.h"
#include "system/clLampPack.h"
#include "testmode/clTestMode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace {

constexpr std::array<int, 2> img_id = {clSeqTitleThread::LONDON_IMAGE, clSeqTitleThread::BACKGROUND_IMAGE};

constexpr char PARAM_SHEET[] = "data/csv/load_csv/seq_param.csv";
constexpr int SYNC_POLLS = 11;
constexpr int SYNC_WAIT_FRAMES = 30;
constexpr int DEBUG_CONSOLE = 0;
constexpr int DEBUG_COLUMN = 1;
constexpr int DEBUG_FIRST_ROW = 2;

using nsAttractPage::FoundCount;

bool Linked() {
    return FoundCount() > 1;
}

void LoadImage(int id) {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->load(id);
    }
}

// The other city for the next title; an out-of-range number is taken back into 0-1 instead.
int NextBackground(int const background) {
    // So 0 gives 1 and 1 gives 0, while -3 gives 0 and 5 gives 1.
    if (background < 0) return 0;
    if (background > 1) return 1;
    return 1 - background;
}

// Without a test mode instance the number comes from the environment lookup instead.
int CabinetSerial() {
    clTestMode const* const testMode = clTestMode::getInstance();
    return testMode != nullptr ? testMode->GetCabinetSerial() : clTestMode::CabinetSerialFromEnvironment(0);
}

}  // namespace

struct clSeqTitleThread::stPimpl {
    int m_holdFrames = 0;
    // Draw calls in a row without an agreed link group; Draw sets it back to 0 once the group
    // agrees.
    int m_netCount = 0;
    bool m_creditActive = false;
    clSpriteAnime m_titleAnime;
    clLinkCountBadge m_badge;
    // Run's state that the per-frame checks share.
    bool recruiting = false;  // another cabinet recruited at some time during Run
    int backgroundImage = BACKGROUND_IMAGE;
    std::array<clSpriteEntry, SERIAL_DIGITS> serial;
    int serialDigits = 0;
};

int clSeqTitleThread::BackgroundImage(int const background) {
    return img_id[background <= 0 ? 0u : 1u];
}

int clSeqTitleThread::LinkImage(int const found) {
    return clLinkCountBadge::Image(found);
}

// Credits 7, total coins 20 and cost 3 give {7, 20, 1, 3, 2}: 7 % 3 leaves 1 toward the next play
// and 7 / 3 pays for 2. The test on cost also prevents a division by zero.
std::array<int, 5> clSeqTitleThread::DebugValues(int const credits, int const totalCoins, int const cost) {
    // Free play costs nothing: no credit is pending and the count of plays is not a number.
    return {credits, totalCoins, cost > 0 ? credits % cost : 0, cost, cost > 0 ? credits / cost : 0};
}

void clSeqTitleThread::PrintDebugLines(int const credits, int const totalCoins, int const cost) {
    // The order must match DebugValues, because one index reads both arrays. The five lines land
    // on rows 2 to 6.
    static constexpr char const* FORMATS[] = {"Coin Num : %d", "Total Coin Num : %d", "Now Inserted Credit : %d",
                                              "Need Credit     : %d", "Play Can Count : %d"};
    std::array<int, 5> const values = DebugValues(credits, totalCoins, cost);
    for (std::size_t i = 0; i < values.size(); ++i) {
        clConsole::Print(DEBUG_CONSOLE, DEBUG_COLUMN, DEBUG_FIRST_ROW + static_cast<int>(i), FORMATS[i], values[i]);
    }
}

// m_pimpl has to exist before the body runs, since ReadParameters and InitTitleAnime store their
// results in it. Coin errors are switched off here and come back on in Run after the synchronised
// start.
clSeqTitleThread::clSeqTitleThread()
    : m_pimpl(std::make_unique<stPimpl>()),
      m_credit(std::make_unique<clCreditConsole>(0)),
      m_notice(std::make_unique<clEmergency2d>()),
      m_lamps(std::make_unique<clLampPack>()) {
    nsAttractPage::EnableCoinErrors(false);
    // Loads the badge pictures for one to four cabinets up front, because the number of linked
    // cabinets can change while the page is shown.
    for (int found = 1; found <= 4; ++found) {
        LoadImage(clLinkCountBadge::Image(found));
    }
    m_lamps->SetType(clLampPack::TYPE_ATTRACT_A);
    if (clGame* const game = clGame::getInstance()) {
        game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setPlay(false);
        net->setSingle(false);
        net->setBattleEntry(false);
        net->SetCheckNewConnect(true);
    }
    ReadParameters();
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinGhostPeople(false);
        net->setJoinGhostFaceBattle(0);
    }
    m_pimpl->m_badge.Load();
    InitTitleAnime();
    if (clApplication* const application = clApplication::getInstance()) {
        application->m_coin_changed_in_sync = false;
    }
}

clSeqTitleThread::~clSeqTitleThread() {
    m_pimpl->m_titleAnime.freeSprite();
    m_pimpl->m_badge.Free();
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->SavePowerTime();
    }
    if (clAtractGame* const attract = clAtractGame::getInstance()) {
        // Advances the shared background number, so a London title (0) is followed by San
        // Francisco (1) and the other way round. The linked cabinets get the new number, not the
        // one just shown.
        attract->m_state = NextBackground(attract->m_state);
        if (clNet* const net = clNet::getInstance()) {
            net->setJoinAttractBG(static_cast<char>(attract->m_state));
        }
    }
    m_lamps.reset();
    if (clApplication* const application = clApplication::getInstance()) {
        application->m_coin_inserted = false;
    }
    m_notice.reset();
    m_credit.reset();
    // Goes last because the sprite and badge frees above still work through it.
    m_pimpl.reset();
}

int clSeqTitleThread::getHoldFrames() const {
    return m_pimpl->m_holdFrames;
}

bool clSeqTitleThread::isRecruiting() const {
    return m_pimpl->recruiting;
}

int clSeqTitleThread::getLinkIndex() const {
    return m_pimpl->m_badge.getIndex();
}

int clSeqTitleThread::getBackgroundImage() const {
    return m_pimpl->backgroundImage;
}

// The row "Title" of the sheet's parameter section: the hold after the fade-out (frames) under
// "title fade wait" and the fade-in's seconds in the cell to its right.
void clSeqTitleThread::ReadParameters() {
    stSeqSheetCell const cell =
        FindSeqSheetCell(PARAM_SHEET, "<<param_data>>", "<<end_param_data>>", "Title", "title fade wait");
    // If the cell is not found, both times keep their defaults of 0: no hold and an immediate
    // fade-in.
    if (cell.sheet == nullptr || cell.column < 1) {
        return;
    }
    // Bad cells are pulled into range: a hold of -5 becomes 0 frames and a fade of 2.5 becomes 1
    // second.
    m_pimpl->m_holdFrames = std::max(0, cell.sheet->getCellInt(cell.column, cell.row));
    m_fadeTime = std::clamp(cell.sheet->getCellFloat(cell.column + 1, cell.row), 0.0f, 1.0f);
}

void clSeqTitleThread::InitTitleAnime() {
    stPimpl& p = *m_pimpl;
    LoadImage(LONDON_IMAGE);
    LoadImage(BACKGROUND_IMAGE);
    // Used when there is no attract game to ask; it selects the animation's own picture.
    int background = 1;
    if (clAtractGame* const attract = clAtractGame::getInstance()) {
        // Written back into the shared state, so the destructor later switches from the number
        // that was really shown.
        attract->m_state = std::clamp(attract->m_state, 0, 1);
        background = attract->m_state;
    }
    p.backgroundImage = BackgroundImage(background);
    p.m_titleAnime.setAnime(TITLE_ANIME, ANM_HOLD, TITLE_FRAME, 1, 1);
    // The animation refers to picture 360, and this swaps in the chosen one. For background 1 the
    // picture is replaced by itself.
    p.m_titleAnime.setImageReplace(BACKGROUND_IMAGE, p.backgroundImage);
    p.m_titleAnime.loadSprite();

    // The serial number, most significant digit first, without leading zeros.
    std::string const digits = std::to_string(std::max(0, CabinetSerial()));
    // A number with more than eight digits keeps its last eight: 123456789 is shown as 23456789. A
    // negative serial was already raised to 0 and shows a single 0.
    std::size_t const count = std::min(digits.size(), p.serial.size());
    std::string const shown = digits.substr(digits.size() - count);
    p.serialDigits = static_cast<int>(count);
    for (std::size_t i = 0; i < count; ++i) {
        clSpriteEntry& digit = p.serial[i];
        // Relies on the digit pictures being consecutive: '7' gives 255 + 7 = 262.
        digit.m_image = SERIAL_DIGIT_FIRST_IMAGE + (shown[i] - '0');
        LoadImage(digit.m_image);
        digit.setWholeImageUV();
        digit.m_scale_x = SERIAL_SCALE;
        digit.m_scale_y = SERIAL_SCALE;
        // Each digit moves 128 * 0.25 = 32 units to the right, so the first stands at 1080 and an
        // eighth at 1304.
        digit.m_x = SERIAL_X + static_cast<float>(i) * 128.0f * SERIAL_SCALE;
        digit.m_y = SERIAL_Y;
    }
}

// Does the upkeep of one frame before handing over the fiber. Loops in this class must wait
// through it, or the animation, badge and lamps stand still and the join state is not renewed.
void clSeqTitleThread::Yield() {
    stPimpl& p = *m_pimpl;
    p.m_titleAnime.update();
    m_pimpl->m_badge.Update();
    if (p.m_creditActive) {
        m_credit->Update();
    }
    if (nsAttractPage::CameraStopped()) {
        m_notice->Update();
    }
    clGame const* const game = clGame::getInstance();
    // Updated from the first frame without agreement, although Draw shows this notice only after a
    // delay.
    if (game != nullptr && !game->m_link_group_agreed) {
        m_notice->NetUpdate();
    }
    nsAttractPage::SetJoinState(JOIN_STATE);
    m_lamps->Update();
    clFiber::Yield();
}

// Starts together with the linked cabinets: waits (a few frames at most) for a cabinet that
// shows its title flag, then until none shows it.
void clSeqTitleThread::Synchronise() {
    clNet* const net = clNet::getInstance();
    if (net == nullptr || net->getFoundCount() <= 1) {
        return;
    }
    auto const anyTitleFlag = [net] {
        int count = 0;
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
            if (net->CheckFound(pcb) && net->getJoinAttractTitle(pcb)) {
                ++count;
            }
        }
        return count;
    };
    bool flagSeen = false;
    // Eleven polls with ten frames between them. The last poll lowers the own title flag and gives
    // up, and flagSeen then skips the second wait.
    for (int poll = 0; poll < SYNC_POLLS; ++poll) {
        if (anyTitleFlag() > 0) {
            flagSeen = true;
            break;
        }
        if (poll == SYNC_POLLS - 1) {
            net->setJoinAttractTitle(false);
            break;
        }
        Yield();
    }
    // Waits at most 30 frames for the flags to go down, lowering the own one on each pass so that
    // it does not hold up the others.
    for (int frame = 0; flagSeen && frame < SYNC_WAIT_FRAMES; ++frame) {
        if (anyTitleFlag() == 0) {
            break;
        }
        net->setJoinAttractTitle(false);
        Yield();
    }
}

// Adds 1 for a linked frame and 2 once a recruit has been seen. With a recruit from the first call
// the counter runs 2, 4, 6 and passes 100 on call 51. After 40 linked frames without one, it takes
// 31 more calls. An unlinked cabinet does not count and gets false, even if the recruit was
// latched earlier.
bool clSeqTitleThread::RecruitCount(int& counter) {
    if (!Linked()) {
        return false;
    }
    if (nsAttractPage::OtherCabinetRecruits()) {
        m_pimpl->recruiting = true;
    }
    ++counter;
    if (m_pimpl->recruiting) {
        ++counter;
    }
    return m_pimpl->recruiting && counter > RECRUIT_FRAMES;
}

void clSeqTitleThread::FollowLeader() {
    m_leader = nsAttractPage::LowerLeader(m_leader);
    nsAttractPage::CopyLeaderAttract(m_leader);
}

void clSeqTitleThread::Run(void*) {
    stPimpl& p = *m_pimpl;
    clFader* const fader = nsAttractPage::ScreenFader();
    // False only if the fader is partly closed in a colour other than black. That colour is then
    // kept for the fade-in, and the voice below is left out.
    bool const black = fader == nullptr || !(fader->getFade() < 1.0f && !fader->isBlack());
    if (fader != nullptr) {
        fader->setFade(1.0f, 0.0f, 0.0f, black);
    }
    Synchronise();

    p.m_creditActive = true;
    nsAttractPage::EnableCoinErrors(true);
    nsAttractPage::SetBackgroundPlayerData(false);
    clApplication* const application = clApplication::getInstance();
    // Cleared after the synchronised start, so a coin noted before this point does not carry into
    // the title.
    application->m_coin_inserted = false;
    if (clNet* const net = clNet::getInstance()) {
        // This is the flag that the live camera page polls for in its own synchronised start and
        // lowers again there.
        net->setJoinAttractLiveCamera(true);
    }
    if (fader != nullptr) {
        fader->setFade(0.0f, 1.0f, m_fadeTime, black);
    }
    int counter = 0;
    // Leaving the loop early does not skip the display loop below; the latched recruit limits that
    // one as well.
    while (!nsAttractPage::FadeDone()) {
        if (RecruitCount(counter)) {
            break;
        }
        Yield();
    }

    if (clNet* const net = clNet::getInstance()) {
        net->setJoinAttractOrvexLogo(true);
    }
    if (black) {
        int const voice = Rand::Get(0, 2) == 0 ? FIRST_VOICE : SECOND_VOICE;
        nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(voice));
    }

    clCoin const* const coin = clCoin::getInstance();
    // Taken after the fade-in, so credits added during the fade do not count as a change.
    m_lastCredit = coin != nullptr ? coin->getCoin(0) : 0;
    m_framesSinceCredit = 0;
    // At 60 frames a second this is 240: the display loop yields 240 times and breaks on check 241
    // if the credits do not change.
    int const displayFrames = 4 * clAppSystem::CurrentFrameRate();
    int recruitFrames = 0;
    // Counted by the frame loop, so that the log shows how long the picture really stood.
    std::uint64_t const shownFrom = nsFrameFigures::FramesRun();
    while (true) {
        if (Linked()) {
            if (nsAttractPage::OtherCabinetRecruits()) {
                p.recruiting = true;
            }
            FollowLeader();
        }
        int const credit = coin != nullptr ? coin->getCoin(0) : 0;
        // Any difference restarts the time, a spent credit as well as a new one. The increment
        // below then makes this frame number 1.
        if (credit != m_lastCredit) {
            m_framesSinceCredit = 0;
            m_lastCredit = credit;
        }
        ++m_framesSinceCredit;
        if (m_framesSinceCredit > displayFrames) {
            break;
        }
        // The increment runs only while recruiting is set, so this counts frames since the recruit
        // was seen and breaks on the 101st. Unlike RecruitCount it adds 1 a frame and goes on
        // counting if the link is lost.
        if (p.recruiting && ++recruitFrames > RECRUIT_FRAMES) {
            break;
        }
        Yield();
    }
    std::printf("[SEQ] title: shown %llu frames after its fade-in\n",
                static_cast<unsigned long long>(nsFrameFigures::FramesRun() - shownFrom));
    std::fflush(stdout);

    nsAttractPage::Fade(1.0f, 0.0f, FADE_OUT_SECONDS);
    // Starts again for the fade-out, but recruiting stays latched, so the count goes up by 2 from
    // the first linked frame.
    counter = 0;
    while (!nsAttractPage::FadeDone()) {
        if (RecruitCount(counter)) {
            break;
        }
        Yield();
    }
    int holdCount = 0;
    // The early exit matters only for a hold above 100 frames: a recruited, linked cabinet leaves
    // on pass 101.
    for (int i = 0; i < p.m_holdFrames; ++i) {
        if (p.recruiting && Linked() && ++holdCount > RECRUIT_FRAMES) {
            break;
        }
        Yield();
    }
    nsAttractPage::SetBackgroundPlayerData(true);
    // The latch decides here, so a recruit that has stopped in the meantime still leads to the
    // recruit sequence.
    application->SetNextSeqId(p.recruiting ? nsAttractPage::SEQ_ID_RECRUIT : SEQ_ID_NONE);
}

void clSeqTitleThread::DrawSerial() {
    clGraphics* const graphics = clGraphics::getInstance();
    clSpriteManager* const layer = graphics != nullptr ? graphics->getSpriteManager() : nullptr;
    if (layer == nullptr) {
        return;
    }
    for (int i = 0; i < m_pimpl->serialDigits; ++i) {
        layer->entry(m_pimpl->serial[static_cast<std::size_t>(i)]);
    }
}

void clSeqTitleThread::Draw() {
    stPimpl& p = *m_pimpl;
    p.m_titleAnime.draw();
    p.m_badge.Draw();
    DrawSerial();
    m_credit->Draw();
    clGame const* const game = clGame::getInstance();
    if (game != nullptr && !game->m_link_group_agreed) {
        // The network notice appears on the 101st draw in a row without agreement, which keeps
        // short interruptions off the screen.
        if (++p.m_netCount > NET_NOTICE_FRAMES) {
            m_notice->NetDraw();
        }
    } else {
        p.m_netCount = 0;
    }
    if (clCoin const* const coin = clCoin::getInstance()) {
        PrintDebugLines(coin->getCoin(0), coin->getTotalCoin(0), coin->getCost(clCoin::COST_PLAY));
    }
    if (nsAttractPage::CameraStopped()) {
        m_notice->Draw();
    }
    nsAttractPage::DrawOverlay();
}

int SeqTitle() {
    return RunFlowSequence<clSeqTitleThread>("title");
}
