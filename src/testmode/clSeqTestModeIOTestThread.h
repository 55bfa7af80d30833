#pragma once

#include "system/clFiber.h"
#include "testmode/clSeqTestModeThread.h"
#include "testmode/teStateMachine.h"

#include <array>
#include <cstdint>
#include <memory>

// I/O TEST: the hub of the hardware test pages. Five tests and EXIT; ENTER starts the test of the
// row, and the menu shows again on that row when the test ends, until EXIT or the end of the test
// mode. After a saved steering and gas calibration the switch test starts by itself.
class clSeqTestModeIOTestThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 6;
    static constexpr int ROW_CAMERA_SETTING = 0;
    static constexpr int ROW_IF_INITIALIZE = 1;
    static constexpr int ROW_SWITCH_TEST = 2;
    static constexpr int ROW_LAMP_TEST = 3;
    static constexpr int ROW_PCB_CHECK = 4;
    static constexpr int ROW_EXIT = 5;
    static constexpr char const* TITLE = "I/O TEST";
    static constexpr char const* HINT = "SELECT SW: CHOOSE   ENTER SW: ENTER";

    clSeqTestModeIOTestThread();
    ~clSeqTestModeIOTestThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    void Yield() { clFiber::Yield(); }

    int Cursor() const;
    std::uint32_t RowColour(int row) const;
    // The row entered last (EXIT when none was).
    static int ChosenRow();

private:
    struct stPimpl;
    void End();

    nsTestMode::teStateMachine<clSeqTestModeIOTestThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
};

// The submenu as the main menu runs it: the menu, the test chosen there, the menu again, until
// EXIT (0) or the end of the test mode (the frame loop's id).
int SeqTestModeIOTest();

namespace nsTestMode {

// The tests the submenu starts, by row (EXIT excluded); a row without a launcher comes back to the
// menu at once.
using IOTestLaunchers = std::array<PageLauncher, clSeqTestModeIOTestThread::ROW_EXIT>;
IOTestLaunchers& IOTestPages();

}  // namespace nsTestMode
