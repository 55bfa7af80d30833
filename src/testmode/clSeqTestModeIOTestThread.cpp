/*
 * Runs the I/O test menu and starts the page the operator picks. SeqTestModeIOTest loops: it runs
 * the menu as its own sequence, then calls the picked page's launcher from the IOTestPages table,
 * then shows the menu again. The chosen row leaves the menu object by two ways: sm_seq_id tells
 * the loop what to start, and m_io_cursor in clTestMode puts the next menu's cursor back. End
 * writes both before the menu sequence finishes.
 */
#include "testmode/clSeqTestModeIOTestThread.h"

#include "common/clPoint2f.h"
#include "system/SeqLaunch.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "system/clInputDevice.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clSeqTestModeCamSetThread.h"
#include "testmode/clSeqTestModeIFInitializeThread.h"
#include "testmode/clSeqTestModeLampTestThread.h"
#include "testmode/clSeqTestModePcbThread.h"
#include "testmode/clSeqTestModeSwitchTestThread.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeInputAssist.h"

#include <algorithm>

namespace {

using Page = clSeqTestModeIOTestThread;

// The row entered last: what the launcher starts once the menu has ended.
int sm_seq_id = Page::ROW_EXIT;

bool CalibrationJustSaved() {
    clTestMode const* const testMode = clTestMode::getInstance();
    return testMode != nullptr && testMode->m_if_init_done != 0;
}

}  // namespace

struct clSeqTestModeIOTestThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, ROW_EXIT};
    nsTestMode::clTestModePowerClock power;
};

clSeqTestModeIOTestThread::clSeqTestModeIOTestThread()
    : m_state(&clSeqTestModeIOTestThread::selectMain), m_pimpl(std::make_unique<stPimpl>()) {
    clTestMode const* const testMode = clTestMode::getInstance();
    // A stored row outside 0 to 5 is pulled to the nearest end, so 9 gives 5, which is EXIT; with
    // no clTestMode the menu starts on EXIT as well.
    int const start = testMode != nullptr ? std::clamp(testMode->m_io_cursor, 0, ROW_COUNT - 1) : ROW_EXIT;
    m_pimpl->cursor.MoveTo(start);
}

clSeqTestModeIOTestThread::~clSeqTestModeIOTestThread() = default;

void clSeqTestModeIOTestThread::Run(void*) {
    for (;;) {
        // Quitting leaves without End, so sm_seq_id and m_io_cursor keep what the previous menu
        // left there.
        if (nsTestMode::QuitRequested()) {
            return;
        }
        m_state(*this);
        // Looked at after the state has moved the cursor, so ENTER in the same frame as a select
        // step takes the row just reached.
        if (nsTestMode::ButtonTriggered(clInputDevice::BUTTON_ENTER)) {
            break;
        }
        m_pimpl->cursor.Blink();
        // The calibration page asks for the switch test: this menu gives way at once.
        if (CalibrationJustSaved()) {
            break;
        }
        m_pimpl->power.Tick();
        Yield();
    }
    End();
}

void clSeqTestModeIOTestThread::End() {
    int const row = m_pimpl->cursor.Row();
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->m_io_cursor = row;
    }
    sm_seq_id = row;
    // SEQ_ID_NONE makes the launcher go on to the picked page; any other id is handed straight up
    // to its caller.
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqTestModeIOTestThread::selectMain() {
    m_pimpl->cursor.Select(0, ROW_COUNT - 1);
}

void clSeqTestModeIOTestThread::Draw() {
    float const half = static_cast<float>(SCREEN_W / 2);
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawFont(clPoint2f(half, nsTestMode::HINT_Y), HINT, nsTestMode::WHITE, DATRUMS_CENTER_MIDDLE,
                         FONT_20);
    nsTestMode::DrawRows(IOMenu.data(), IOMenu.size(), m_pimpl->cursor.Colours());
}

int clSeqTestModeIOTestThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

std::uint32_t clSeqTestModeIOTestThread::RowColour(int row) const {
    return m_pimpl->cursor.Colour(row);
}

int clSeqTestModeIOTestThread::ChosenRow() {
    return sm_seq_id;
}

namespace nsTestMode {

IOTestLaunchers& IOTestPages() {
    // Built on the first call and shared by reference from then on, so an entry changed by a
    // caller holds for the later rounds of the menu.
    static IOTestLaunchers pages = [] {
        IOTestLaunchers made{};
        made[Page::ROW_CAMERA_SETTING] = &SeqTestModeCamSet;
        made[Page::ROW_IF_INITIALIZE] = &SeqTestModeIFInitialize;
        made[Page::ROW_SWITCH_TEST] = &SeqTestModeSwitchTestThread;
        made[Page::ROW_LAMP_TEST] = &SeqTestModeLampTestThread;
        made[Page::ROW_PCB_CHECK] = &SeqTestModePcbThread;
        return made;
    }();
    return pages;
}

}  // namespace nsTestMode

int SeqTestModeIOTest() {
    clApplication const* const application = clApplication::getInstance();
    for (;;) {
        int const id = RunFlowSequence<clSeqTestModeIOTestThread>("test mode i/o test");
        if (id != SEQ_ID_NONE) {
            return id;
        }
        // What a test page returns is not looked at: the end of the test mode shows in the flag.
        if (CalibrationJustSaved()) {
            SeqTestModeSwitchTestThread();
        } else if (sm_seq_id >= 0 && sm_seq_id < Page::ROW_EXIT) {
            // EXIT is 5, one past the table's last index, so the range test has to stay ahead of
            // this lookup.
            if (nsTestMode::PageLauncher const page = nsTestMode::IOTestPages()[static_cast<std::size_t>(sm_seq_id)]) {
                page();
            }
        }
        if (!application->m_test_mode || sm_seq_id == Page::ROW_EXIT) {
            return SEQ_ID_NONE;
        }
    }
}
