#pragma once

#include "system/clFiber.h"
#include "testmode/teStateMachine.h"

#include <cstdint>
#include <memory>

// OTHERS: the build's version and release date, the game clock, the cabinet's serial number, the
// display language (English only) and the unit of speeds and distances, and the way to CLOCK
// SETTING (the cabinet with PCB ID 1 only) and EMERGENCY MODE SETTING. A confirmed choice is
// stored in the other-settings file at once; the race HUD reads the unit from the store.
class clSeqTestOtherThread : public clFiber {
public:
    // The main menu's row that opens the page.
    static constexpr int MAIN_MENU_ROW = 7;
    static constexpr int ROW_COUNT = 8;
    static constexpr int ROW_APP = 0;
    static constexpr int ROW_CLOCK = 1;
    static constexpr int ROW_SERIAL = 2;
    static constexpr int ROW_LANGUAGE = 3;
    static constexpr int ROW_MEASUREMENT = 4;
    static constexpr int ROW_CLOCK_SETTING = 5;
    static constexpr int ROW_EMERGENCY = 6;
    static constexpr int ROW_EXIT = 7;
    // Only this cabinet keeps the game clock of the link: the others may not set it.
    static constexpr int CLOCK_PCB_ID = 1;
    static constexpr float INFO_DX = 150.0f;
    static constexpr float DATE_DY = 60.0f;
    static constexpr float CHOICE_DX = 200.0f;
    static constexpr int MAX_OTHER_NUM = 20;
    static constexpr char const* TITLE = "OTHERS";

    enum emEditMode : int { EDIT_NONE = 0, EDIT_MEASUREMENT = 1, EDIT_NUMBER = 3 };

    clSeqTestOtherThread();
    ~clSeqTestOtherThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    void selectNum();
    void selectCountryNum();
    void selectOtherNum2();
    void selectOtherNum3();
    // The unit, the language and the two further numbers into the store and its file.
    void SaveParam();
    void Yield() { clFiber::Yield(); }

    int Cursor() const;
    int EditMode() const;
    int Measurement() const;
    std::uint32_t LabelColour(int row) const;
    std::uint32_t MeasurementColour() const;
    std::uint32_t LanguageColour() const;
    // The row the last OTHERS page ended on (CLOCK SETTING, EMERGENCY MODE SETTING or EXIT); EXIT
    // while a page runs and after one ended without a choice.
    static int LastRow() { return sm_seq_id; }
    // Whether the cursor stops on CLOCK SETTING on this cabinet.
    static bool ClockSettingOffered();

private:
    struct stPimpl;
    void ColourFrame();
    // Number 2 or 3 over 0..MAX_OTHER_NUM, wrapping; ENTER commits.
    void EditOtherNum(int& number);

    nsTestMode::teStateMachine<clSeqTestOtherThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
    static int sm_seq_id;
};

// The OTHERS pages: OTHERS, and after CLOCK SETTING or EMERGENCY MODE SETTING a fresh OTHERS page,
// until EXIT (0), the test switch (24) or the window's close (1).
int SeqTestOtherThread();
