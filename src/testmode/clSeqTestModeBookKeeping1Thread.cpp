/*
 * Shows the first bookkeeping page and does its per-frame work on top of a shared page base class.
 * The constructor binds store counters to rows, PageFrame refreshes the power-on time and reacts
 * to ENTER, and Draw formats the bound values together with times and ratios worked out on the
 * spot. Requests to leave are written into the shared clTestMode object, so without that object
 * ENTER has no effect in this code. The export's message flag and result are set in PageFrame and
 * read in Draw.
 */
#include "testmode/clSeqTestModeBookKeeping1Thread.h"

#include "common/clCommandRunner.h"
#include "common/clPoint2f.h"
#include "system/SeqLaunch.h"
#include "system/clInputDevice.h"
#include "testmode/TestModeBookKeeping.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeUsbExport.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeInputAssist.h"

#include <array>

namespace {

// Paired by index with COPIED_COUNTERS: row 3 takes TM_PLAY_COUNT and row 12 takes TM_VS4_COUNT. A
// change to one list needs the same change at the same place in the other.
constexpr std::array<int, 8> COPIED_ROWS = {3, 4, 6, 7, 9, 10, 11, 12};
constexpr std::array<int, 8> COPIED_COUNTERS = {TM_PLAY_COUNT,   TM_CONTINUE_COUNT, TM_TOTAL_COIN, TM_TOTAL_SERVICE,
                                                TM_SINGLE_COUNT, TM_VS2_COUNT,      TM_VS3_COUNT,  TM_VS4_COUNT};
constexpr int FIRST_MODE_ROW = 9;
constexpr int LAST_MODE_ROW = 12;


// The row indexes BKMenu without a bounds check, so callers must pass an existing row. A positive
// dx moves the value to the right of its label.
clPoint2f At(int row, float dx) {
    stTestModeMenuItem const& item = BKMenu[static_cast<std::size_t>(row)];
    return clPoint2f(item.x + dx, item.y);
}

}  // namespace

// Static, so it outlives the page object: a page closed after 20 message frames leaves 20 here,
// and the next message counts on from there.
int clSeqTestModeBookKeeping1Thread::sm_csv_draw_count = 0;
int clSeqTestModeBookKeeping1Thread::sm_seq_id = 0;

clSeqTestModeBookKeeping1Thread::clSeqTestModeBookKeeping1Thread()
    : clTestModeBookKeepingPage(ROW_COUNT, ROW_NEXT_PAGE, ROW_EXIT) {
    for (std::size_t i = 0; i < COPIED_ROWS.size(); ++i) {
        Copy(COPIED_ROWS[i], COPIED_COUNTERS[i]);
    }
}

clSeqTestModeBookKeeping1Thread::~clSeqTestModeBookKeeping1Thread() = default;

// The result is taken before the clean-up and returned unchanged, so how the removal goes has no
// influence on the message shown.
int clSeqTestModeBookKeeping1Thread::ExportToStick(clTestMode& store) {
    int const result = store.OutCsvFile();
    if (!nsTestMode::IsStickMounted("save0")) {
        clCommandRunner::Execute(CLEAN_STICK_COMMAND);
    }
    return result;
}

bool clSeqTestModeBookKeeping1Thread::PageFrame(bool enter) {
    clTestMode* const store = clTestMode::getInstance();
    if (store != nullptr) {
        store->SetPowerOnTimes();
    }
    int const row = m_cursor.Row();
    if (row == ROW_NEXT_PAGE && enter && store != nullptr) {
        store->m_bk_next_page = 1;
        return true;
    }
    if (row == ROW_EXIT) {
        bool const exportHeld = nsTestMode::ButtonHeld(clInputDevice::BUTTON_NITROUS) && nsTestMode::ButtonHeld(clInputDevice::BUTTON_SERVICE);
        if (exportHeld) {
            if (enter && store != nullptr) {
                m_message = true;
                m_result = ExportToStick(*store);
            }
        } else if (enter && store != nullptr) {
            store->m_bk_exit = 1;
            return true;
        }
    }
    if (m_message) {
        sm_csv_draw_count += 1;
        // The increment comes before this test and already runs in the export's own frame.
        // Counting from 0, calls 1 to 50 leave the message up, and call 51 takes it down and
        // resets the count.
        if (sm_csv_draw_count > MESSAGE_FRAMES) {
            m_message = false;
            sm_csv_draw_count = 0;
        }
    }
    return false;
}

// Only the copied rows are capped, in place. Rows 0, 1, 2 and 5 hold no copied counter; Draw works
// them out itself.
void clSeqTestModeBookKeeping1Thread::CapValues() {
    for (int const row : COPIED_ROWS) {
        ValueAt(row) = nsTestMode::CapCount(ValueAt(row));
    }
}

void clSeqTestModeBookKeeping1Thread::Draw() {
    using nsTestMode::WHITE;
    nsTestMode::DrawBookKeepingFrame(TITLE, BKMenu.data(), BKMenu.size(), m_cursor.Colours());
    clTestMode const* const store = clTestMode::getInstance();
    std::uint64_t const power = store != nullptr ? store->GetU64(TM_POWER_ON_TIME) : 0;
    int const play = nsTestMode::PlaySeconds();
    int const g = nsTestMode::PlaysDivisor();
    int const plays = store != nullptr ? store->m_param[TM_PLAY_COUNT] : 0;
    DATRUMS_ID const anchor = DATRUMS_LEFT_MIDDLE;
    nsTestMode::DrawFontNum(WHITE, At(0, 400.0f), anchor, "%s", nsTestMode::FormatPowerTime(power).c_str());
    // A damaged negative play time shows as none rather than as a huge one.
    std::uint64_t const playShown = play > 0 ? static_cast<std::uint64_t>(play) : 0;
    nsTestMode::DrawFontNum(WHITE, At(1, 400.0f), anchor, "%s", nsTestMode::FormatPowerTime(playShown).c_str());
    // Share of the power-on time spent playing: 1800 s of play in 7200 s gives 25.0%. The test for
    // zero power-on time keeps the division valid.
    float const ratio = play > 0 && power != 0
                            ? static_cast<float>(play) * 100.0f / static_cast<float>(power)
                            : 0.0f;
    nsTestMode::DrawFontNum(WHITE, At(2, 400.0f), anchor, "%.1f%%", static_cast<double>(ratio));
    nsTestMode::DrawFontNum(WHITE, At(3, 400.0f), anchor, "%d", Value(3));
    nsTestMode::DrawFontNum(WHITE, At(4, 400.0f), anchor, "%d", Value(4));
    // Whole seconds per play: 1000 s over a divisor of 3 gives 333, drawn as 00:05:33. Without
    // plays the division is skipped and the average is 0.
    int const average = plays > 0 ? play / g : 0;
    nsTestMode::DrawFontNum(WHITE, At(5, 400.0f), anchor, "%02d:%02d:%02d", average / 3600, (average % 3600) / 60,
                            average % 60);
    nsTestMode::DrawFontNum(WHITE, At(6, 400.0f), anchor, "%d", Value(6));
    nsTestMode::DrawFontNum(WHITE, At(7, 400.0f), anchor, "%d", Value(7));
    float const share = 1.0f / static_cast<float>(g);
    for (int row = FIRST_MODE_ROW; row <= LAST_MODE_ROW; ++row) {
        int const count = Value(row);
        nsTestMode::DrawFontNum(WHITE, At(row, 200.0f), anchor, "%d", count);
        // The cast drops the fraction, so 1 play of 3 shows 33%, and the four modes together can
        // come to less than 100%.
        nsTestMode::DrawFontNum(WHITE, At(row, 300.0f), anchor, "%d%%",
                                static_cast<int>(static_cast<float>(count * 100) * share));
    }
    if (m_message) {
        nsTestMode::DrawFont(At(ROW_EXIT, 400.0f), ResultText(m_result), WHITE, anchor, FONT_20);
    }
}

int SeqTestModeBookKeeping1() {
    return RunFlowSequence<clSeqTestModeBookKeeping1Thread>("test mode bookkeeping 1");
}
