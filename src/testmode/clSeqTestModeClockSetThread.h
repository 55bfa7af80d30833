#pragma once

#include "common/clDateTime.h"
#include "system/clFiber.h"
#include "testmode/teStateMachine.h"

#include <cstdint>
#include <memory>

// CLOCK SETTING: the operator steps year, month, day, hour and minute of the game clock and
// confirms with SET. The system clock stays as it is: SET stores the difference to it as the
// operator's clock offsets (and their file), with the seconds starting at 0. Until the first
// field is opened the page shows the running clock in green; from then on the edited time, red,
// which stays where it was when the page opened. Every step carries into the larger fields, so
// the page only ever shows real dates.
class clSeqTestModeClockSetThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 7;
    static constexpr int ROW_YEAR = 0;
    static constexpr int ROW_MONTH = 1;
    static constexpr int ROW_DAY = 2;
    static constexpr int ROW_HOUR = 3;
    static constexpr int ROW_MINUTE = 4;
    static constexpr int ROW_SET = 5;
    static constexpr int ROW_EXIT = 6;
    static constexpr int FIELD_COUNT = 5;
    // A held switch steps a field once every HOLD_FRAMES + 1 frames.
    static constexpr int HOLD_FRAMES = 30;
    static constexpr float VALUE_DX = 150.0f;
    static constexpr float CENTURY_DX = 200.0f;
    static constexpr float CLOCK_DX = -250.0f;
    static constexpr float CLOCK_Y = 130.0f;
    static constexpr char const* TITLE = "CLOCK SETTING";

    clSeqTestModeClockSetThread();
    ~clSeqTestModeClockSetThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    void selectYear();
    void selectMonth();
    void selectDay();
    void selectHour();
    void selectMinute();
    void Yield() { clFiber::Yield(); }

    int Cursor() const;
    bool Editing() const;
    bool Edited() const;
    // What the page shows: the edited time once a field was opened, else the running game clock.
    clDateTime Shown() const;
    std::uint32_t ValueColour(int field) const;
    std::uint32_t LabelColour(int row) const;

private:
    struct stPimpl;
    using tfStep = clDateTime& (*)(clDateTime&, int);
    // One frame of a field editor; hold is the editor's own counter, kept between its uses.
    void EditField(int& hold, tfStep step);
    // SET: the shown time, to the minute, becomes the game clock.
    void SetClock();
    void ColourFrame();

    nsTestMode::teStateMachine<clSeqTestModeClockSetThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
};

int SeqTestModeClockSetThread();
