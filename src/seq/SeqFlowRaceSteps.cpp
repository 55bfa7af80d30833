/*
 * Takes a race from the play's data to its end and leaves the file cache ready for what follows.
 * BuildHeldRace builds the car displays and a suspended race fiber, RunEntryList runs another
 * fiber while that race is held, and RunHeldRace resumes the race and tidies up after it. The
 * steps share the graphics, car resource and file cache singletons. Files are registered under a
 * numeric key, and FreeFileCacheKey later drops them by that key.
 */
#include "seq/SeqFlowRaceSteps.h"

#include "common/SeqCache.h"
#include "common/clFileCacheManager.h"
#include "effects/CarSeqCache.h"
#include "effects/clCarDisp2.h"
#include "effects/clCarResourceManager.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "seq/SeqFlowFunctions.h"
#include "seq/SeqFlowPages.h"
#include "seq/clScopedCarResource.h"
#include "seq/dress_up_parts/GetDressupPreloadFiles.h"
#include "system/clApplication.h"
#include "system/clFiber.h"
#include "system/clGraphics.h"
#include "common/emSeqId.h"
#include "system/stFiberSlot.h"

#include <string>
#include <vector>

namespace nsSeqFlowRace {

namespace {

constexpr std::uint32_t ALL_KINDS = clFileCacheManager::TYPE_ALL;
// Upper bound on the scheduler passes in EndBuiltFiber, so a slot that does not come free cannot
// hold the flow in an endless loop.
constexpr int REAP_PASSES = 5;
constexpr int KEY_ENTRY_LIST = 8;

}  // namespace

// The entry indexes m_entry unchecked, so callers pass a loop index below ENTRY_COUNT or the
// clamped result of OwnEntryIndex.
clCarConstructParam CarParamOf(clGame const& game, int entry) {
    stGamePlayer const& player = game.m_entry[static_cast<std::size_t>(entry)];
    clCarConstructParam param;
    param.SetCarId(player.m_car_id);
    param.SetParts(player.m_parts);
    param.SetScreenEnv(true);
    param.SetStageId(game.m_course);
    param.SetNitro(game.CheckUsePin(entry));
    return param;
}

int OwnEntryIndex(clGame const& game) {
    int const own = game.m_own_pcb;
    // With 11 entries, -1 becomes 0, 4 stays 4 and 12 becomes 10, so the result can index m_entry
    // directly.
    return own < 0 ? 0 : (own >= clGame::ENTRY_COUNT ? clGame::ENTRY_COUNT - 1 : own);
}

void EntryAwardScreen(clGame const& game, int key) {
    int const car = game.m_entry[static_cast<std::size_t>(OwnEntryIndex(game))].m_car_id;
    if (!game.m_use_pin) {
        nsSeqCache::EntrySeqNitroGet(car, key);
        return;
    }
    nsSeqCache::EntrySeqDressup(car, key);
    std::vector<std::string> files;
    GetDressupPreloadFiles(&files, game.m_dressup_progress);
    if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
        for (std::string const& file : files) {
            cache->entry(file.c_str(), key);
        }
    }
}

void SetSequenceLayer(bool on) {
    if (clGraphics* const graphics = clGraphics::getInstance()) {
        graphics->setUseBuffer(on);
    }
}

void BuildCarDisplays(clGame const& game) {
    if (clCarResourceManager::getInstance() == nullptr) {
        new clCarResourceManager();
    }
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
        // Absent entries get no display, which is why SetMenuAppearance tests each one for null.
        if (clGame::GetStGamePlayer(&game.m_entry[static_cast<std::size_t>(entry)]) == enGamePlayer_None) {
            continue;
        }
        SeqFlowPages().m_create_car_disp(entry, CarParamOf(game, entry));
    }
}

void SetMenuAppearance(bool menu) {
    clCarResourceManager const* const cars = clCarResourceManager::getInstance();
    if (cars == nullptr) {
        return;
    }
    for (int entry = 0; entry < clCarResourceManager::ENTRY_COUNT; ++entry) {
        if (clCarDisp2* const display = cars->GetCarDisp(static_cast<enGameEntry>(entry))) {
            display->ResetMenuSet(menu);
        }
    }
}

void ResetFileCache() {
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    if (cache == nullptr) {
        return;
    }
    // Pending and running loads are ended before anything is freed, so that the loader is not
    // still working on entries that freeAll removes.
    cache->cancelWait(-1);
    cache->stop();
    cache->freeConvert(ALL_KINDS, -1);
    cache->freeAll();
}

void EntryAfterRaceScreens(clGame const& game) {
    nsSeqCache::EntrySeqContinue(5);
    nsSeqCache::EntrySeqGameOver(6);
    // The own car shares key 5 with the continue screen, so freeing that key drops both.
    nsSeqCache::EntryCarCache(CarParamOf(game, OwnEntryIndex(game)), false, 5);
    if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
        cache->loadWait(-1);
        cache->startLoad(clFileCacheManager::SPLIT_NONE);
    }
}

int RunEntryList(clGame const& game) {
    SetMenuAppearance(true);
    clFiber* const entryList = SeqFlowPages().m_create_entry_list();
    if (entryList != nullptr) {
        // Held back until RunBuiltFiber resumes it, after the cache has been emptied and the
        // after-race files queued.
        entryList->Suspend();
    }
    ResetFileCache();
    EntryAfterRaceScreens(game);
    // Without a free slot the list is skipped and the result equals that of a list that ended
    // normally, so the flow goes on to the race. The cache work above is done in both cases.
    int const id = entryList != nullptr ? RunBuiltFiber(entryList) : SEQ_ID_NONE;
    FreeFileCacheKey(KEY_ENTRY_LIST);
    return id;
}

void EntryMenusAgain(clGame const& game) {
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    nsSeqCache::EntrySeqCarSelectCache(1);
    if (cache != nullptr) {
        cache->loadWait(-1);
        cache->startLoad(clFileCacheManager::SPLIT_NONE);
    }
    // A PIN player needs only the car-select files; without a PIN, the PIN-input files follow as a
    // second load.
    if (game.m_use_pin) {
        return;
    }
    nsSeqCache::EntrySeqPinInputCache(2);
    if (cache != nullptr) {
        cache->loadWait(-1);
        cache->startLoad(clFileCacheManager::SPLIT_NONE);
    }
}

void EndBuiltFiber(clFiber* fiber) {
    fiber->Kill();
    clFiberManager& fibers = clApplication::getInstance()->m_fibers;
    // The slot is joined and freed by the scheduler's passes after the kill.
    for (int pass = 0; pass < REAP_PASSES && fiber->m_slot->state != stFiberSlot::STATE_FREE; ++pass) {
        fibers.Run();
    }
}

// Needs a non-null fiber that was suspended after it was built; the call returns only once that
// fiber has ended.
int RunBuiltFiber(clFiber* fiber) {
    clApplication* const application = clApplication::getInstance();
    application->m_fibers.SetDraw(fiber);
    fiber->Resume();
    return application->Exec(fiber);
}

HeldRace BuildHeldRace(clGame const& game, std::function<clFiber*()> const& create) {
    SetSequenceLayer(false);
    BuildCarDisplays(game);
    clFiber* const race = create();
    SetSequenceLayer(true);
    if (race != nullptr) {
        race->Suspend();
    }
    // The deleter is not called for a null pointer, so EndBuiltFiber gets a real fiber even when
    // create found no slot.
    return HeldRace(race, &EndBuiltFiber);
}

int RunHeldRace(clGame const& game, HeldRace race) {
    // The caller must have checked that race is not empty. Releasing it first keeps EndBuiltFiber
    // from killing a fiber that has already run to its end.
    int const raceId = RunBuiltFiber(race.release());
    // An id means the flow is leaving the normal path, so the car resources stay and no menu files
    // are queued.
    if (raceId != SEQ_ID_NONE) {
        return raceId;
    }
    clScopedCarResource::Release();
    EntryMenusAgain(game);
    return SEQ_ID_NONE;
}

}  // namespace nsSeqFlowRace
