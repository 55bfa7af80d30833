/*
 * Shows the second bookkeeping page from two sources: counters bound to rows in the constructor,
 * and player totals asked of clGhostManager at each drawing. The percentages are worked out in
 * Draw and kept nowhere. If the store or the ghost manager does not exist, Draw puts 0 in place of
 * the figures it would read from it directly.
 */
#include "testmode/clSeqTestModeBookKeeping2Thread.h"

#include "common/clPoint2f.h"
#include "game/ghost/clGhostManager.h"
#include "system/SeqLaunch.h"
#include "testmode/TestModeBookKeeping.h"
#include "testmode/TestModeFont.h"
#include "testmode/clTestMode.h"

#include <array>

namespace {

// Paired by index with COPIED_COUNTERS: row 0 takes TM_PIN_PLAY_COUNT and row 7 takes
// TM_PICTURE_PIN_UNUSE.
constexpr std::array<int, 4> COPIED_ROWS = {0, 2, 6, 7};
constexpr std::array<int, 4> COPIED_COUNTERS = {TM_PIN_PLAY_COUNT, TM_PIN_ID_COUNT, TM_PICTURE_PIN_USE,
                                                TM_PICTURE_PIN_UNUSE};

clPoint2f At(int row, float dx) {
    stTestModeMenuItem const& item = BKMenu2[static_cast<std::size_t>(row)];
    return clPoint2f(item.x + dx, item.y);
}

int NonPin(int index) {
    clGhostManager const* const store = clGhostManager::getInstance();
    return store != nullptr ? store->getNonPinPlayerSize(index) : 0;
}

}  // namespace

int clSeqTestModeBookKeeping2Thread::sm_seq_id = 0;

clSeqTestModeBookKeeping2Thread::clSeqTestModeBookKeeping2Thread()
    : clTestModeBookKeepingPage(ROW_COUNT, ROW_NEXT_PAGE, ROW_EXIT) {
    for (std::size_t i = 0; i < COPIED_ROWS.size(); ++i) {
        Copy(COPIED_ROWS[i], COPIED_COUNTERS[i]);
    }
}

clSeqTestModeBookKeeping2Thread::~clSeqTestModeBookKeeping2Thread() = default;

// Rows 1, 3 and 4 are left out because no counter is copied into them; Draw computes or queries
// their figures.
void clSeqTestModeBookKeeping2Thread::CapValues() {
    for (int const row : COPIED_ROWS) {
        ValueAt(row) = nsTestMode::CapCount(ValueAt(row));
    }
}

void clSeqTestModeBookKeeping2Thread::Draw() {
    using nsTestMode::WHITE;
    nsTestMode::DrawBookKeepingFrame(TITLE, BKMenu2.data(), BKMenu2.size(), m_cursor.Colours());
    clTestMode const* const store = clTestMode::getInstance();
    clGhostManager const* const ghosts = clGhostManager::getInstance();
    int const g = nsTestMode::PlaysDivisor();
    int const plays = store != nullptr ? store->m_param[TM_PLAY_COUNT] : 0;
    DATRUMS_ID const anchor = DATRUMS_LEFT_MIDDLE;
    // Read once because it is shown in row 0 and is also the basis of the percentages in rows 1, 6
    // and 7.
    int const pinPlays = Value(0);
    nsTestMode::DrawFontNum(WHITE, At(0, 300.0f), anchor, "%d", pinPlays);
    // The factor is formed first and then multiplied: 2 PIN plays with a divisor of 8 give 12.5 *
    // 2 = 25%.
    nsTestMode::DrawFontNum(WHITE, At(1, 300.0f), anchor, "%d%%",
                            static_cast<int>(100.0f / static_cast<float>(g) * static_cast<float>(pinPlays)));
    nsTestMode::DrawFontNum(WHITE, At(2, 300.0f), anchor, "%d", Value(2));
    nsTestMode::DrawFontNum(WHITE, At(3, 300.0f), anchor, "%d/1000", ghosts != nullptr ? ghosts->getPinPlayerSize() : 0);
    // The screen order differs from the index order: NY is 3, SF 2, CH 0 and LD 1.
    nsTestMode::DrawFontNum(WHITE, At(4, 300.0f), anchor, "NY    %d/200", NonPin(3));
    nsTestMode::DrawFontNum(WHITE, At(4, 500.0f), anchor, "SF    %d/200", NonPin(2));
    nsTestMode::DrawFontNum(WHITE, At(4, 700.0f), anchor, "CH    %d/200", NonPin(0));
    nsTestMode::DrawFontNum(WHITE, At(4, 900.0f), anchor, "LD    %d/200", NonPin(1));
    int const pinUse = Value(6);
    // With no PIN plays the divisor becomes 1, which avoids an integer division by zero.
    int const pinDivisor = pinPlays > 0 ? pinPlays : 1;
    nsTestMode::DrawFontNum(WHITE, At(6, 300.0f), anchor, "%d", pinUse);
    // Widened to long long so that the multiplication by 100 cannot overflow an int. The division
    // truncates: 3 of 8 shows 37%.
    nsTestMode::DrawFontNum(WHITE, At(6, 400.0f), anchor, "%d%%",
                            static_cast<int>(static_cast<long long>(pinUse) * 100 / pinDivisor));
    int const pinUnuse = Value(7);
    // Plays without PIN are what remains of all plays: 12 plays with 4 PIN plays leave 8, so 2
    // photos show 25%. If the remainder is zero or negative, the divisor falls back to 1.
    int const others = plays - pinPlays;
    int const othersDivisor = others > 0 ? others : 1;
    nsTestMode::DrawFontNum(WHITE, At(7, 300.0f), anchor, "%d", pinUnuse);
    nsTestMode::DrawFontNum(WHITE, At(7, 400.0f), anchor, "%d%%",
                            static_cast<int>(100.0f / static_cast<float>(othersDivisor) * static_cast<float>(pinUnuse)));
}

int SeqTestModeBookKeeping2() {
    return RunFlowSequence<clSeqTestModeBookKeeping2Thread>("test mode bookkeeping 2");
}
