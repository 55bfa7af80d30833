/*
 * Shows two rule pages before a single-player race while the cars of its entries load in the
 * background. Run queues the cars, then waits first for the loader and then for the display; each
 * of those frames passes through Yield, which moves the pages on by StepPage. The end of page 1
 * raises a request that Draw serves by loading the opponents' photos, and the end of the second
 * page sets m_done. The fiber side and Draw share only the state in stPimpl.
 */
#include "seq/clSeqGameRuleSingleThread.h"

#include "audio/SNDInterface.h"
#include "common/clFader.h"
#include "common/clFileCacheManager.h"
#include "common/clSpriteAnime.h"
#include "effects/CarSeqCache.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "network/clNet.h"
#include "seq/attract/AttractPage.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/clRaceSceneResourceManager.h"
#include "seq/util/menu/rule/clGameRule1_2D.h"
#include "seq/util/menu/rule/clGameRule2_2D.h"
#include "seq/util/menu/rule/clGameRule3_2D.h"
#include "seq/util/menu/rule/stGameRulePageSteps.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clLampPack.h"

#include <algorithm>

namespace {

void ClearFader() {
    if (clGraphics* const graphics = clGraphics::getInstance()) {
        if (clFader* const fader = graphics->getFader()) {
            fader->setFade(0.0f, 1.0f, 0.0f, true);
        }
    }
}

void LoadOpponentPhotos() {
    if (clGhost* const ghost = clGhost::getInstance()) {
        ghost->ExtractFaceLoad();
    }
}

}  // namespace

struct clSeqGameRuleSingleThread::stPimpl {
    std::unique_ptr<clGameRule1_2D> m_rule1;
    std::unique_ptr<clGameRule2_2D> m_rule2;  // players without a PIN
    std::unique_ptr<clGameRule3_2D> m_rule3;  // PIN players
    std::unique_ptr<clLampPack> m_lamp;
    int m_page = 0;      // 0 page 1, 1 page 2, 2 page 3
    stGameRulePageSteps m_steps{0, PAGE_FRAMES};
    bool m_page_done = false;
    // Set when the second page ends or a page is missing. It stops StepPage and the page drawing,
    // and releases Run's last loop.
    bool m_done = false;
    bool m_photo_request = false;  // set on the fiber; Draw loads the photos and the HUD
    bool m_photo_loaded = false;

    // Can return null, because the constructor builds either m_rule2 or m_rule3, not both.
    // StepPage and Draw both check for it.
    clGameRulePage2D* Page() const {
        switch (m_page) {
            case 1: return m_rule2.get();
            case 2: return m_rule3.get();
            default: return m_rule1.get();
        }
    }
};

clSeqGameRuleSingleThread::clSeqGameRuleSingleThread() : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    clGame const* const game = clGame::getInstance();
    p.m_rule1 = std::make_unique<clGameRule1_2D>();
    if (game != nullptr) {
        p.m_rule1->ShowCourse(game->m_course);
    }
    // StepPage reads m_use_pin again when page 1 ends, so the flag must not change in between: the
    // page then chosen would be null and the display would end early. Without a game both places
    // settle on m_rule2.
    if (game != nullptr && game->m_use_pin) {
        p.m_rule3 = std::make_unique<clGameRule3_2D>();
    } else {
        p.m_rule2 = std::make_unique<clGameRule2_2D>();
    }
    p.m_lamp = std::make_unique<clLampPack>();
    p.m_lamp->SetType(clLampPack::TYPE_GAME_MENU);
}

clSeqGameRuleSingleThread::~clSeqGameRuleSingleThread() {
    stPimpl& p = *m_pimpl;
    ClearFader();
    p.m_lamp.reset();
    // Killed before page 1 had played out: the race still needs its opponents' photos.
    if (!p.m_photo_loaded) {
        // Also covers a request that StepPage raised but no Draw has served, since m_photo_loaded
        // is set only in Draw.
        LoadOpponentPhotos();
    }
    nsAttractPage::FreeImageGroup(RULE_IMAGE_GROUP);
    p.m_rule3.reset();
    p.m_rule2.reset();
    p.m_rule1.reset();
    m_pimpl.reset();
}

int clSeqGameRuleSingleThread::GetPage() const {
    return m_pimpl->m_page;
}

bool clSeqGameRuleSingleThread::IsDone() const {
    return m_pimpl->m_done;
}

bool clSeqGameRuleSingleThread::IsPhotoLoaded() const {
    return m_pimpl->m_photo_loaded;
}

void clSeqGameRuleSingleThread::StepPage() {
    stPimpl& p = *m_pimpl;
    // The change of page waits for the step after the one that finished, so Page() still returns
    // page 1 until then. With a PIN m_page goes from 0 to 2, otherwise from 0 to 1, and the frame
    // count starts afresh.
    if (p.m_page_done) {
        p.m_steps.Restart(PAGE_FRAMES);
        p.m_page_done = false;
        bool const pin = clGame::getInstance() != nullptr && clGame::getInstance()->m_use_pin;
        p.m_page = p.m_page == 0 ? (pin ? 2 : 1) : 0;
    }
    clGameRulePage2D* const page = p.Page();
    if (page == nullptr) {
        p.m_done = true;  // a page that could not be built: nothing is left to show
        return;
    }
    int const voice = p.m_page == 0 ? VOICE_PAGE1 : (p.m_page == 1 ? VOICE_PAGE2 : VOICE_PAGE3);
    if (p.m_steps.Step(*page, *p.m_lamp, voice, p.m_page != 0)) {
        if (p.m_page == 0) {
            p.m_photo_request = true;
        } else {
            p.m_done = true;
        }
        p.m_page_done = true;
    }
}

// Run's loading loop comes through here too, so the pages can finish while cars are still loading.
// The scene and join state are then still set each frame, but no page is stepped or drawn.
void clSeqGameRuleSingleThread::Yield() {
    if (!m_pimpl->m_done) {
        StepPage();
    }
    if (clGame* const game = clGame::getInstance()) {
        game->m_scene = JOIN_STATE;
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(JOIN_STATE);
    }
    clFiber::Yield();
}

// Skips entries whose GetStGamePlayer is 0. Each car gets a fresh param, so no setting carries
// over from the entry before, and nitro follows that entry's own PIN check.
void clSeqGameRuleSingleThread::RegisterCars() const {
    clGame* const game = clGame::getInstance();
    if (game == nullptr) {
        return;
    }
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
        stGamePlayer const* const player = &game->m_entry[static_cast<std::size_t>(entry)];
        if (clGame::GetStGamePlayer(player) == 0) {
            continue;
        }
        clCarConstructParam param;
        param.SetCarId(clGame::GetStGamePlayerCarId(player));
        param.SetParts(*clGame::GetStGamePlayerParts(player));
        param.SetScreenEnv(true);
        param.SetStageId(game->m_course);
        param.SetNitro(game->CheckUsePin(entry));
        nsSeqCache::EntryCarCache(param, true, -1);
    }
}

void clSeqGameRuleSingleThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    if (cache != nullptr) {
        // Loading is held from here until startLoad, so RegisterCars can enter all its cars first.
        cache->stop();
    }
    if (clGhost* const ghost = clGhost::getInstance()) {
        ghost->OptionSingle();
        ghost->SetBattleCountExtract();
    }
    if (clGame* const game = clGame::getInstance()) {
        game->SetSConfigPlay(false);
    }
    RegisterCars();
    if (cache != nullptr) {
        cache->loadWait(-1);
        cache->startLoad(clFileCacheManager::SPLIT_128K);
        // The loader works on its own thread: look again after about half as many frames as
        // entries remain.
        for (int waiting = cache->getLoadWaitCount(); waiting >= 1; waiting = cache->getLoadWaitCount()) {
            // With 9 entries left this yields 4 frames before counting again. With 1 left, 1 / 2
            // gives 0, and the max raises it to 1; without that the outer loop would spin without
            // ever giving up its turn.
            for (int frame = std::max(waiting / 2, 1); frame > 0; --frame) {
                Yield();
            }
        }
    }
    while (!m_pimpl->m_done) {
        Yield();
    }
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqGameRuleSingleThread::Draw() {
    stPimpl& p = *m_pimpl;
    // Served once: the request is cleared, and m_photo_loaded keeps the destructor from loading
    // the photos again. They load even when there is no resource manager.
    if (p.m_photo_request) {
        if (clRaceSceneResourceManager* const resources = clRaceSceneResourceManager::getInstance()) {
            resources->CreateGameRuleSingle1();
        }
        LoadOpponentPhotos();
        p.m_photo_request = false;
        p.m_photo_loaded = true;
    }
    if (!p.m_done) {
        if (clGameRulePage2D* const page = p.Page()) {
            page->Draw();
        }
    }
}

int SeqGameRuleSingle() {
    stScreenLoading loading;
    loading.pause = true;
    // The same split that Run passes to startLoad; keep the two in step.
    loading.split = clFileCacheManager::SPLIT_128K;
    return RunScreen<clSeqGameRuleSingleThread>(clSeqGameRuleSingleThread::NAME, loading);
}
