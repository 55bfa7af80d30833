/*
 * Supplies the table of launchers and clocks through which the race flows reach their pages. One
 * pointer, sm_pages, selects the table: while it is null SeqFlowPages hands out the game's own,
 * otherwise the installed one.
 */
#include "seq/SeqFlowPages.h"

#include "common/clDateTime.h"
#include "effects/clCarResourceManager.h"
#include "game/clCarConstructParam.h"
#include "seq/clSeqContinueThread.h"
#include "seq/clSeqContinueWaitThread.h"
#include "seq/clSeqGameRuleBattleThread.h"
#include "seq/SeqSelectMenu.h"
#include "seq/clSeqFlowApp.h"
#include "seq/clSeqFotaviShotThread.h"
#include "seq/clSeqGameRuleSingleThread.h"
#include "seq/clSeqRaceBattleThread.h"
#include "seq/clSeqRaceSingleThread.h"
#include "seq/clSeqWaitRivalCarAndEntryListThread.h"

#include <sys/time.h>
#include <utility>

namespace {

double WallSeconds() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1e6;
}

std::int64_t DateSeconds() {
    return clDateTime().getTotalSecond();
}

void CreateCarDisp(int entry, clCarConstructParam const& param) {
    if (clCarResourceManager* const cars = clCarResourceManager::getInstance()) {
        cars->CreateCarDisp(static_cast<enGameEntry>(entry), param, false);
    }
}

stSeqFlowPages const* sm_pages = nullptr;

}  // namespace

stSeqFlowPages const& GameSeqFlowPages() {
    // Filled by position, so the order must match the members of stSeqFlowPages. Many of them
    // share one signature, and two swapped rows would still compile. Being a local static, the
    // table is built on the first call and stays valid until the program ends.
    static stSeqFlowPages const pages = {
        &SeqFlowAppAttract,
        &SeqSelectMenu,
        &SeqFotaviShot,
        &SeqGameRuleSingle,
        &SeqGameRuleBattle,
        &SeqContinueWait,
        &SeqContinue,
        &CreateSeqWaitRivalCarAndEntryList,
        &CreateSeqRaceSingle,
        &CreateSeqRaceBattle,
        &CreateCarDisp,
        &WallSeconds,
        &DateSeconds,
    };
    return pages;
}

stSeqFlowPages const& SeqFlowPages() {
    return sm_pages != nullptr ? *sm_pages : GameSeqFlowPages();
}

// Only the pointer is kept. The result is null when the game's table was in use, and passing that
// null back later restores it.
stSeqFlowPages const* SetSeqFlowPages(stSeqFlowPages const* pages) {
    return std::exchange(sm_pages, pages);
}
