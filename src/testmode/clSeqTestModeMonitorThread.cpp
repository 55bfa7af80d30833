/*
 * Shows full-screen test pictures picked from a menu. Run keeps a two-way switch, showing: while
 * it is false selectMain moves the cursor and Draw lists the rows; while it is true the cursor is
 * frozen and Draw enters one sprite instead. ENTER flips the switch, and SetMonitorTest mirrors it
 * into clTestMode for the rest of the test mode, so the two have to change together.
 */
#include "testmode/clSeqTestModeMonitorThread.h"

#include "common/clSpriteEntry.h"
#include "common/clSpriteManager.h"
#include "system/SeqLaunch.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clTestMode.h"

#include <array>

namespace {

// Indexed by the menu row, 0 to 2, so the order follows the rows. EXIT is 3 and has no entry here.
constexpr std::array<int, 3> PICTURES = {clSeqTestModeMonitorThread::IMAGE_GRADATION,
                                         clSeqTestModeMonitorThread::IMAGE_CROSSHATCH,
                                         clSeqTestModeMonitorThread::IMAGE_FULL_WHITE};

void SetMonitorTest(bool on) {
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->m_monitor_test = on ? 1 : 0;
    }
}

}  // namespace

struct clSeqTestModeMonitorThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, ROW_EXIT};
    bool showing = false;
    int patternImage = IMAGE_GRADATION;
    nsTestMode::clTestModePowerClock power;
    clSpriteEntry picture;
};

clSeqTestModeMonitorThread::clSeqTestModeMonitorThread()
    : m_state(&clSeqTestModeMonitorThread::selectMain), m_pimpl(std::make_unique<stPimpl>()) {}

clSeqTestModeMonitorThread::~clSeqTestModeMonitorThread() {
    // A quit can come while a picture still shows; without this the flag would stay set after the
    // page is gone.
    SetMonitorTest(false);
}

void clSeqTestModeMonitorThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    stPimpl& p = *m_pimpl;
    for (;;) {
        int const row = p.cursor.Row();
        clInputDevice const* const input = clInputDevice::getInstance();
        bool const enter =
            input != nullptr && input->getTrigger(clInputDevice::BUTTON_ENTER, clInputDevice::DEVICE_ALL);
        if (input != nullptr && input->isExit()) {
            application->SetNextSeqId(SEQ_ID_QUIT);
            return;
        }
        // Has to come before the picture lookup, since row 3 would read past PICTURES. A shown
        // picture never meets this case: the cursor is then frozen on a row from 0 to 2.
        if (enter && row == ROW_EXIT) {
            application->SetNextSeqId(SEQ_ID_NONE);
            return;
        }
        if (enter) {
            p.patternImage = PICTURES[static_cast<std::size_t>(row)];
            if (p.showing) {
                p.showing = false;
                SetMonitorTest(false);
                // Row is at most 2 here, so the move ends at 3, EXIT, at the latest. selectMain
                // runs again in this same frame, from the new row.
                p.cursor.MoveTo(row + 1);
            } else {
                p.showing = true;
                SetMonitorTest(true);
            }
        }
        if (!p.showing) {
            m_state(*this);
        }
        p.cursor.Blink();
        p.power.Tick();
        Yield();
    }
}

void clSeqTestModeMonitorThread::selectMain() {
    m_pimpl->cursor.Select(0, ROW_COUNT - 1);
}

void clSeqTestModeMonitorThread::Draw() {
    stPimpl& p = *m_pimpl;
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawSelectHints();
    if (!p.showing) {
        nsTestMode::DrawRows(MTMenu.data(), MTMenu.size(), p.cursor.Colours());
        return;
    }
    // The picture's own size from the screen's top-left corner, over the texts.
    clGraphics* const graphics = clGraphics::getInstance();
    if (graphics == nullptr || graphics->getSpriteManager() == nullptr) {
        return;
    }
    // Started from a fresh entry each time, so no setting from the last frame's draw is carried
    // over.
    p.picture = clSpriteEntry();
    p.picture.m_image = p.patternImage;
    p.picture.setWholeImageUV();
    graphics->getSpriteManager()->entry(p.picture);
}

int clSeqTestModeMonitorThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

bool clSeqTestModeMonitorThread::Showing() const {
    return m_pimpl->showing;
}

int clSeqTestModeMonitorThread::PatternImage() const {
    return m_pimpl->patternImage;
}

int SeqTestModeMonitorThread() {
    return RunFlowSequence<clSeqTestModeMonitorThread>("test mode monitor");
}
