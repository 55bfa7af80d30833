/*
 * Lets the operator toggle seven lamps from a menu and repeats their states to the lamp driver
 * each frame. Run reads ENTER, lets selectMain move the cursor, flips the lamp of the row and
 * calls Lamp, which turns the stored flags into driver calls; Draw shows the same flags as ON or
 * OFF. The flags live in stPimpl and start all off, so the screen and the driver calls come from
 * one source.
 */
#include "testmode/clSeqTestModeLampTestThread.h"

#include "common/clPoint2f.h"
#include "system/SeqLaunch.h"
#include "system/clApplication.h"
#include "system/clInputDevice.h"
#include "system/clKickback.h"
#include "testmode/TestModeFont.h"
#include "testmode/clTestModeInputAssist.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"

#include <array>

namespace {

using Page = clSeqTestModeLampTestThread;

// The values are indices into both the lamps array and LPMenu, so their order has to match the
// menu's rows. EXIT follows at 7, outside the lamps.
enum emRow { ROW_NITROUS, ROW_VIEW_CHANGE, ROW_RING_TOP, ROW_RING_CENTER, ROW_RING_BOTTOM, ROW_KEYPAD, ROW_SEAT };

constexpr unsigned char FULL = 15;

}  // namespace

struct clSeqTestModeLampTestThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, ROW_EXIT};
    std::array<bool, LAMP_COUNT> lamps{};
    nsTestMode::clTestModePowerClock power;
};

clSeqTestModeLampTestThread::clSeqTestModeLampTestThread()
    : m_state(&clSeqTestModeLampTestThread::selectMain), m_pimpl(std::make_unique<stPimpl>()) {}

clSeqTestModeLampTestThread::~clSeqTestModeLampTestThread() {
    // Done here rather than at the end of Run, so the lamps are reset on a quit as well as on
    // EXIT.
    if (clKickback* const driver = clKickback::getInstance()) {
        driver->initLamp();
    }
}

void clSeqTestModeLampTestThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    stPimpl& p = *m_pimpl;
    for (;;) {
        if (nsTestMode::QuitRequested()) {
            return;
        }
        bool const enter =
            nsTestMode::ButtonTriggered(clInputDevice::BUTTON_ENTER);
        if (enter && p.cursor.Row() == ROW_EXIT) {
            break;
        }
        // EXIT was tested with the row before this move; the toggle below uses the row after it.
        // With ENTER and a step from 6 to 7 in one frame, row is 7, no lamp flips, and the page
        // stays open until ENTER is pressed on EXIT.
        m_state(*this);
        int const row = p.cursor.Row();
        if (enter && row >= 0 && row < LAMP_COUNT) {
            p.lamps[static_cast<std::size_t>(row)] = !p.lamps[static_cast<std::size_t>(row)];
        }
        p.cursor.Blink();
        Lamp();
        p.power.Tick();
        Yield();
    }
    application->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqTestModeLampTestThread::selectMain() {
    m_pimpl->cursor.Select(0, ROW_COUNT - 1);
}

void clSeqTestModeLampTestThread::Lamp() {
    clKickback* const driver = clKickback::getInstance();
    if (driver == nullptr) {
        return;
    }
    std::array<bool, LAMP_COUNT> const& on = m_pimpl->lamps;
    // Level and blink flag come from the same state: a lamp that is on gets 15 and true, one that
    // is off gets 0 and false.
    auto const level = [&on](int row) { return on[static_cast<std::size_t>(row)] ? FULL : 0; };
    auto const blink = [&on](int row) { return on[static_cast<std::size_t>(row)]; };
    // The driver's order: view change, nitrous, then the rings from the top, the ten-key, the seat.
    driver->setLampView(level(ROW_VIEW_CHANGE), blink(ROW_VIEW_CHANGE));
    driver->setLampNitro(level(ROW_NITROUS), blink(ROW_NITROUS));
    driver->setLampRingTopKey(level(ROW_RING_TOP), blink(ROW_RING_TOP));
    driver->setLampRingCenterKey(level(ROW_RING_CENTER), blink(ROW_RING_CENTER));
    driver->setLampRingBottomKey(level(ROW_RING_BOTTOM), blink(ROW_RING_BOTTOM));
    driver->setLampPinKey(level(ROW_KEYPAD), blink(ROW_KEYPAD));
    driver->setLampSheetKey(level(ROW_SEAT), blink(ROW_SEAT));
}

void clSeqTestModeLampTestThread::Draw() {
    stPimpl const& p = *m_pimpl;
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawSelectHints();
    nsTestMode::DrawRows(LPMenu.data(), LPMenu.size(), p.cursor.Colours());
    for (int row = 0; row < LAMP_COUNT; ++row) {
        stTestModeMenuItem const& item = LPMenu[static_cast<std::size_t>(row)];
        nsTestMode::DrawFont(clPoint2f(item.x + STATE_DX, item.y), p.lamps[static_cast<std::size_t>(row)] ? "ON" : "OFF",
                             nsTestMode::WHITE, DATRUMS_LEFT_MIDDLE, FONT_20);
    }
}

int clSeqTestModeLampTestThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

bool clSeqTestModeLampTestThread::LampOn(int row) const {
    // A row outside 0 to 6, EXIT included, answers false without touching the array.
    return row >= 0 && row < LAMP_COUNT && m_pimpl->lamps[static_cast<std::size_t>(row)];
}

int SeqTestModeLampTestThread() {
    return RunFlowSequence<clSeqTestModeLampTestThread>("test mode lamp test");
}
