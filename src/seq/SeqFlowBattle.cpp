/*
 * Runs a linked battle from the entry list to the end of the race. The race is built first and
 * held while the list is shown, then handed to RunHeldRace; scoped objects release the cars and
 * cache keys however the flow ends.
 */
#include "seq/SeqFlowBattle.h"

#include "common/clFileCacheManager.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/SeqFlowFunctions.h"
#include "seq/SeqFlowPages.h"
#include "seq/SeqFlowRaceSteps.h"
#include "seq/clScopedCarResource.h"
#include "seq/clScopedFileCacheFree.h"
#include "common/emSeqId.h"

#include "testmode/clTestMode.h"

#include <utility>

using namespace nsSeqFlowRace;

namespace {

constexpr int KEY_PRE_RACE = 3;
constexpr int KEY_ENTRY_LIST = 8;
constexpr std::uint32_t ALL_KINDS = clFileCacheManager::TYPE_ALL;

// The linked cabinets of this battle that the link still finds.
int BattleCabinets(clGame const& game) {
    clNet const* const net = clNet::getInstance();
    int count = 0;
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        // A cabinet must pass both tests: with bits 0 and 2 set but cabinet 2 no longer found, the
        // count is 1.
        if (net != nullptr && net->CheckFound(pcb) && (game.m_battle_bits & (1u << pcb)) != 0) {
            ++count;
        }
    }
    return count;
}

void CountBattle(clGame const& game) {
    clTestMode* const testMode = clTestMode::getInstance();
    if (testMode == nullptr) {
        return;
    }
    switch (BattleCabinets(game)) {
        case 2: testMode->AddCount(TM_VS2_COUNT, 1); break;
        case 3: testMode->AddCount(TM_VS3_COUNT, 1); break;
        case 4: testMode->AddCount(TM_VS4_COUNT, 1); break;
        // With fewer than two cabinets left, no counter moves.
        default: break;
    }
}

}  // namespace

int SeqFlowBattle() {
    // Declared so that, on every way out, the cars go first, then the keys 8 and 3.
    clScopedFileCacheFree const freePreRace(KEY_PRE_RACE);
    clScopedFileCacheFree const freeEntryList(KEY_ENTRY_LIST);
    clScopedCarResource const cars;

    clGame const& game = *clGame::getInstance();
    if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
        cache->stop();
        cache->cancelWait(-1);
        cache->convert(ALL_KINDS, -1);
    }
    // Declared after the cars, so on an early return the held race goes before the car displays.
    HeldRace race = BuildHeldRace(game, SeqFlowPages().m_create_race_battle);
    if (race == nullptr) {
        return SEQ_ID_QUIT;
    }
    int const listId = RunEntryList(game);
    if (listId != SEQ_ID_NONE) {
        return listId;
    }
    SetMenuAppearance(false);
    // Counted once the entry list has ended normally and before the race, so a race broken off
    // still counts.
    CountBattle(game);
    if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
        cache->cancelWait(-1);
        cache->stop();
    }
    // Ownership of the race passes on here; the local handle must not be used afterwards.
    return RunHeldRace(game, std::move(race));
}
