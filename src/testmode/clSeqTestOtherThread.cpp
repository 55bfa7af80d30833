/*
 * Runs the operator's OTHERS page as a fiber and chains it with the two sub-pages it leads to.
 * Each frame Run reads the switches once into the pimpl, lets the method held in m_state act on
 * them, then works out the value colours that Draw shows. ENTER on a leaving row ends the fiber
 * with its row in the static sm_seq_id, which SeqTestOtherThread reads after the page to choose
 * the sub-page. Values come from clTestMode in the constructor and go back through SaveParam on a
 * confirmed edit, on leaving and in the destructor.
 */
#include "testmode/clSeqTestOtherThread.h"

#include "common/clConfig.h"
#include "common/clDateTime.h"
#include "common/clPoint2f.h"
#include "system/SeqLaunch.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "system/clInputDevice.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clSeqTestModeClockSetThread.h"
#include "testmode/clSeqTestModeEmergencyThread.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeInputAssist.h"

namespace {

using Page = clSeqTestOtherThread;

// Colour of a value at rest: 0 is the default choice of both unit and language, so green marks a
// setting still at its default.
std::uint32_t ChoiceColour(int value) {
    return value == 0 ? nsTestMode::GREEN : nsTestMode::WHITE;
}

// A value being changed blinks: white from the blink's 30th frame, before that green at its
// default (0) and red otherwise.
std::uint32_t EditedColour(int value, int blink) {
    if (blink >= nsTestMode::clTestModeCursor::BLINK_RED) {
        return nsTestMode::WHITE;
    }
    return value == 0 ? nsTestMode::GREEN : nsTestMode::RED;
}

}  // namespace

// Static because SeqTestOtherThread asks for the row through LastRow once the page has run,
// without holding the page object.
int clSeqTestOtherThread::sm_seq_id = clSeqTestOtherThread::ROW_EXIT;

// The page's working copy. The edit methods change these values and not the store, so a half-made
// choice reaches clTestMode only when SaveParam runs.
struct clSeqTestOtherThread::stPimpl {
    // The cursor starts on EXIT, so ENTER pressed straight after opening leaves the page and
    // changes nothing.
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, ROW_EXIT};
    nsTestMode::clTestModeInputAssist<int> valueAssist;
    // Names the value that blinks. selectMain clears it and the edit methods set it on each of
    // their turns, so after ENTER it follows the change of state one turn later.
    int editMode = EDIT_NONE;
    int measurement = 0;
    int language = 0;
    // The two further numbers stay at 10 only without a clTestMode; otherwise the constructor
    // takes them from the store, and SaveParam hands them back.
    int number2 = 10;
    int number3 = 10;
    std::uint32_t measurementColour = nsTestMode::GREEN;
    std::uint32_t languageColour = nsTestMode::GREEN;
    // ENTER and the select switches are read once per frame in Run, so the state method works on
    // the same input that the leaving test saw.
    bool enter = false;
    nsTestMode::stSelectSwitches switches;
    nsTestMode::clTestModePowerClock power;
};

// Asked afresh by both selectMain and Draw, so the row the cursor skips and the row left undrawn
// are the same one. Without a store the row is not offered.
bool clSeqTestOtherThread::ClockSettingOffered() {
    clTestMode const* const testMode = clTestMode::getInstance();
    return testMode != nullptr && testMode->m_param[TM_PCB_ID] == CLOCK_PCB_ID;
}

clSeqTestOtherThread::clSeqTestOtherThread()
    : m_state(&clSeqTestOtherThread::selectMain), m_pimpl(std::make_unique<stPimpl>()) {
    // A page ended from outside (its fiber killed) chose nothing: the launcher must not open the
    // sub-page an earlier page chose, and would otherwise run it with nobody to leave it.
    sm_seq_id = ROW_EXIT;
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->LoadOtherModeParam();
        // Any non-zero stored unit counts as kilometres here, which keeps the working value within
        // the 0..1 range selectNum steps through.
        m_pimpl->measurement = testMode->m_measurement != 0 ? 1 : 0;
        m_pimpl->number2 = testMode->m_other_num[1];
        m_pimpl->number3 = testMode->m_other_num[2];
    }
}

clSeqTestOtherThread::~clSeqTestOtherThread() {
    // Also a page ended by the test switch keeps what the operator saw.
    SaveParam();
}

// One pass of the loop is one frame. The window's close is tested first and leaves sm_seq_id at
// the EXIT set by the constructor, so no sub-page follows it.
void clSeqTestOtherThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    stPimpl& p = *m_pimpl;
    for (;;) {
        if (clTestMode* const testMode = clTestMode::getInstance()) {
            testMode->SetPowerOnTimes();
        }
        clInputDevice const* const input = clInputDevice::getInstance();
        if (input != nullptr && input->isExit()) {
            SaveParam();
            application->SetNextSeqId(SEQ_ID_QUIT);
            return;
        }
        p.enter = input != nullptr && input->getTrigger(clInputDevice::BUTTON_ENTER, clInputDevice::DEVICE_ALL);
        p.switches = nsTestMode::ReadSelectSwitches();
        int const row = p.cursor.Row();
        // Tested before the state method runs. An edit cannot be mistaken for leaving: only
        // selectMain moves the cursor, so during an edit the row stays on LANGUAGE or MEASUREMENT,
        // and ENTER goes through to the edit method that confirms the value.
        if (p.enter && (row == ROW_CLOCK_SETTING || row == ROW_EMERGENCY || row == ROW_EXIT)) {
            break;
        }
        m_state(*this);
        // Comes after the state method so that the colours match the value and edit mode of this
        // same frame.
        ColourFrame();
        p.power.Tick();
        Yield();
    }
    // Written only on this way out, once the row is known to be CLOCK SETTING, EMERGENCY or EXIT.
    sm_seq_id = p.cursor.Row();
    SaveParam();
    application->SetNextSeqId(SEQ_ID_NONE);
}

// Advances the blink first and then picks each colour: the value under edit blinks, the other
// keeps its resting colour. For kilometres (1) that means red up to the blink's threshold and
// white from there on, while miles (0) alternates green and white.
void clSeqTestOtherThread::ColourFrame() {
    stPimpl& p = *m_pimpl;
    p.cursor.Blink();
    int const blink = p.cursor.BlinkCount();
    p.measurementColour = p.editMode == EDIT_MEASUREMENT ? EditedColour(p.measurement, blink) : ChoiceColour(p.measurement);
    p.languageColour = p.editMode == EDIT_NUMBER ? EditedColour(p.language, blink) : ChoiceColour(p.language);
}

// The resting state: moves the cursor and, on ENTER, hands over to the edit method of the row.
void clSeqTestOtherThread::selectMain() {
    stPimpl& p = *m_pimpl;
    p.editMode = EDIT_NONE;
    // Without the clock row the cursor has to jump over row 5, going from MEASUREMENT (4) to
    // EMERGENCY (6); otherwise it could stop on a row that Draw leaves out.
    int const skip = ClockSettingOffered() ? nsTestMode::clTestModeInputAssist<int>::NO_SKIP : ROW_CLOCK_SETTING;
    // The range starts at LANGUAGE because the three rows above it only show information and have
    // nothing to choose.
    p.cursor.Select(ROW_LANGUAGE, ROW_EXIT, p.switches, skip);
    if (!p.enter) {
        return;
    }
    // Reset once on entering an edit rather than on each turn, so that the edit starts without
    // whatever the previous one left in the assist.
    p.valueAssist.Reset();
    // Only these two rows need a case: ENTER on the other selectable rows has already ended the
    // loop in Run.
    if (p.cursor.Row() == ROW_MEASUREMENT) {
        m_state = &clSeqTestOtherThread::selectNum;
    } else if (p.cursor.Row() == ROW_LANGUAGE) {
        m_state = &clSeqTestOtherThread::selectCountryNum;
    }
}

// Changes the unit until ENTER. The step is applied before ENTER is looked at, so a step and ENTER
// in the same frame store the stepped value.
void clSeqTestOtherThread::selectNum() {
    stPimpl& p = *m_pimpl;
    p.editMode = EDIT_MEASUREMENT;
    // Two values: every step, pressed or held, turns miles into kilometres and back.
    p.measurement = p.valueAssist.Update(p.measurement, 0, 1, p.switches);
    if (p.enter) {
        SaveParam();
        m_state = &clSeqTestOtherThread::selectMain;
    }
}

void clSeqTestOtherThread::selectCountryNum() {
    stPimpl& p = *m_pimpl;
    p.editMode = EDIT_NUMBER;
    // English is the only language: every step comes back to it.
    if (p.switches.nextTrigger) {
        p.language += 1;
    } else if (p.switches.previousTrigger) {
        p.language -= 1;
    }
    // A step to 1 or -1 is put back to 0 within the same turn, so Draw, which prints a name for 0
    // alone, keeps showing ENG.
    p.language = 0;
    if (p.enter) {
        SaveParam();
        m_state = &clSeqTestOtherThread::selectMain;
    }
}

void clSeqTestOtherThread::EditOtherNum(int& number) {
    stPimpl& p = *m_pimpl;
    p.editMode = EDIT_NUMBER;
    number = p.valueAssist.Update(number, 0, MAX_OTHER_NUM, p.switches);
    if (p.enter) {
        SaveParam();
        m_state = &clSeqTestOtherThread::selectMain;
    }
}

void clSeqTestOtherThread::selectOtherNum2() {
    EditOtherNum(m_pimpl->number2);
}

void clSeqTestOtherThread::selectOtherNum3() {
    EditOtherNum(m_pimpl->number3);
}

// Copies the working values into clTestMode and writes its file. Without a store nothing happens.
// The further word that the same file holds is not touched here, so it is written back as
// clTestMode has it.
void clSeqTestOtherThread::SaveParam() {
    stPimpl const& p = *m_pimpl;
    clTestMode* const testMode = clTestMode::getInstance();
    if (testMode == nullptr) {
        return;
    }
    testMode->m_measurement = p.measurement != 0 ? 1 : 0;
    testMode->m_default_face_set = 0;
    testMode->m_other_num[0] = p.language;
    testMode->m_other_num[1] = p.number2;
    testMode->m_other_num[2] = p.number3;
    testMode->SaveOtherModeParam();
}

// Draws from the pimpl and the store without changing either, so the page's state moves only in
// Run.
void clSeqTestOtherThread::Draw() {
    stPimpl const& p = *m_pimpl;
    float const half = static_cast<float>(SCREEN_W / 2);
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawFont(clPoint2f(half, 70.0f), "[                 ]", nsTestMode::WHITE, DATRUMS_CENTER_MIDDLE, FONT_20);
    nsTestMode::DrawFont(clPoint2f(half, 70.0f), "DEFAULT IN GREEN", nsTestMode::GREEN, DATRUMS_CENTER_MIDDLE, FONT_20);
    nsTestMode::DrawSelectHints();
    bool const clockOffered = ClockSettingOffered();
    for (int row = 0; row < ROW_COUNT; ++row) {
        if (row == ROW_CLOCK_SETTING && !clockOffered) {
            continue;
        }
        // The table is indexed by row number, so its entries must stay in the order of the ROW_
        // constants.
        stTestModeMenuItem const& item = OTMenu[static_cast<std::size_t>(row)];
        // Without CLOCK SETTING the emergency row moves up into its place.
        int const place = row == ROW_EMERGENCY && !clockOffered ? ROW_CLOCK_SETTING : row;
        // Only the height is borrowed from the other row: EMERGENCY keeps its own x, label and
        // anchor when it is drawn at the height of row 5.
        float const y = OTMenu[static_cast<std::size_t>(place)].y;
        nsTestMode::DrawFont(clPoint2f(item.x, y), item.label, LabelColour(row), item.anchor, FONT_20);
    }
    // Places a value relative to its row's label, so moving a label in OTMenu moves its value
    // along. The release date uses the row of the version with 60 added to y.
    auto const at = [](int row, float dx, float dy = 0.0f) {
        stTestModeMenuItem const& item = OTMenu[static_cast<std::size_t>(row)];
        return clPoint2f(item.x + dx, item.y + dy);
    };
    DATRUMS_ID const anchor = OTMenu[0].anchor;
    nsTestMode::DrawFontNum(nsTestMode::WHITE, at(ROW_APP, INFO_DX), anchor, "%s", clConfig::getVersionString());
    nsTestMode::DrawFontNum(nsTestMode::WHITE, at(ROW_APP, INFO_DX, DATE_DY), anchor, "%s", clConfig::getReleaseDate());
    clDateTime const now = clApplication::GetDate();
    nsTestMode::DrawFontNum(nsTestMode::WHITE, at(ROW_CLOCK, INFO_DX), anchor, "%02d/%02d/%02d\t %s  %02d:%02d:%02d",
                            now.getMonth(), now.getDay(), now.getYear(), now.getWdayStr(), now.getHour(),
                            now.getMinute(), now.getSecond());
    clTestMode const* const testMode = clTestMode::getInstance();
    nsTestMode::DrawFontNum(nsTestMode::WHITE, at(ROW_SERIAL, INFO_DX), anchor, "%d",
                            testMode != nullptr ? testMode->GetCabinetSerial() : 0);
    if (p.language == 0) {
        nsTestMode::DrawFontNum(p.languageColour, at(ROW_LANGUAGE, CHOICE_DX), anchor, "ENG");
    }
    nsTestMode::DrawFontNum(p.measurementColour, at(ROW_MEASUREMENT, CHOICE_DX), anchor, "%s",
                            p.measurement == 1 ? "km(METRIC)" : "MILES(STANDARD)");
}

int clSeqTestOtherThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

int clSeqTestOtherThread::EditMode() const {
    return m_pimpl->editMode;
}

int clSeqTestOtherThread::Measurement() const {
    return m_pimpl->measurement;
}

std::uint32_t clSeqTestOtherThread::LabelColour(int row) const {
    // While a value changes every label is white; the value blinks instead.
    if (m_pimpl->editMode != EDIT_NONE) {
        return nsTestMode::WHITE;
    }
    return m_pimpl->cursor.Colour(row);
}

std::uint32_t clSeqTestOtherThread::MeasurementColour() const {
    return m_pimpl->measurementColour;
}

std::uint32_t clSeqTestOtherThread::LanguageColour() const {
    return m_pimpl->languageColour;
}

// Loops over fresh OTHERS pages. A result other than SEQ_ID_NONE goes straight to the caller;
// otherwise the row decides. With EMERGENCY, for example, its page runs, and if the test mode is
// still on the loop opens OTHERS again.
int SeqTestOtherThread() {
    clApplication const* const application = clApplication::getInstance();
    for (;;) {
        int const id = RunFlowSequence<clSeqTestOtherThread>("test mode others");
        if (id != SEQ_ID_NONE) {
            return id;
        }
        int const row = clSeqTestOtherThread::LastRow();
        if (row == clSeqTestOtherThread::ROW_EMERGENCY) {
            SeqTestModeEmergencyThread();
        } else if (row == clSeqTestOtherThread::ROW_CLOCK_SETTING) {
            SeqTestModeClockSetThread();
        }
        // Checked before EXIT, and after a sub-page too: once the test mode is off, the caller
        // gets SEQ_ID_LEAVE_TEST even if the operator had chosen EXIT.
        if (!application->m_test_mode) {
            return SEQ_ID_LEAVE_TEST;
        }
        if (row == clSeqTestOtherThread::ROW_EXIT) {
            return SEQ_ID_NONE;
        }
    }
}
