/*
 * Runs the attract pages one after another until a start, the test switch or an id the loop does
 * not handle ends it. The pages are called through the table from Pages(); Check turns each
 * returned id into an enPass verdict, and the loop in SeqFlowAttract acts on it. clAttractFibers
 * keeps two fibers running beside the pages, StartLoop resets the game and link state before the
 * first pass, and EndLoop winds all this down for a start. The last id, kept in d, carries over
 * between passes and decides where the next one begins.
 */
#include "seq/SeqFlowAttract.h"

#include "audio/SNDInterface.h"
#include "audio/clAudio.h"
#include "common/SeqCache.h"
#include "common/clFileCacheManager.h"
#include "common/clImageResourceManager.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "network/clNet.h"
#include "seq/SeqAttractDemo.h"
#include "seq/SeqFlowFunctions.h"
#include "seq/attract/AttractPage.h"
#include "seq/attract/clSeqAttractCommonThread.h"
#include "seq/attract/clSeqAttractLogoThread.h"
#include "seq/attract/clSeqAttractOrvexLogoThread.h"
#include "seq/attract/clSeqGameOverThead.h"
#include "seq/attract/clSeqSeqLiveCameraDemoThread.h"
#include "seq/attract/clSeqTitleThread.h"
#include "seq/attract/clSeqWaitingChallengers.h"
#include "game/clAtractGame.h"
#include "seq/merge/clSeqGhostMergeThread.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
#include "system/clMenuInput.h"
#include "testmode/clTestMode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// File-cache keys. This flow fills keys 0 to 2 itself; key 6 is only freed here, since the
// game-over page is finished by the time the attract files load.
constexpr int ATTRACT_KEY = 0;
constexpr int CAR_SELECT_KEY = 1;
constexpr int PIN_INPUT_KEY = 2;
constexpr int GAME_OVER_KEY = 6;
constexpr std::uint32_t CONVERT_ALL = 255;

// How a person at a PC leaves the game while the attract loop runs; without a window
// (GAME_VIRTUAL_DISPLAY=1) there is no window to close and no key to press.
void PrintQuitHint() {
    char const* const virtualDisplay = std::getenv("GAME_VIRTUAL_DISPLAY");
    if (virtualDisplay != nullptr && std::strcmp(virtualDisplay, "1") == 0) {
        std::printf("[SEQ] attract on a virtual display: Ctrl-C or SIGTERM quits\n");
    } else {
        std::printf("[SEQ] attract: close the window, press Escape or q, or Ctrl-C to quit\n");
    }
    std::fflush(stdout);
}

// The coin flag is read on its own after a page returns, because it can be set whatever id the
// page gives. Without a coin manager there is no checked coin.
bool CoinChecked() {
    clCoin const* const coin = clCoin::getInstance();
    return coin != nullptr && coin->getcheckCoinFlag();
}

clFileCacheManager* Cache() {
    return clFileCacheManager::getInstance();
}

void Convert() {
    if (clFileCacheManager* const cache = Cache()) {
        cache->convert(CONVERT_ALL, -1);
    }
}

void SetAttractSync(bool const on) {
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinAttractSync(on);
    }
}

// The attract pages' files (key 0), then the car-select and PIN-input screens' (keys 1 and 2),
// queued for the background loader.
void LoadAttractFiles() {
    // Done before the null test below, which is harmless because FreeFileCacheKey does its own
    // test.
    FreeFileCacheKey(GAME_OVER_KEY);
    clFileCacheManager* const cache = Cache();
    if (cache == nullptr) {
        return;
    }
    // The attract files are entered and started as a batch of their own before the car-select and
    // PIN entries are made, so that the pages shown first are also asked for first.
    nsSeqCache::EntrySeqAttruntCache(ATTRACT_KEY);
    cache->loadWait(-1);
    cache->startLoad(clFileCacheManager::SPLIT_NONE);
    nsSeqCache::EntrySeqCarSelectCache(CAR_SELECT_KEY);
    nsSeqCache::EntrySeqPinInputCache(PIN_INPUT_KEY);
    cache->loadWait(-1);
    cache->startLoad(clFileCacheManager::SPLIT_NONE);
}

// The fibers that live beside the pages for the whole loop: the attract merge and the overlay.
// Ended on every way out of the loop; a fiber already ended by the frame loop (the test switch
// ends them all) is left alone, and one that has not had its first turn yet is destroyed.
class clAttractFibers {
public:
    // Each Launch may give null, and the loop then runs without that fiber. The slot is remembered
    // beside the pointer because the pointer alone cannot tell later whether the fiber still
    // exists.
    clAttractFibers() {
        clApplication* const application = clApplication::getInstance();
        m_merge = application->m_fibers.Launch<clSeqGhostMergeThread>();
        if (m_merge != nullptr) {
            m_mergeSlot = m_merge->m_slot;
            // The mode is set before Init and the start flag after it, so the merge begins only
            // once it has been set up for attract.
            m_merge->m_mode = clSeqGhostMergeThread::MODE_ATTRACT;
            m_merge->Init();
            m_merge->m_is_start = true;
        }
        m_overlay = application->m_fibers.Launch<clSeqAttractCommonThread>();
        if (m_overlay != nullptr) {
            m_overlaySlot = m_overlay->m_slot;
        }
        if (clGame* const game = clGame::getInstance()) {
            game->m_overlay = m_overlay;
        }
    }
    ~clAttractFibers() { End(); }
    clAttractFibers(clAttractFibers const&) = delete;
    clAttractFibers& operator=(clAttractFibers const&) = delete;

    // May run twice: EndLoop calls it and the destructor calls it again. The first call nulls both
    // pointers, so Alive fails and nothing is killed a second time.
    void End() {
        if (clGame* const game = clGame::getInstance()) {
            game->m_attract_running = false;
            // Cleared only while the game still points at this overlay, so that an overlay set by
            // someone else is not lost.
            if (game->m_overlay == m_overlay) {
                game->m_overlay = nullptr;
            }
        }
        // The merge gets its own End before Finish kills it, and only while it is alive, as the
        // pointer may otherwise refer to a destroyed object.
        if (Alive(m_merge, m_mergeSlot)) {
            m_merge->End();
        }
        Finish(m_merge, m_mergeSlot);
        Finish(m_overlay, m_overlaySlot);
        m_merge = nullptr;
        m_overlay = nullptr;
    }

private:
    // The fiber still lives in its slot (the slot was not reaped and given to another since).
    static bool Alive(clFiber const* fiber, stFiberSlot const* slot) {
        // Only the slot is read here; the fiber pointer is compared but not followed, so the test
        // also works for a fiber that has already been destroyed.
        return fiber != nullptr && slot != nullptr && slot->object == fiber && slot->isAlive();
    }
    static void Finish(clFiber* fiber, stFiberSlot* slot) {
        if (!Alive(fiber, slot)) {
            return;
        }
        fiber->Kill();
        // The state is read after Kill. A fiber still marked new has had no turn in which to end
        // itself, so its slot is destructed directly; DestructFiber wants an index, which is found
        // by comparing slot addresses.
        if (slot->state == stFiberSlot::STATE_NEW) {
            clFiberManager& fibers = clApplication::getInstance()->m_fibers;
            for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
                if (&fibers.Slot(i) == slot) {
                    fibers.DestructFiber(i);
                }
            }
        }
    }

    clSeqGhostMergeThread* m_merge = nullptr;
    stFiberSlot* m_mergeSlot = nullptr;
    clSeqAttractCommonThread* m_overlay = nullptr;
    stFiberSlot* m_overlaySlot = nullptr;
};

// Puts the game, menu and link back to the idle single-play state before the first pass. It runs
// after the game-over page, and not at all when that page returns a non-zero id. The application
// must exist; the other managers may be missing.
void StartLoop() {
    PrintQuitHint();
    LoadAttractFiles();
    clApplication* const application = clApplication::getInstance();
    clAtractGame* const attract = clAtractGame::getInstance();
    if (attract != nullptr) {
        attract->m_further = 0;
    }
    application->SetCoin(SEQ_ID_NONE, 3);
    if (attract != nullptr) {
        attract->m_active = true;
    }
    if (clMenuInput* const menu = clMenuInput::getInstance()) {
        menu->setEnable(true);
    }
    if (clGame* const game = clGame::getInstance()) {
        game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setPlay(false);
        net->setSingle(true);
        net->setBattleEntry(false);
        net->setBattlePcbBit(0);
        net->setBattlePcbBitOld(0);
        net->setNextExtract(0);
        net->setJoinAttractSync(true);
        // The background published on the link is held to 0 or 1: a stored 5 becomes 1, a stored
        // -2 becomes 0, and without an attract object it is 1. The clamped value is written back
        // so that this cabinet uses what it publishes.
        int const background = attract != nullptr ? std::clamp(attract->m_state, 0, 1) : 1;
        if (attract != nullptr) {
            attract->m_state = background;
        }
        net->setJoinAttractBG(static_cast<char>(background));
        net->setJoinAttractCar(static_cast<char>(attract != nullptr ? attract->m_car : 0));
    }
    nsAudio::SNDSwitchVolumeType(nsAudio::VOLUME_TYPE_ATTRACT);
    if (clGame* const game = clGame::getInstance()) {
        game->m_attract_running = true;
    }
    application->m_coin_inserted = false;
}

// Leaves the loop with a start (23) or the test switch (5); returns the loop's result.
int EndLoop(clAttractFibers& fibers, int const id) {
    // Ended here instead of being left to the destructor, which would run only after the images
    // below have been freed, with the overlay still alive.
    fibers.End();
    nsAudio::SNDSwitchVolumeType(nsAudio::VOLUME_TYPE_GAME);
    nsAttractPage::Fade(1.0f, 1.0f, 0.0f);
    if (clAtractGame* const attract = clAtractGame::getInstance()) {
        attract->m_active = false;
    }
    SetAttractSync(false);
    nsAudio::SNDStreamStop();
    // The test switch leaves before the start sound and before the attract images are released.
    if (id == SEQ_ID_TEST_MODE) {
        return SEQ_ID_TEST_MODE;
    }
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(nsSeqFlowAttract::START_ONESHOT));
    nsSeqFlowAttract::ReleaseAttractImages();
    return SEQ_ID_NONE;
}

// NEXT_PAGE goes on within the pass, NEXT_PASS starts another one with d kept, WAITING opens the
// waiting-challengers page, END leaves through EndLoop, and RETURN hands d to the caller.
enum class enPass { NEXT_PAGE, NEXT_PASS, WAITING, END, RETURN };

// What a page's result means for the loop.
enPass Check(int const d) {
    // Tested before the id, so a checked coin ends the loop even when the page itself finished
    // normally with 0.
    if (CoinChecked()) {
        return enPass::END;
    }
    switch (d) {
        case SEQ_ID_NONE:
            return enPass::NEXT_PAGE;
        case nsAttractPage::SEQ_ID_RECRUIT:
            return enPass::WAITING;
        case SEQ_ID_START:
            return enPass::END;
        // Both ids break off the pass with the same verdict; the difference is made by d, which
        // the next pass compares with SEQ_ID_TITLE.
        case SEQ_ID_TITLE:
        case SEQ_ID_COIN_ERROR_CLEARED:
            return enPass::NEXT_PASS;
        default:
            return enPass::RETURN;
    }
}

}  // namespace

namespace nsSeqFlowAttract {

stAttractPages DefaultPages() {
    // The order must match the fields of stAttractPages. All of them have the same function type,
    // so two swapped pages would still compile.
    return {&SeqGameOver,          &SeqAttractLogo, &SeqAttractOrvexLogo,  &SeqSeqLiveCameraDemoThread,
            &SeqAttractDemo,       &SeqTitle,       &SeqWaitingChallengers};
}

stAttractPages& Pages() {
    // Built on the first call and handed out by reference, so a page replaced through Pages() is
    // the one the loop calls from then on.
    static stAttractPages pages = DefaultPages();
    return pages;
}

void ReleaseAttractImages() {
    // Only the attract key is dropped. The car-select and PIN-input keys queued by
    // LoadAttractFiles stay, as those screens come after a start.
    FreeFileCacheKey(ATTRACT_KEY);
    for (int const group : FREED_GROUPS) {
        nsAttractPage::FreeImageGroup(group);
    }
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const font : FREED_FONTS) {
            images->free(font, true);
        }
    }
}

// One walk over the cabinets finds both candidates: a waiting cabinet returns at once, while the
// first one found is only noted as the fallback. With cabinets 0 and 2 found, holding 1 and 3, the
// result is 3 if cabinet 2 is waiting and 1 if neither is. Without a link it is 0.
int AgreedWaitingChallengers() {
    clNet const* const net = clNet::getInstance();
    if (net == nullptr) {
        return 0;
    }
    int n = net->getWaitingChallengers(net->getPcbId());
    bool first = true;
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if (!net->CheckFound(pcb)) {
            continue;
        }
        if (net->isJoinState(pcb, JOIN_WAITING_CHALLENGERS)) {
            return net->getWaitingChallengers(pcb);
        }
        if (first) {
            n = net->getWaitingChallengers(pcb);
            first = false;
        }
    }
    return n;
}

}  // namespace nsSeqFlowAttract

int SeqFlowAttract() {
    stAttractPages const& pages = nsSeqFlowAttract::Pages();
    clApplication* const application = clApplication::getInstance();
    clGame* const game = clGame::getInstance();
    clAtractGame* const attract = clAtractGame::getInstance();
    // Created before the game-over page, so the merge and overlay already run behind it, and every
    // return below ends them through the destructor.
    clAttractFibers fibers;

    if (game != nullptr && game->m_after_play) {
        int const id = pages.gameOver();
        // Cleared whatever the page returned, so the game-over page is shown once per play even if
        // the flow is left right after it.
        game->m_after_play = false;
        application->m_attract_count = 0;
        application->m_coin_inserted = false;
        if (id != SEQ_ID_NONE) {
            return id;
        }
    }
    StartLoop();

    // Takes the place of the game's flag when there is no game, so that the reference below can be
    // bound; being false, it skips the first logo.
    bool noGame = false;
    bool& firstLogo = game != nullptr ? game->m_attract_flag[clGame::ATTRACT_FIRST_LOGO] : noGame;
    int d = SEQ_ID_NONE;
    while (true) {
        // One pass; a page result other than 0 leaves it with the pass's verdict.
        enPass verdict = enPass::NEXT_PAGE;
        // Runs one page, stores its id and verdict for the code after the pass, and answers
        // whether the pass may go on.
        auto const page = [&](int (*run)()) {
            d = run();
            verdict = Check(d);
            return verdict == enPass::NEXT_PAGE;
        };
        // The pass is a lambda called on the spot, so a return inside it ends only this pass and
        // control reaches the verdict handling below.
        [&] {
            if (clGhost* const ghost = clGhost::getInstance()) {
                ghost->SetNetNearest();
            }
            if (firstLogo && d != SEQ_ID_TITLE) {
                SetAttractSync(true);
                Convert();
                if (!page(pages.logo)) return;
            }
            if (d != SEQ_ID_TITLE) {
                SetAttractSync(true);
                if (clFileCacheManager* const cache = Cache()) {
                    // The loader is stopped around the conversion and has to be started again
                    // here, because no later step of the pass does it.
                    cache->stop();
                    cache->convert(CONVERT_ALL, -1);
                    cache->startLoad(clFileCacheManager::SPLIT_NONE);
                }
                if (!page(pages.makerLogo)) return;
            }
            // Reached only when the logos ended normally or were passed over for the title. A pass
            // broken off during a logo keeps the flag, so the first logo is shown again.
            firstLogo = false;
            if (attract != nullptr && !attract->m_skip_movies && d != SEQ_ID_TITLE) {
                if (clTestMode* const testMode = clTestMode::getInstance()) {
                    testMode->SaveClockDifference();
                }
                SetAttractSync(true);
                Convert();
                if (!page(pages.liveCamera)) return;
                // Read a second time because the live camera page has run since the first test and
                // the flag may have been set meanwhile.
                if (!attract->m_skip_movies) {
                    if (clNet* const net = clNet::getInstance()) {
                        net->setJoinAttractStart(true);
                    }
                    Convert();
                    if (!page(pages.demo)) return;
                }
            }
            if (attract != nullptr) {
                // The skip holds for one pass; the movies are back in the next.
                attract->m_skip_movies = false;
            }
            SetAttractSync(true);
            application->m_coin_inserted = false;
            if (!page(pages.title)) return;
            // Counts 0, 1, 2, 3 and back to 0, as (3 + 1) % 4 is 0. Only a title page that
            // returned 0 gets here, so a pass broken off is not counted.
            application->m_attract_count = (application->m_attract_count + 1) % 4;
            if (clNet* const net = clNet::getInstance()) {
                net->setJoinAttractLoopCount(static_cast<char>(application->m_attract_count));
            }
        }();

        if (verdict == enPass::WAITING) {
            SetAttractSync(true);
            Convert();
            if (clNet* const net = clNet::getInstance()) {
                // The value is agreed before this cabinet enters the waiting state below;
                // afterwards the search could stop at this cabinet's own value.
                net->setWaitingChallengers(static_cast<char>(nsSeqFlowAttract::AgreedWaitingChallengers()));
            }
            nsAttractPage::SetJoinState(nsSeqFlowAttract::JOIN_WAITING_CHALLENGERS);
            // The waiting page counts as having seen the first logo, even when the recruit came
            // during the logos.
            firstLogo = false;
            d = pages.waitingChallengers();
            if (CoinChecked()) {
                verdict = enPass::END;
                d = SEQ_ID_START;
            } else if (d == SEQ_ID_COIN_ERROR_CLEARED) {
                verdict = enPass::NEXT_PASS;
            } else if (d == SEQ_ID_TEST_MODE || d == SEQ_ID_START) {
                verdict = enPass::END;
            } else {
                // Unlike in Check, an id not listed here is not returned to the caller. It stays
                // in d, so SEQ_ID_TITLE still leads straight to the title.
                verdict = enPass::NEXT_PASS;
            }
        }
        switch (verdict) {
            case enPass::END:
                // The test switch wins over a checked coin: the frame loop has already ended every fiber for it.
                return EndLoop(fibers, d == SEQ_ID_TEST_MODE ? SEQ_ID_TEST_MODE : SEQ_ID_START);
            case enPass::RETURN:
                return d;
            case enPass::NEXT_PAGE:
                d = SEQ_ID_NONE;  // a full pass: the next begins afresh
                break;
            default:
                break;  // 21 goes straight to the title, 52 runs the whole pass again
        }
    }
}
