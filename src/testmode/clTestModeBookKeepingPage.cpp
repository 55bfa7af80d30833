/*
 * Runs a bookkeeping page as a fiber, one pass of the loop per frame. ENTER is handled before the
 * cursor moves, so it acts on the row shown in the last frame. The outcome leaves through
 * m_bk_exit or m_bk_next_page in clTestMode, which PageFrame sets, and through KeepRow.
 */
#include "testmode/clTestModeBookKeepingPage.h"

#include "system/clApplication.h"
#include "system/clInputDevice.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeInputAssist.h"

clTestModeBookKeepingPage::clTestModeBookKeepingPage(int rows, int nextRow, int exitRow)
    : m_next_row(nextRow), m_exit_row(exitRow), m_cursor(rows, exitRow),
      m_values(static_cast<std::size_t>(rows > 0 ? rows : 1), 0) {}

clTestModeBookKeepingPage::~clTestModeBookKeepingPage() = default;

void clTestModeBookKeepingPage::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    for (;;) {
        if (nsTestMode::QuitRequested()) {
            // Returns without the steps after the loop, because setting SEQ_ID_NONE there would
            // overwrite the quit id that QuitRequested has just set.
            return;
        }
        bool const enter = nsTestMode::ButtonTriggered(clInputDevice::BUTTON_ENTER);
        if (PageFrame(enter)) {
            break;
        }
        selectMain();
        m_cursor.Blink();
        CapValues();
        m_power.Tick();
        Yield();
    }
    KeepRow(m_cursor.Row());
    application->SetNextSeqId(SEQ_ID_NONE);
}

bool clTestModeBookKeepingPage::PageFrame(bool enter) {
    clTestMode* const store = clTestMode::getInstance();
    if (!enter || store == nullptr) {
        return false;
    }
    if (m_cursor.Row() == m_exit_row) {
        store->m_bk_exit = 1;
        return true;
    }
    if (m_cursor.Row() == m_next_row) {
        store->m_bk_next_page = 1;
        return true;
    }
    return false;
}

void clTestModeBookKeepingPage::selectMain() {
    // Two rows that wrap into each other: either switch, and every repeated step, toggles.
    m_cursor.Select(m_next_row, m_exit_row);
}

int clTestModeBookKeepingPage::Value(int row) const {
    return row >= 0 && row < static_cast<int>(m_values.size()) ? m_values[static_cast<std::size_t>(row)] : 0;
}

void clTestModeBookKeepingPage::Copy(int row, int position) {
    clTestMode const* const store = clTestMode::getInstance();
    ValueAt(row) = store != nullptr ? store->Count(position) : 0;
}

// Unlike Value, which gives 0 for a row outside the copies, this throws std::out_of_range, so
// derived pages must stay within their row count.
int& clTestModeBookKeepingPage::ValueAt(int row) {
    return m_values.at(static_cast<std::size_t>(row));
}
