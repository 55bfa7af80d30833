#include "seq/SeqFlowSingle.h"

#include "common/SeqCache.h"
#include "common/clFileCacheManager.h"
#include "game/clGame.h"
#include "seq/SeqFlowFunctions.h"
#include "seq/SeqFlowPages.h"
#include "seq/SeqFlowRaceSteps.h"
#include "seq/clScopedCarResource.h"
#include "seq/clScopedFileCacheFree.h"
#include "seq/clScopedRaceSceneResource.h"
#include "seq/util/clRaceSceneResourceManager.h"
#include "common/emSeqId.h"

#include <utility>

using namespace nsSeqFlowRace;

namespace {

constexpr int KEY_PRE_RACE = 3;
constexpr int KEY_AWARD = 4;
constexpr int KEY_MENU_TIPS = 7;
constexpr int KEY_ENTRY_LIST = 8;
constexpr std::uint32_t ALL_KINDS = clFileCacheManager::TYPE_ALL;

// The course, the award screen and the entry list are read ahead while the rule screen shows.
int RunRuleScreen(clGame const& game) {
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    nsSeqCache::EntryStageCache(game.m_course, KEY_PRE_RACE);
    nsSeqCache::EntrySeqEntryList2DCache(KEY_ENTRY_LIST);
    EntryAwardScreen(game, KEY_AWARD);
    nsSeqCache::EntrySeqFotaviYN(KEY_AWARD);
    if (cache != nullptr) {
        cache->loadWait(-1);
        cache->startLoad(clFileCacheManager::SPLIT_NONE);
    }
    int const id = SeqFlowPages().m_game_rule_single();
    if (cache != nullptr) {
        cache->stop();
    }
    FreeFileCacheKey(KEY_MENU_TIPS);
    return id;
}

}  // namespace

int SeqFlowSingle(bool ruleShown) {
    // Declared so that, on every way out, the cars go first, then the keys 8, 4 and 3, then the
    // race scene's resources.
    clScopedRaceSceneResource const scene;
    clScopedFileCacheFree const freePreRace(KEY_PRE_RACE);
    clScopedFileCacheFree const freeAward(KEY_AWARD);
    clScopedFileCacheFree const freeEntryList(KEY_ENTRY_LIST);
    clScopedCarResource const cars;

    if (clRaceSceneResourceManager::getInstance() == nullptr) {
        new clRaceSceneResourceManager();
    }
    clGame const& game = *clGame::getInstance();
    if (!ruleShown) {
        int const id = RunRuleScreen(game);
        if (id != SEQ_ID_NONE) {
            return id;
        }
    }
    if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
        cache->stop();
        cache->convert(ALL_KINDS, -1);
    }
    HeldRace race = BuildHeldRace(game, SeqFlowPages().m_create_race_single);
    if (race == nullptr) {
        return SEQ_ID_QUIT;
    }
    int const listId = RunEntryList(game);
    if (listId != SEQ_ID_NONE) {
        // The race has not run a frame: it ends here with the play.
        return listId;
    }
    SetMenuAppearance(false);
    if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
        cache->cancelWait(-1);
        cache->stop();
    }
    ReloadFPSSetting();
    return RunHeldRace(game, std::move(race));
}
