/*
 * Takes the cabinets of a LAN battle from entry to a common start: they agree on participants,
 * course, sound and opponents, swap photos and load the cars while the rule pages and the title
 * play. Run is a sequence of barriers whose waits go through Yield, which moves the display one
 * step and publishes m_scene as the join state. That state climbs from 14 to 17, and the partners
 * test it, so the order of the steps matters. Draw prepares the photos when Run requests them. A
 * partner that stays away too long raises the link error.
 */
#include "seq/clSeqGameRuleBattleThread.h"

#include "audio/SNDInterface.h"
#include "common/Rand.h"
#include "common/SeqCache.h"
#include "common/clFader.h"
#include "common/clFileCacheManager.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "effects/CarSeqCache.h"
#include "game/GhostBattleAgreement.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "network/clNet.h"
#include "seq/attract/AttractPage.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/BattleCourseVote.h"
#include "seq/util/clBattlePhotoExchange.h"
#include "seq/util/clBattlePhotoTable.h"
#include "seq/util/menu/common/clCommonBG.h"
#include "seq/util/menu/rule/clGameRule1_2D.h"
#include "seq/util/menu/rule/clGameRule2_2D.h"
#include "seq/util/menu/rule/clGameRule3_2D.h"
#include "seq/util/menu/rule/stGameRulePageSteps.h"
#include "seq/wait_rival_car/cl2DMenuForCarDisp.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clLampPack.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int PCB_COUNT = clGame::PCB_COUNT;
constexpr int JOIN_ENTERED = 14;  // published by the play cycle before this screen
constexpr int JOIN_FIXED = 15;
constexpr int JOIN_CLOSED = 16;
constexpr int JOIN_LOADED = 17;

clFader* Fader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

void SetFade(float from, float to, float seconds) {
    if (clFader* const fader = Fader()) {
        fader->setFade(from, to, seconds, true);
    }
}

// Without a fader the fade counts as reached, so the title steps that wait for it still advance.
bool FadeReached() {
    clFader const* const fader = Fader();
    return fader == nullptr || fader->getFade() == fader->getTarget();
}

bool Bit(unsigned mask, int pcb) {
    return (mask >> pcb & 1u) != 0;
}

}  // namespace

// State shared by the agreement, the display steps and Draw. Only one of m_rule2 and m_rule3 is
// built, and m_step and m_timer belong to whichever phase is running and start afresh with the
// next.
struct clSeqGameRuleBattleThread::stPimpl {
    std::unique_ptr<nsSeqWaitRivalCar::cl2DMenuForCarDisp> m_car_display;
    std::unique_ptr<clCommonBG> m_background;
    std::unique_ptr<clSpriteAnime> m_title;
    std::unique_ptr<clGameRule1_2D> m_rule1;
    std::unique_ptr<clGameRule2_2D> m_rule2;  // players without a PIN
    std::unique_ptr<clGameRule3_2D> m_rule3;  // PIN players
    std::unique_ptr<clLampPack> m_lamp;
    int m_phase = 1;             // 0 title, 1-3 rule page
    int m_timer = PAGE_FRAMES;   // frames left on a rule page
    int m_step = 0;
    int m_seed = 0;              // this cabinet's ghost seed, 0-32766
    bool m_hold_title = true;    // the title loops until every participant is at 17
    bool m_phase_done = false;
    bool m_display_done = false;
    bool m_photo_request = false;  // set on the fiber; Draw prepares the photos to send
    bool m_photo_ready = false;    // photos were prepared; the received ones are kept at the end
    bool m_error_raised = false;
    uint8_t m_mask = 0;          // the participants
    int m_lead = -1;             // the lowest participant
    int m_face_point = 0;        // the lead cabinet's default-face point
    int m_photo_frames = 0;
    std::unique_ptr<clBattlePhotoExchange> m_exchange;

    // Null in the title phase and for a page that was not built, so callers have to test it.
    clGameRulePage2D* Page() const {
        switch (m_phase) {
            case 1: return m_rule1.get();
            case 2: return m_rule2.get();
            case 3: return m_rule3.get();
            default: return nullptr;
        }
    }
};

// The table is static and outlives the screen object, which is why each constructor clears its
// flags before a new exchange.
clBattlePhotoTable& clSeqGameRuleBattleThread::PhotoTable() {
    static clBattlePhotoTable table;
    return table;
}

clSeqGameRuleBattleThread::clSeqGameRuleBattleThread() : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    clGame const* const game = clGame::getInstance();
    p.m_car_display = std::make_unique<nsSeqWaitRivalCar::cl2DMenuForCarDisp>(
        nsSeqWaitRivalCar::cl2DMenuForCarDisp::ReadParam(nsSeqWaitRivalCar::stWaitRivalCarParam{}));
    p.m_background = std::make_unique<clCommonBG>();
    p.m_title = std::make_unique<clSpriteAnime>();
    p.m_title->setAnime(TITLE_ANIME, ANM_HIDE, 0, 0, 1);
    p.m_title->loadSprite();
    p.m_rule1 = std::make_unique<clGameRule1_2D>();
    // The own vote until the cabinets have agreed on the course.
    if (game != nullptr) {
        p.m_rule1->ShowCourse(game->m_course);
    }
    if (game != nullptr && game->m_use_pin) {
        p.m_rule3 = std::make_unique<clGameRule3_2D>();
    } else {
        p.m_rule2 = std::make_unique<clGameRule2_2D>();
    }
    p.m_lamp = std::make_unique<clLampPack>();
    p.m_lamp->SetType(clLampPack::TYPE_GAME_MENU);
    p.m_seed = Rand::Get(0, 32767);

    clGhost* const ghost = clGhost::getInstance();
    clNet* const net = clNet::getInstance();
    if (ghost != nullptr) {
        ghost->ExtractClear(-1);
    }
    // The cabinet publishes an empty opponent list, turn 0 and a reset photo record before the
    // barriers begin. Otherwise partners could take what the link still carries from an earlier
    // battle as this battle's data.
    if (net != nullptr) {
        net->setJoinGhostRandomSeed(p.m_seed);
        if (ghost != nullptr) {
            net->setFacePoint(ghost->GetDefaultFacePoint());
            nsGhostBattle::tList const empty = nsGhostBattle::ListImage(*ghost);
            net->setExtract(empty.data(), 0, nsGhostBattle::LIST_BYTES);
        }
        net->setNextExtract(0);
        net->setFaceData(clBattlePhotoExchange::ResetRecord());
    }
    PhotoTable().ClearFlags();
}

clSeqGameRuleBattleThread::~clSeqGameRuleBattleThread() {
    stPimpl& p = *m_pimpl;
    if (p.m_title) {
        p.m_title->freeSprite();
    }
    SetFade(0.0f, 1.0f, 0.0f);
    p.m_lamp.reset();
    clGame const* const game = clGame::getInstance();
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    if (p.m_photo_ready && game != nullptr && game->m_mode == enGameMode_Battle && images != nullptr) {
        PhotoTable().Keep(*images);
    }
    nsAttractPage::FreeImageGroup(RULE_IMAGE_GROUP);
    p.m_rule3.reset();
    p.m_rule2.reset();
    p.m_rule1.reset();
    p.m_title.reset();
    p.m_background.reset();
    p.m_car_display.reset();
    m_pimpl.reset();
}

int clSeqGameRuleBattleThread::GetPhase() const {
    return m_pimpl->m_phase;
}

int clSeqGameRuleBattleThread::GetLead() const {
    return m_pimpl->m_lead;
}

int clSeqGameRuleBattleThread::GetPhotoFrames() const {
    return m_pimpl->m_photo_frames;
}

bool clSeqGameRuleBattleThread::IsDisplayDone() const {
    return m_pimpl->m_display_done;
}

// ---- the display -------------------------------------------------------------------------------

void clSeqGameRuleBattleThread::StepPage() {
    stPimpl& p = *m_pimpl;
    clGameRulePage2D* const page = p.Page();
    if (page == nullptr) {
        p.m_phase_done = true;  // a page that could not be built: nothing to show
        return;
    }
    // The step helper lives for this one call; step and timer are copied in and written back, so
    // StepDisplay can reset them when the phase changes.
    stGameRulePageSteps steps{p.m_step, p.m_timer};
    int const voice = p.m_phase == 1 ? VOICE_PAGE1 : (p.m_phase == 2 ? VOICE_PAGE2 : VOICE_PAGE3);
    if (steps.Step(*page, *p.m_lamp, voice, p.m_phase != 1)) {
        p.m_phase_done = true;
    }
    p.m_step = steps.step;
    p.m_timer = steps.timer;
}

// Steps 0 and 1 fade in, 2 plays the opening 60 frames, 3 loops the next 60, 4 plays the last 40
// and 5 fades out. The loop in 3 is the meeting point: FinalBarriers waits for it and ends it by
// clearing m_hold_title. One call makes at most one step, and bound is read before the update at
// the end, so a segment just set is first judged on the following call.
void clSeqGameRuleBattleThread::StepTitle() {
    stPimpl& p = *m_pimpl;
    clSpriteAnime& title = *p.m_title;
    // A title that could not be loaded counts as played, so that the agreement never waits on it.
    bool const bound = !static_cast<bool>(title) || title.isBound();
    switch (p.m_step) {
        case 0:
            SetFade(0.0f, 1.0f, 1.0f);
            p.m_step = 1;
            break;
        case 1:
            if (FadeReached()) {
                nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(VOICE_TITLE));
                title.setAnime(ANM_HOLD, 0, 60, 1);
                p.m_step = 2;
            }
            break;
        case 2:
            if (bound) {
                title.setAnime(ANM_LOOP, 60, 60, 1);
                p.m_step = 3;
            }
            break;
        case 3:
            if (!p.m_hold_title) {
                title.setAnime(ANM_HOLD, 120, 40, 1);
                p.m_step = 4;
            }
            break;
        case 4:
            if (bound) {
                SetFade(1.0f, 0.0f, 1.0f);
                p.m_step = 5;
            }
            break;
        case 5:
            if (FadeReached()) {
                p.m_phase_done = true;
                p.m_display_done = true;
            }
            break;
        default:
            break;
    }
    p.m_background->Update();
    p.m_car_display->Update(clAppSystem::CurrentFramePer());
    title.update();
}

// A PIN player goes through phases 1, 3 and 0, another player through 1, 2 and 0. Once the title
// has finished, the early return leaves m_phase_done set as well, which FinalBarriers needs
// because it waits for both flags.
void clSeqGameRuleBattleThread::StepDisplay() {
    stPimpl& p = *m_pimpl;
    if (p.m_display_done) {
        return;
    }
    if (p.m_phase_done) {
        p.m_timer = PAGE_FRAMES;
        p.m_step = 0;
        p.m_phase_done = false;
        bool const pin = clGame::getInstance() != nullptr && clGame::getInstance()->m_use_pin;
        p.m_phase = p.m_phase == 1 ? (pin ? 3 : 2) : (p.m_phase == 0 ? 1 : 0);
    }
    if (p.m_phase == 0) {
        StepTitle();
    } else {
        StepPage();
    }
}

// A change of m_scene reaches the link with the next call, so Run sets a new state and then
// yields. A wait that called the fiber's own Yield would freeze the display and stop publishing
// the state.
void clSeqGameRuleBattleThread::Yield() {
    StepDisplay();
    clGame const* const game = clGame::getInstance();
    clNet* const net = clNet::getInstance();
    if (game != nullptr && net != nullptr) {
        net->setJoinState(game->m_scene);
    }
    clFiber::Yield();
}

void clSeqGameRuleBattleThread::YieldFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        Yield();
    }
}

// ---- the agreement -----------------------------------------------------------------------------

void clSeqGameRuleBattleThread::RaiseNetworkError() {
    if (!m_pimpl->m_error_raised) {
        std::printf("[SEQ] %s: a battle partner did not arrive in time\n", NAME);
        std::fflush(stdout);
    }
    // The message is printed once, but the link error is set on every call. The loop that called
    // goes on yielding; it is not left from here.
    m_pimpl->m_error_raised = true;
    if (clApplication* const application = clApplication::getInstance()) {
        application->m_force_link_error = true;
    }
}

void clSeqGameRuleBattleThread::CountPass(int& passes, int limit) {
    if (++passes > limit) {
        RaiseNetworkError();
    }
}

void clSeqGameRuleBattleThread::CountPartnerPass(clPacedFrameCount& wait, int limit) {
    if (wait.Count(clAppSystem::CurrentFrameRate()) > limit) {
        RaiseNetworkError();
    }
}

clPacedFrameCount clSeqGameRuleBattleThread::PartnerWait() {
    return clApplication::getInstance()->PartnerWaitCount();
}

// The own cabinet's join state is its own; the link's copies hold the partners'.
int clSeqGameRuleBattleThread::OwnJoinState(int pcb) const {
    clGame const* const game = clGame::getInstance();
    clNet const* const net = clNet::getInstance();
    if (game != nullptr && pcb == game->m_own_pcb) {
        return game->m_scene;
    }
    return net != nullptr ? net->getJoinState(pcb) : 0;
}

// Returns the mask of the cabinets that are found and entered, once every one of them is at 14 or
// 15. State 15 counts because a partner may have passed this barrier already. With cabinets 0 and
// 2 entered and ready the mask is 1 | 4 = 5 and m_lead is 0. The count is taken anew on each pass,
// so a cabinet that is no longer found or has withdrawn its entry stops holding the others.
uint8_t clSeqGameRuleBattleThread::EntrantBarrier() {
    clGame const& game = *clGame::getInstance();
    clNet const& net = *clNet::getInstance();
    clPacedFrameCount wait = PartnerWait();
    for (;;) {
        int counted = 0;
        int ready = 0;
        uint8_t mask = 0;
        int lead = -1;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            bool const found = pcb == game.m_own_pcb || net.CheckFound(pcb);
            if (!found || !net.isBattleEntry(pcb)) {
                continue;
            }
            ++counted;
            if (lead < 0) {
                lead = pcb;
            }
            int const state = OwnJoinState(pcb);
            if (state == JOIN_ENTERED || state == JOIN_FIXED) {
                ++ready;
                mask = static_cast<uint8_t>(mask | 1u << pcb);
            }
        }
        if (ready == counted) {
            m_pimpl->m_lead = lead;
            return mask;
        }
        Yield();
        // A cabinet that entered and then hangs would hold every other here for good.
        CountPartnerPass(wait, ENTRANT_SECONDS * clAppSystem::CurrentFrameRate());
    }
}

// Waits until the battle members are at 15 or 16; 16 counts because a partner can leave this
// barrier first. Seed, face point and masks are published on every pass, since the steps that
// follow in the partners work from the link's copies.
void clSeqGameRuleBattleThread::MemberBarrier() {
    stPimpl& p = *m_pimpl;
    clGame const& game = *clGame::getInstance();
    clNet& net = *clNet::getInstance();
    clGhost const* const ghost = clGhost::getInstance();
    clPacedFrameCount wait = PartnerWait();
    for (;;) {
        net.setJoinGhostRandomSeed(p.m_seed);
        if (ghost != nullptr) {
            net.setFacePoint(ghost->GetDefaultFacePoint());
        }
        net.setBattlePcbBit(game.m_battle_bits);
        net.setBattlePcbBitOld(game.m_battle_bits);
        int members = 0;
        int arrived = 0;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            if (!game.IsBattleMember(pcb)) {
                continue;
            }
            ++members;
            int const state = OwnJoinState(pcb);
            arrived += state == JOIN_FIXED || state == JOIN_CLOSED ? 1 : 0;
        }
        if (arrived == members) {
            return;
        }
        Yield();
        CountPartnerPass(wait, MEMBER_SECONDS * clAppSystem::CurrentFrameRate());
    }
}

// Joins the masks of those cabinets that count this one as a partner. For cabinet 1, published
// masks of 3, 3, 6 and 8 give 3 | 3 | 6 = 7; the 8 lacks bit 1 and is left out. If no mask names
// this cabinet the result is 0.
void clSeqGameRuleBattleThread::AgreeMask() {
    clGame& game = *clGame::getInstance();
    clNet& net = *clNet::getInstance();
    int const own = game.m_own_pcb;
    unsigned mask = 0;
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        unsigned const published = static_cast<unsigned>(net.getBattlePcbBit(pcb));
        if (own >= 0 && own < PCB_COUNT && Bit(published, own)) {
            mask |= published;
        }
    }
    game.m_battle_bits = static_cast<uint8_t>(mask & 0x0fu);
    // The play cycle's continue wait after this battle reads the old mask: without it a partner
    // still deciding would be left behind.
    game.m_battle_bits_old = game.m_battle_bits;
    m_pimpl->m_mask = game.m_battle_bits;
    net.setBattlePcbBit(game.m_battle_bits);
    net.setBattlePcbBitOld(game.m_battle_bits);
}

void clSeqGameRuleBattleThread::TakePartnerEntries() {
    clGame& game = *clGame::getInstance();
    clNet const& net = *clNet::getInstance();
    clGhost const* const ghost = clGhost::getInstance();
    for (int k = 0; k < clGhost::SLOTS; ++k) {
        stGamePlayer* const entry = &game.m_entry[static_cast<std::size_t>(k + PCB_COUNT)];
        if (ghost != nullptr) {
            // The header starts with the entry's present car, transmission and parts. Car and
            // parts are written back only when the slot delivers a header; otherwise the entry
            // keeps them and only its player kind changes.
            stGameHeader head;
            head.m_car_id = entry->m_car_id;
            head.m_transmission = entry->m_transmission;
            head.m_parts = entry->m_parts;
            if (ghost->GetExtractGameHeader(k, &head)) {
                clGame::SetStGamePlayerCarId(entry, head.m_car_id);
                clGame::SetStGamePlayerParts(entry, head.m_parts);
            }
        }
        clGame::SetStGamePlayer(entry, enGamePlayer_Ghost);
    }
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        // The own entry is left alone, as it holds this player's choice and not a copy from the
        // link.
        if (pcb == game.m_own_pcb || !game.IsBattleMember(pcb)) {
            continue;
        }
        stGamePlayer* const entry = &game.m_entry[static_cast<std::size_t>(pcb)];
        clGame::SetStGamePlayer(entry, pcb + enGamePlayer_Pcb0);
        clGame::SetStGamePlayerCarId(entry, net.getJoinCarId(pcb));
        stCarParts parts;
        parts.m_color = static_cast<enCarPartsBodyColorId>(net.getJoinBodyColorId(pcb));
        parts.m_vinyl = static_cast<enCarPartsVinylId>(net.getJoinVinylId(pcb));
        parts.m_aero = static_cast<enCarPartsAeroId>(net.getJoinAeroId(pcb));
        parts.m_fin = static_cast<enCarPartsFinId>(net.getJoinFinId(pcb));
        parts.m_wing = static_cast<enCarPartsWingId>(net.getJoinWingId(pcb));
        parts.m_bonnet = static_cast<enCarPartsBonnetId>(net.getJoinBonnetId(pcb));
        parts.m_wheel = static_cast<enCarPartsWheelId>(net.getJoinWheelId(pcb));
        clGame::SetStGamePlayerParts(entry, parts);
        clGame::SetStGamePlayerTransmission(entry, 1);
        // Zeroed so that a call that writes nothing leaves an empty string.
        char pin[12] = {};
        net.getJoinPinCode(pcb, pin);
        clGame::SetStGamePlayerPinCode(entry, pin);
        clGhostId dummy;
        net.getDummyGhostId(pcb, &dummy);
        clGame::SetDummyGhostId(entry, dummy);
    }
}

// Collects the votes in cabinet order, the own one from the game and the others from the link, and
// replaces m_course with the result. Stage and car registration read m_course, so this has to run
// before them. Courses count from 1 and the sounds from 0, so course 3 reads sound 2; a course
// outside 1 to 4 publishes no sound.
void clSeqGameRuleBattleThread::VoteCourseAndSound() {
    clGame& game = *clGame::getInstance();
    clNet& net = *clNet::getInstance();
    std::vector<int> votes;
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (game.IsBattleMember(pcb)) {
            votes.push_back(pcb == game.m_own_pcb ? game.m_course : net.getCourse(pcb));
        }
    }
    game.m_course = nsBattleRule::VoteCourse(votes, game.m_course);
    m_pimpl->m_rule1->ShowCourse(game.m_course);
    if (game.m_course >= 1 && game.m_course <= 4) {
        net.setRaceSound(static_cast<char>(game.GetRaceSound(game.m_course - 1)));
    }
}

// Files of entries first..last whose player kind is set, one car a frame.
void clSeqGameRuleBattleThread::RegisterCars(int first, int last) {
    // Both ends of the range are included, and the yield after each car keeps the display and the
    // join state going during a long registration.
    clGame const& game = *clGame::getInstance();
    for (int index = first; index <= last; ++index) {
        stGamePlayer const* const entry = &game.m_entry[static_cast<std::size_t>(index)];
        if (clGame::GetStGamePlayer(entry) == enGamePlayer_None) {
            continue;
        }
        clCarConstructParam param;
        param.SetCarId(clGame::GetStGamePlayerCarId(entry));
        param.SetParts(*clGame::GetStGamePlayerParts(entry));
        param.SetScreenEnv(true);
        param.SetStageId(game.m_course);
        param.SetNitro(game.CheckUsePin(index));
        nsSeqCache::EntryCarCache(param, false, -1);
        Yield();
    }
}

// The own list is published again on every pass and before the test, so this cabinet has offered
// it for at least one frame before it can leave. Leaving sooner could strand a partner that still
// waits for the list.
void clSeqGameRuleBattleThread::BlockBarrier() {
    clGame const& game = *clGame::getInstance();
    clNet& net = *clNet::getInstance();
    clGhost const& ghost = *clGhost::getInstance();
    clPacedFrameCount wait = PartnerWait();
    for (;;) {
        nsGhostBattle::PublishList(net, ghost);
        Yield();
        if (nsGhostBattle::AllPublished(net, game)) {
            return;
        }
        CountPartnerPass(wait, BLOCK_SECONDS * clAppSystem::CurrentFrameRate());
    }
}

// Compares each partner's published mask with the agreed one. Cabinets outside the own mask are
// skipped first, so for the rest any difference counts: with 7 agreed, a partner publishing 3
// raises the error, as does one that is no longer found.
void clSeqGameRuleBattleThread::CheckMembership() {
    clGame& game = *clGame::getInstance();
    clNet const& net = *clNet::getInstance();
    unsigned const own = game.m_battle_bits;
    bool error = false;
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (pcb == game.m_own_pcb || !Bit(own, pcb)) {
            continue;
        }
        unsigned const published = static_cast<unsigned>(net.getBattlePcbBit(pcb));
        if (!net.CheckFound(pcb) || ((published != own) && (Bit(published, pcb) || Bit(own, pcb)))) {
            error = true;
        }
    }
    if (error) {
        RaiseNetworkError();
    }
}

// Needs the photo table that Draw prepares, so Run sets m_photo_request and yields ten times
// first. Four frames of publishing come before the first Pass; after that each unfinished pass is
// counted against the limit.
void clSeqGameRuleBattleThread::ExchangePhotos() {
    stPimpl& p = *m_pimpl;
    clGame const& game = *clGame::getInstance();
    p.m_exchange = std::make_unique<clBattlePhotoExchange>(PhotoTable(), *clNet::getInstance(), game.m_own_pcb,
                                                           game.m_battle_bits);
    clBattlePhotoExchange& exchange = *p.m_exchange;
    clPacedFrameCount wait = PartnerWait();
    exchange.Start();
    for (int i = 0; i < 4; ++i) {
        exchange.Publish();
        clNet::getInstance()->setNextExtract(1);
        Yield();
        ++p.m_photo_frames;
    }
    while (!exchange.Pass()) {
        // The partners' acknowledgements: a pass counts as the frames of the other waits do.
        CountPartnerPass(wait, clBattlePhotoExchange::TIME_OUT_PASSES);
        clNet::getInstance()->setNextExtract(1);
        Yield();
        ++p.m_photo_frames;
    }
}

void clSeqGameRuleBattleThread::WaitForLoading() {
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    if (cache == nullptr) {
        return;
    }
    // The pause grows with the queue: 9 files waiting give 4 frames before the next look, 2 give
    // 1. The minimum of 1 matters for a single file, where 1 / 2 is 0 and the loop would spin
    // without giving its turn away.
    for (int waiting = cache->getLoadWaitCount(); waiting >= 1; waiting = cache->getLoadWaitCount()) {
        YieldFrames(std::max(waiting / 2, 1));
    }
}

void clSeqGameRuleBattleThread::FinalBarriers() {
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    clNet& net = *clNet::getInstance();
    // One count for the title's loop and the partners' arrival at 17 together: it bounds the wait
    // for the partners.
    clPacedFrameCount wait = PartnerWait();
    // The title has to be in its loop, or already over, before 17 is announced. Clearing the hold
    // after everyone's 17 then lets the cabinets start the title's exit at about the same time.
    while (!(p.m_phase == 0 && p.m_step == 3) && !p.m_display_done) {
        net.setNextExtract(1);
        Yield();
        CountPartnerPass(wait, TITLE_SECONDS * clAppSystem::CurrentFrameRate());
    }
    game.m_scene = JOIN_LOADED;
    for (;;) {
        bool all = true;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            all = all && (!game.IsBattleMember(pcb) || OwnJoinState(pcb) == JOIN_LOADED);
        }
        if (all) {
            break;
        }
        net.setNextExtract(1);
        Yield();
        CountPartnerPass(wait, TITLE_SECONDS * clAppSystem::CurrentFrameRate());
    }
    p.m_hold_title = false;
    // The title's exit and fade-out are this cabinet's own frames: counted as frames.
    int passes = 0;
    while (!(p.m_display_done && p.m_phase_done)) {
        // Held at 17 to the end, because a slower partner may still be testing for it.
        game.m_scene = JOIN_LOADED;
        net.setNextExtract(1);
        Yield();
        CountPass(passes, DISPLAY_SECONDS * clAppSystem::CurrentFrameRate());
    }
}

void clSeqGameRuleBattleThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    clNet& net = *clNet::getInstance();
    clGhost& ghost = *clGhost::getInstance();
    clFileCacheManager* const cache = clFileCacheManager::getInstance();

    YieldFrames(10);
    uint8_t const entrants = EntrantBarrier();
    // The mask is stored and published before m_scene becomes 15, because the partners'
    // MemberBarrier takes 15 as the sign that this cabinet has fixed its participants.
    game.m_battle_bits = entrants;
    game.m_battle_bits_old = entrants;
    net.setBattlePcbBit(entrants);
    net.setBattlePcbBitOld(entrants);
    game.m_scene = JOIN_FIXED;
    YieldFrames(4);

    MemberBarrier();
    game.m_scene = JOIN_CLOSED;
    // The entry is withdrawn only after MemberBarrier has seen the members at 15 or 16. Done
    // earlier, a partner still in EntrantBarrier, which skips cabinets without an entry, would
    // leave this one out of its mask.
    net.setBattleEntry(false);
    YieldFrames(4);

    AgreeMask();
    YieldFrames(4);

    TakePartnerEntries();
    game.SetWaitChallengerCount(0);
    VoteCourseAndSound();

    // The cache is stopped while files are registered and started again afterwards. Only the stage
    // and the cabinets' cars are registered now; the ghosts' cars follow after the merge, when the
    // opponents are settled.
    if (cache != nullptr) {
        cache->stop();
    }
    YieldFrames(2);
    nsSeqCache::EntryStageCache(game.m_course, -1);
    Yield();
    RegisterCars(0, PCB_COUNT - 1);
    if (cache != nullptr) {
        cache->loadWait(-1);
        Yield();
        cache->startLoad(clFileCacheManager::SPLIT_128K);
    }

    // Every participant draws with the lead cabinet's seed and face point.
    int const lowest = nsGhostBattle::LowestCabinet(game);
    // The agreed mask can differ from the entrants that EntrantBarrier counted, so the lead is
    // taken again from the members.
    if (lowest >= 0) {
        p.m_lead = lowest;
    }
    p.m_face_point = nsGhostBattle::ChooseAndPublish(ghost, net, game);
    BlockBarrier();

    if (cache != nullptr) {
        cache->stop();
    }
    net.setNextExtract(1);
    Yield();
    // The check comes before the merge, since a partner with another mask would combine a
    // different set of lists.
    CheckMembership();

    nsGhostBattle::Merge(ghost, net, game, p.m_face_point);
    for (int i = 0; i < 10; ++i) {
        net.setNextExtract(1);
        Yield();
    }

    game.SetSConfigPlay(false);
    if (cache != nullptr) {
        cache->stop();
    }
    YieldFrames(2);
    RegisterCars(PCB_COUNT, clGame::ENTRY_COUNT - 1);
    if (cache != nullptr) {
        cache->loadWait(-1);
        Yield();
        cache->startLoad(clFileCacheManager::SPLIT_128K);
    }

    // Each cabinet takes over the lead's sound for the course, on course 2 the one at index 1. The
    // lead reads its own from the game, since the link's copies stand for the partners.
    if (p.m_lead >= 0 && game.m_course >= 1 && game.m_course <= 4) {
        int const sound = p.m_lead == game.m_own_pcb ? game.GetRaceSound(game.m_course - 1) : net.getRaceSound(p.m_lead);
        game.SetRaceSound(game.m_course - 1, sound);
    }
    p.m_photo_request = true;
    for (int i = 0; i < 10; ++i) {
        net.setNextExtract(1);
        Yield();
    }
    if (game.m_mode == enGameMode_Battle) {
        ExchangePhotos();
    }
    WaitForLoading();
    FinalBarriers();
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

// The request is cleared and m_photo_ready set even when the play is no battle or an object is
// missing, so the work is tried once. The destructor therefore tests the mode again before it
// keeps any photos.
void clSeqGameRuleBattleThread::Draw() {
    stPimpl& p = *m_pimpl;
    if (p.m_phase == 0) {
        p.m_background->Draw();
        p.m_car_display->Draw();
        p.m_title->draw();
    } else if (clGameRulePage2D* const page = p.Page()) {
        page->Draw();
    }
    if (p.m_photo_request) {
        clGame const* const game = clGame::getInstance();
        clGhost* const ghost = clGhost::getInstance();
        clImageResourceManager* const images = clImageResourceManager::getInstance();
        if (game != nullptr && game->m_mode == enGameMode_Battle && ghost != nullptr && images != nullptr) {
            ghost->ExtractFaceLoad();
            PhotoTable().Prepare(game->m_own_pcb, *ghost, *images);
        }
        p.m_photo_request = false;
        p.m_photo_ready = true;
    }
}

int SeqGameRuleBattle() {
    stScreenLoading loading;
    loading.pause = true;
    loading.split = clFileCacheManager::SPLIT_128K;
    return RunScreen<clSeqGameRuleBattleThread>(clSeqGameRuleBattleThread::NAME, loading);
}
