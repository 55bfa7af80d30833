/*
 * Shows the third bookkeeping page, where every figure is a percentage of the plays. One pair of
 * tables drives both the copying in the constructor and the loop in Draw, so the two cannot
 * disagree about which rows carry a value. The rows hold raw counts, which are scaled only while
 * drawing.
 */
#include "testmode/clSeqTestModeBookKeeping3Thread.h"

#include "common/clPoint2f.h"
#include "system/SeqLaunch.h"
#include "testmode/TestModeBookKeeping.h"
#include "testmode/TestModeFont.h"
#include "testmode/clTestMode.h"

#include <array>

namespace {

// Rows 1-8 the cars, 10-11 the gearboxes, 13-16 the courses; rows 0, 9 and 12 are headings.
constexpr std::array<int, 14> SHARE_ROWS = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15, 16};
// Matched to SHARE_ROWS by index, not by row number: entry 8, TM_TRANS_AT, lands in row 10 because
// row 9 is a heading.
constexpr std::array<int, 14> SHARE_COUNTERS = {
    TM_CAR_VIPER, TM_CAR_MUSTANG,     TM_CAR_370Z,       TM_CAR_CORVETTE,         TM_CAR_RX7,
    TM_CAR_GTR,   TM_CAR_FORD_GT,     TM_CAR_EVO_X,      TM_TRANS_AT,             TM_TRANS_MT,
    TM_COURSE_NEW_YORK, TM_COURSE_CHICAGO, TM_COURSE_SAN_FRANCISCO, TM_COURSE_LONDON};

}  // namespace

int clSeqTestModeBookKeeping3Thread::sm_seq_id = 0;

clSeqTestModeBookKeeping3Thread::clSeqTestModeBookKeeping3Thread()
    : clTestModeBookKeepingPage(ROW_COUNT, ROW_NEXT_PAGE, ROW_EXIT) {
    for (std::size_t i = 0; i < SHARE_ROWS.size(); ++i) {
        Copy(SHARE_ROWS[i], SHARE_COUNTERS[i]);
    }
}

clSeqTestModeBookKeeping3Thread::~clSeqTestModeBookKeeping3Thread() = default;

void clSeqTestModeBookKeeping3Thread::Draw() {
    nsTestMode::DrawBookKeepingFrame(TITLE, BKMenu3.data(), BKMenu3.size(), m_cursor.Colours());
    // Nothing below tests for zero, so the page relies on this divisor not being 0. A divisor of 8
    // gives a factor of 12.5, and a count of 3 then shows 37% after truncation.
    float const share = 100.0f / static_cast<float>(nsTestMode::PlaysDivisorNonZero());
    for (int const row : SHARE_ROWS) {
        stTestModeMenuItem const& item = BKMenu3[static_cast<std::size_t>(row)];
        nsTestMode::DrawFontNum(nsTestMode::WHITE, clPoint2f(item.x + 300.0f, item.y), DATRUMS_LEFT_MIDDLE, "%d%%",
                                static_cast<int>(static_cast<float>(Value(row)) * share));
    }
}

int SeqTestModeBookKeeping3() {
    return RunFlowSequence<clSeqTestModeBookKeeping3Thread>("test mode bookkeeping 3");
}
