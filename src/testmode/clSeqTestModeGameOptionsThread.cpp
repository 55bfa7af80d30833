/*
 * Runs the page as a per-frame loop over one shared stPimpl: Run reads the enter button and the
 * select switches once, lets the current state act on them, works out the colours and yields.
 * selectMain moves the cursor and opens a value; selectNum changes it and, once confirmed, calls
 * SaveParam. SaveParam copies the page's values into clTestMode, saves them and has SetConf hand
 * the stored place to clNet. The values are read from clTestMode once, at construction, and all
 * four go back together. Draw and the getters only read what the loop has left in stPimpl.
 */
#include "testmode/clSeqTestModeGameOptionsThread.h"

#include "common/clPoint2f.h"
#include "network/clNet.h"
#include "system/SeqLaunch.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "system/clInputDevice.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeInputAssist.h"

#include <array>

namespace {

// Rows 0 to 3 carry a value and index the arrays below directly; EXIT, row 4, lies just past them
// and must never be used as an index.
constexpr int VALUE_COUNT = 4;
constexpr int MAX_PLACE = 4;
constexpr int DEFAULT_PLACE = 1;

// Handed to NextOfferedRow so that the cursor skips the two rows Draw leaves out; a row hidden
// here must be missing from Draw's label list too.
bool Shown(int row) {
    return row != clSeqTestModeGameOptionsThread::ROW_PIN && row != clSeqTestModeGameOptionsThread::ROW_NET_GROUP;
}

std::uint32_t PlaceColour(int value) {
    return value == DEFAULT_PLACE ? nsTestMode::GREEN : nsTestMode::WHITE;
}

}  // namespace

struct clSeqTestModeGameOptionsThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, ROW_EXIT};
    nsTestMode::clTestModeRepeat cursorRepeat;
    bool editing = false;
    // Working copies, changed freely while editing; the rest of the program sees a change only
    // after SaveParam has copied it out.
    std::array<int, VALUE_COUNT> values{1, 1, 1, 1};
    // The rows whose value the operator entered on this visit: only those win over a place the
    // environment or the program gave at start-up, which is never written to the file otherwise.
    std::array<bool, VALUE_COUNT> entered{};
    // Rewritten by ColourFrame after each state step and only read by Draw and ValueColour, so
    // drawing needs no blink logic of its own.
    std::array<std::uint32_t, VALUE_COUNT> valueColours{nsTestMode::WHITE, nsTestMode::WHITE, nsTestMode::WHITE,
                                                        nsTestMode::WHITE};
    nsTestMode::clTestModeValueHold hold;
    // Holds this frame's press for both the EXIT check in Run and the current state, so the two
    // act on the same reading.
    bool enter = false;
    nsTestMode::stSelectSwitches switches;
    nsTestMode::clTestModePowerClock power;
};

clSeqTestModeGameOptionsThread::clSeqTestModeGameOptionsThread()
    : m_state(&clSeqTestModeGameOptionsThread::selectMain), m_pimpl(std::make_unique<stPimpl>()) {
    if (clTestMode const* const testMode = clTestMode::getInstance()) {
        // Row i belongs to parameter TM_PCB_ID + i, here and in SaveParam, so the four parameters
        // must stay consecutive and in row order. Without a clTestMode the values stay at 1.
        for (int i = 0; i < VALUE_COUNT; ++i) {
            m_pimpl->values[static_cast<std::size_t>(i)] = testMode->m_param[static_cast<std::size_t>(TM_PCB_ID + i)];
        }
    }
}

clSeqTestModeGameOptionsThread::~clSeqTestModeGameOptionsThread() {
    // Covers the quit path too, where Run returns without saving. After a normal exit this is a
    // second save of the same values.
    SaveParam();
    // A page ended inside its busy hold must not leave the frame loop blind.
    if (clApplication* const application = clApplication::getInstance()) {
        application->m_watch_block = false;
    }
}

void clSeqTestModeGameOptionsThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    stPimpl& p = *m_pimpl;
    for (;;) {
        // Quitting leaves without naming a next sequence, unlike EXIT, which falls through to the
        // end of Run.
        if (nsTestMode::QuitRequested()) {
            return;
        }
        p.enter = nsTestMode::ButtonTriggered(clInputDevice::BUTTON_ENTER);
        p.switches = nsTestMode::ReadSelectSwitches();
        // Tested before the state runs, so EXIT never reaches selectMain. It cannot end an edit by
        // accident: selectNum leaves the cursor where it is, and editing starts only on the PCB ID
        // and TOTAL MACHINES rows.
        if (p.enter && p.cursor.Row() == ROW_EXIT) {
            break;
        }
        // One state step per frame. A state set inside this call first runs on the next pass, with
        // a fresh reading of enter, so the press that opens a value is not also taken as its
        // confirmation.
        m_state(*this);
        p.cursor.Blink();
        ColourFrame();
        p.power.Tick();
        Yield();
    }
    SaveParam();
    application->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqTestModeGameOptionsThread::ColourFrame() {
    stPimpl& p = *m_pimpl;
    p.valueColours[ROW_PCB_ID] = PlaceColour(p.values[ROW_PCB_ID]);
    p.valueColours[ROW_TOTAL_MACHINES] = PlaceColour(p.values[ROW_TOTAL_MACHINES]);
    p.valueColours[ROW_PIN] = nsTestMode::WHITE;
    p.valueColours[ROW_NET_GROUP] = nsTestMode::WHITE;
    int const row = p.cursor.Row();
    // Outside an edit the plain colours stand. The row test also keeps EXIT from indexing the
    // value arrays.
    if (!p.editing || row >= VALUE_COUNT) {
        return;
    }
    std::size_t const at = static_cast<std::size_t>(row);
    // Only the two place rows have a default to show. A place of 1 blinks between green and white
    // while being edited, a place of 3 between red and white.
    bool const atDefault = row <= ROW_TOTAL_MACHINES && p.values[at] == DEFAULT_PLACE;
    std::uint32_t const lit = atDefault ? nsTestMode::GREEN : nsTestMode::RED;
    p.valueColours[at] = p.cursor.BlinkCount() < nsTestMode::clTestModeCursor::BLINK_RED ? lit : nsTestMode::WHITE;
}

void clSeqTestModeGameOptionsThread::selectMain() {
    stPimpl& p = *m_pimpl;
    int const step = p.cursorRepeat.Step(p.switches);
    if (step != 0) {
        // PIN and NET GROUP are not offered: down the list they give way to EXIT, up it to TOTAL MACHINES.
        p.cursor.MoveTo(nsTestMode::NextOfferedRow(p.cursor.Row(), step, ROW_EXIT, &Shown, ROW_EXIT, ROW_TOTAL_MACHINES));
    }
    int const row = p.cursor.Row();
    if (p.enter && (row == ROW_PCB_ID || row == ROW_TOTAL_MACHINES)) {
        p.editing = true;
        // Starts the hold count afresh, so that holding a switch during an earlier edit has no
        // effect on this one.
        p.hold.Reset();
        m_state = &clSeqTestModeGameOptionsThread::selectNum;
    }
}

void clSeqTestModeGameOptionsThread::selectNum() {
    stPimpl& p = *m_pimpl;
    int& value = p.values[static_cast<std::size_t>(p.cursor.Row())];
    // A held switch and a fresh press are added separately, and both before enter is looked at, so
    // a change made in the confirming frame is still included.
    value += p.hold.Step(p.switches);
    if (p.switches.previousTrigger) {
        value += 1;
    } else if (p.switches.nextTrigger) {
        value -= 1;
    }
    // Wraps at both ends instead of stopping: 4 plus 1 gives 5, which becomes 1, and 1 minus 1
    // gives 0, which becomes 4. Any overshoot lands on the end value itself, not on a remainder.
    if (value > MAX_PLACE) {
        value = 1;
    } else if (value < 1) {
        value = MAX_PLACE;
    }
    if (!p.enter) {
        return;
    }
    p.editing = false;
    // Must be set before SaveParam, which reads it to decide which parameters to confirm.
    p.entered[static_cast<std::size_t>(p.cursor.Row())] = true;
    SaveParam();
    // The interface takes its new address meanwhile.
    clApplication* const application = clApplication::getInstance();
    // Raised before the first Yield, because other code gets its turn there. The loop stays inside
    // this state for 120 turns, so Run reads no input and makes no quit check until it is over.
    application->m_watch_block = true;
    for (int i = 0; i < BUSY_FRAMES; ++i) {
        Yield();
    }
    application->m_watch_block = false;
    m_state = &clSeqTestModeGameOptionsThread::selectMain;
}

void clSeqTestModeGameOptionsThread::SaveParam() {
    clTestMode* const testMode = clTestMode::getInstance();
    if (testMode == nullptr) {
        return;
    }
    for (int i = 0; i < VALUE_COUNT; ++i) {
        testMode->m_param[static_cast<std::size_t>(TM_PCB_ID + i)] = m_pimpl->values[static_cast<std::size_t>(i)];
    }
    // What the operator entered here is saved, also over a place given at start-up.
    for (int const row : {ROW_PCB_ID, ROW_TOTAL_MACHINES}) {
        if (m_pimpl->entered[static_cast<std::size_t>(row)]) {
            testMode->ConfirmGameOption(static_cast<std::size_t>(TM_PCB_ID + row));
        }
    }
    // The parameters and their confirmations have to be in place before this call, and SetConf
    // comes last because it reads the stored parameters, not the page's copies.
    testMode->saveGameOptionsParam(false);
    SetConf();
}

void clSeqTestModeGameOptionsThread::SetConf() {
    clTestMode const* const testMode = clTestMode::getInstance();
    clNet* const net = clNet::getInstance();
    if (testMode == nullptr || net == nullptr) {
        return;
    }
    // The operator counts cabinets from 1 and the link from 0: PCB ID 1 goes out as 0 and 4 as 3.
    // The total is a count and is passed unchanged.
    net->setPcbId(testMode->m_param[TM_PCB_ID] - 1);
    net->setTotalMachine(testMode->m_param[TM_TOTAL_MACHINES]);
    net->setGroup(testMode->m_param[TM_NET_GROUP]);
    // Comes after the setters, so that the interface is addressed with the new place already in
    // the link.
    net->setInterfaceAddress();
}

void clSeqTestModeGameOptionsThread::Draw() {
    stPimpl const& p = *m_pimpl;
    float const half = static_cast<float>(SCREEN_W / 2);
    nsTestMode::DrawHeading(TITLE);
    // Both strings are centred on the same point: the white one supplies only the brackets, and
    // the green one fills the gap between them.
    nsTestMode::DrawFont(clPoint2f(half, 70.0f), "[                 ]", nsTestMode::WHITE, DATRUMS_CENTER_MIDDLE, FONT_20);
    nsTestMode::DrawFont(clPoint2f(half, 70.0f), "DEFAULT IN GREEN", nsTestMode::GREEN, DATRUMS_CENTER_MIDDLE, FONT_20);
    nsTestMode::DrawSelectHints();
    clNet const* const net = clNet::getInstance();
    // Having no link object counts as finding no cabinet, so both cases show OFF.
    int const found = net != nullptr ? net->getFoundCount() : 0;
    if (found == 0) {
        nsTestMode::DrawFontNum(nsTestMode::WHITE, clPoint2f(half, LINKED_Y), DATRUMS_CENTER_MIDDLE, "LINKED= OFF");
    } else {
        nsTestMode::DrawFontNum(nsTestMode::WHITE, clPoint2f(half, LINKED_Y), DATRUMS_CENTER_MIDDLE, "LINKED= %d", found);
    }
    for (int row : {ROW_PCB_ID, ROW_TOTAL_MACHINES}) {
        stTestModeMenuItem const& item = GOMenu[static_cast<std::size_t>(row)];
        nsTestMode::DrawFontNum(p.valueColours[static_cast<std::size_t>(row)], clPoint2f(item.x + VALUE_DX, item.y),
                                item.anchor, "%d", p.values[static_cast<std::size_t>(row)]);
    }
    for (int row : {ROW_PCB_ID, ROW_TOTAL_MACHINES, ROW_EXIT}) {
        stTestModeMenuItem const& item = GOMenu[static_cast<std::size_t>(row)];
        nsTestMode::DrawFont(clPoint2f(item.x, item.y), item.label, LabelColour(row), item.anchor, FONT_20);
    }
}

int clSeqTestModeGameOptionsThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

bool clSeqTestModeGameOptionsThread::Editing() const {
    return m_pimpl->editing;
}

// A row without a value, such as EXIT, gives 0, which no place can be.
int clSeqTestModeGameOptionsThread::Value(int row) const {
    return row >= 0 && row < VALUE_COUNT ? m_pimpl->values[static_cast<std::size_t>(row)] : 0;
}

std::uint32_t clSeqTestModeGameOptionsThread::ValueColour(int row) const {
    return row >= 0 && row < VALUE_COUNT ? m_pimpl->valueColours[static_cast<std::size_t>(row)] : nsTestMode::WHITE;
}

std::uint32_t clSeqTestModeGameOptionsThread::LabelColour(int row) const {
    // While a value changes every label is white; the value blinks instead.
    return m_pimpl->editing ? nsTestMode::WHITE : m_pimpl->cursor.Colour(row);
}

int SeqTestModeGameOptions() {
    return RunFlowSequence<clSeqTestModeGameOptionsThread>("test mode game options");
}
