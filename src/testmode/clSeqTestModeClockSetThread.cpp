/*
 * Edits a copy of the date and time and makes it the game clock when the set row is confirmed. Run
 * handles EXIT and the set row itself and passes other turns to m_state, which is selectMain while
 * a row is being chosen and one of five editors while a value changes. ENTER moves between the
 * two, and the editors share EditField, each with its own step function and hold counter. Once a
 * field has been opened, the page shows the copy instead of the running clock, and leaving by EXIT
 * drops that copy.
 */
#include "testmode/clSeqTestModeClockSetThread.h"

#include "common/clLocale.h"
#include "common/clPoint2f.h"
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

using Page = clSeqTestModeClockSetThread;

// The steps of the five fields; each carries into the larger fields.
clDateTime& StepYear(clDateTime& time, int n) {
    return time.addYear(n, 0);
}
clDateTime& StepMonth(clDateTime& time, int n) {
    return time.addMonth(n, false, 0);
}
clDateTime& StepDay(clDateTime& time, int n) {
    return time.addDay(n, false, 0);
}
clDateTime& StepHour(clDateTime& time, int n) {
    return time.addHour(n, false, 0);
}
clDateTime& StepMinute(clDateTime& time, int n) {
    return time.addMinute(n, false, 0);
}

}  // namespace

// The editing flag is true only while a field editor runs. The edited flag turns true when the
// first field is opened and is not cleared again for the life of the page.
struct clSeqTestModeClockSetThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, ROW_EXIT};
    bool editing = false;
    bool edited = false;
    std::array<std::uint32_t, FIELD_COUNT + 1> valueColours{nsTestMode::GREEN, nsTestMode::GREEN, nsTestMode::GREEN,
                                                            nsTestMode::GREEN, nsTestMode::GREEN, nsTestMode::GREEN};
    clDateTime edit;  // the game clock when the page opened
    bool enter = false;
    nsTestMode::stSelectSwitches switches;
};

clSeqTestModeClockSetThread::clSeqTestModeClockSetThread()
    : m_state(&clSeqTestModeClockSetThread::selectMain), m_pimpl(std::make_unique<stPimpl>()) {}

clSeqTestModeClockSetThread::~clSeqTestModeClockSetThread() = default;

void clSeqTestModeClockSetThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    stPimpl& p = *m_pimpl;
    for (;;) {
        // A quit drops any edit and skips the SetNextSeqId call below the loop.
        if (nsTestMode::QuitRequested()) {
            return;
        }
        p.enter = nsTestMode::ButtonTriggered(clInputDevice::BUTTON_ENTER);
        p.switches = nsTestMode::ReadSelectSwitches();
        // Read before the state runs, so ENTER acts on the row the cursor already stood on. The
        // editors do not move the cursor, so while one is active the row stays a field row and
        // neither EXIT nor the set row can fire.
        int const row = p.cursor.Row();
        if (p.enter && row == ROW_EXIT) {
            break;
        }
        if (p.enter && row == ROW_SET) {
            SetClock();
            break;
        }
        m_state(*this);
        // Comes after the state, so a field opened or closed in this turn already gets its new
        // colour.
        ColourFrame();
        Yield();
    }
    // Reached both by EXIT and after the clock has been set.
    application->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqTestModeClockSetThread::SetClock() {
    // Without an edit, Shown returns the running clock, so confirming then stores the current
    // minute with zeros after it.
    clDateTime const shown = Shown();
    // The year is brought into 2010..2099; a 29 February that this moves into a common year is
    // taken as the 28th (the day is held to the month's length).
    clDateTime const wanted(shown.getYear(), shown.getMonth(), shown.getDay(), shown.getHour(), shown.getMinute(), 0,
                            0, 0);
    // With a clLocale object the new time goes through that object. Without one it is stored by
    // the static call, and the clock difference is saved only if that call reports success.
    if (clLocale* const locale = clLocale::getInstance()) {
        locale->setDateTime(wanted, 1);
    } else if (clLocale::StoreSetting(wanted, 1)) {
        clTestMode::getInstance()->SaveClockDifference();
    }
    clLocale::m_time_count = 0;
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->ResettingPowerOnTimes();
    }
}

// The order matters: the red fill comes first and the field being edited is overwritten
// afterwards, otherwise its blinking would be lost. Because the fill repeats every turn, the
// values do not return to green after the first edit.
void clSeqTestModeClockSetThread::ColourFrame() {
    stPimpl& p = *m_pimpl;
    p.cursor.Blink();
    int const row = p.cursor.Row();
    if (p.edited) {
        p.valueColours.fill(nsTestMode::RED);
    }
    // The row is also the index into valueColours, so the test keeps the set and EXIT rows out of
    // it.
    if (p.editing && row < FIELD_COUNT) {
        p.valueColours[static_cast<std::size_t>(row)] =
            p.cursor.BlinkCount() < nsTestMode::clTestModeCursor::BLINK_RED ? nsTestMode::RED : nsTestMode::WHITE;
    }
}

void clSeqTestModeClockSetThread::selectMain() {
    stPimpl& p = *m_pimpl;
    p.cursor.Select(0, ROW_COUNT - 1, p.switches);
    if (!p.enter) {
        return;
    }
    // Indexed by cursor row, so the order must match ROW_YEAR to ROW_MINUTE.
    static constexpr nsTestMode::teStateMachine<Page>::State EDITORS[FIELD_COUNT] = {
        &Page::selectYear, &Page::selectMonth, &Page::selectDay, &Page::selectHour, &Page::selectMinute};
    int const row = p.cursor.Row();
    if (row >= 0 && row < FIELD_COUNT) {
        // Set on opening the field, not on the first change. From here on the display stands still
        // at the copied time.
        p.edited = true;
        p.valueColours.fill(nsTestMode::RED);
        // Run calls the state once per turn, so the editor first runs in the next one, and the
        // ENTER that opened the field does not close it as well.
        m_state = EDITORS[row];
    }
}

// Common body of the five editors: "next" lowers the field and "previous" raises it. The caller
// owns the hold count, and the step function does the carrying into larger fields.
void clSeqTestModeClockSetThread::EditField(int& hold, tfStep step) {
    stPimpl& p = *m_pimpl;
    // A held switch steps once the count exceeds HOLD_FRAMES and then starts again from 0; a limit
    // of 10 would step in every 11th held turn. If both switches are held, "next" wins. Letting go
    // does not clear the count.
    if (p.switches.nextHeld) {
        hold += 1;
        if (hold > HOLD_FRAMES) {
            step(p.edit, -1);
            hold = 0;
        }
    } else if (p.switches.previousHeld) {
        hold += 1;
        if (hold > HOLD_FRAMES) {
            step(p.edit, +1);
            hold = 0;
        }
    }
    p.editing = true;
    // A fresh press steps at once, so a short tap changes the value by one without waiting for the
    // hold count.
    if (p.switches.nextTrigger) {
        step(p.edit, -1);
    } else if (p.switches.previousTrigger) {
        step(p.edit, +1);
    }
    // Checked last, so a step made in the same turn as ENTER is kept.
    if (p.enter) {
        p.editing = false;
        hold = 0;
        m_state = &clSeqTestModeClockSetThread::selectMain;
    }
}

// Each editor keeps its hold count for the program's life: a count left over from an earlier
// visit counts on.
void clSeqTestModeClockSetThread::selectYear() {
    // Each editor has a static of its own, so holding a switch in one field does not advance the
    // count of another.
    static int inp_num = 0;
    EditField(inp_num, &StepYear);
}

void clSeqTestModeClockSetThread::selectMonth() {
    static int inp_num = 0;
    EditField(inp_num, &StepMonth);
}

void clSeqTestModeClockSetThread::selectDay() {
    static int inp_num = 0;
    EditField(inp_num, &StepDay);
}

void clSeqTestModeClockSetThread::selectHour() {
    static int inp_num = 0;
    EditField(inp_num, &StepHour);
}

void clSeqTestModeClockSetThread::selectMinute() {
    static int inp_num = 0;
    EditField(inp_num, &StepMinute);
}

// Both Draw and SetClock take their time from here, so the time stored is based on the one on the
// screen.
clDateTime clSeqTestModeClockSetThread::Shown() const {
    return m_pimpl->edited ? m_pimpl->edit : clApplication::GetDate();
}

void clSeqTestModeClockSetThread::Draw() {
    stPimpl const& p = *m_pimpl;
    // Fetched once per drawing, so all fields come from the same moment even if the running clock
    // passes into a new minute meanwhile.
    clDateTime const shown = Shown();
    float const half = static_cast<float>(SCREEN_W / 2);
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawSelectHints();
    nsTestMode::DrawFontNum(nsTestMode::WHITE, clPoint2f(half + CLOCK_DX, CLOCK_Y), DATRUMS_LEFT_MIDDLE,
                            "CLOCK\t\t%02d/%02d/%d\t%s %02d:%02d:%02d", shown.getMonth(), shown.getDay(),
                            shown.getYear(), shown.getWdayStr(), shown.getHour(), shown.getMinute(),
                            shown.getSecond());
    auto const at = [](int row, float dx) {
        stTestModeMenuItem const& item = CSMenu[static_cast<std::size_t>(row)];
        return clPoint2f(item.x + dx, item.y);
    };
    DATRUMS_ID const anchor = CSMenu[0].anchor;
    // Only the last two digits are the editable part: 2015 shows as 15 beside the fixed "+ 2000".
    nsTestMode::DrawFontNum(p.valueColours[ROW_YEAR], at(ROW_YEAR, VALUE_DX), anchor, "%02d", shown.getYear() % 100);
    nsTestMode::DrawFontNum(nsTestMode::WHITE, at(ROW_YEAR, CENTURY_DX), anchor, "+ 2000");
    nsTestMode::DrawFontNum(p.valueColours[ROW_MONTH], at(ROW_MONTH, VALUE_DX), anchor, "%02d", shown.getMonth());
    nsTestMode::DrawFontNum(p.valueColours[ROW_DAY], at(ROW_DAY, VALUE_DX), anchor, "%02d", shown.getDay());
    nsTestMode::DrawFontNum(p.valueColours[ROW_HOUR], at(ROW_HOUR, VALUE_DX), anchor, "%02d", shown.getHour());
    nsTestMode::DrawFontNum(p.valueColours[ROW_MINUTE], at(ROW_MINUTE, VALUE_DX), anchor, "%02d", shown.getMinute());
    for (int row = 0; row < ROW_COUNT; ++row) {
        stTestModeMenuItem const& item = CSMenu[static_cast<std::size_t>(row)];
        nsTestMode::DrawFont(clPoint2f(item.x, item.y), item.label, LabelColour(row), item.anchor, FONT_20);
    }
}

int clSeqTestModeClockSetThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

bool clSeqTestModeClockSetThread::Editing() const {
    return m_pimpl->editing;
}

// Unlike Editing, this stays true after the field is closed, and it tells whether the page still
// follows the running clock.
bool clSeqTestModeClockSetThread::Edited() const {
    return m_pimpl->edited;
}

// An index outside the fields gives white instead of reading past the array.
std::uint32_t clSeqTestModeClockSetThread::ValueColour(int field) const {
    return field >= 0 && field < FIELD_COUNT ? m_pimpl->valueColours[static_cast<std::size_t>(field)]
                                             : nsTestMode::WHITE;
}

std::uint32_t clSeqTestModeClockSetThread::LabelColour(int row) const {
    // While a field changes its value blinks and the labels stay white.
    if (m_pimpl->editing) {
        return nsTestMode::WHITE;
    }
    return m_pimpl->cursor.Colour(row);
}

int SeqTestModeClockSetThread() {
    return RunFlowSequence<clSeqTestModeClockSetThread>("test mode clock setting");
}
