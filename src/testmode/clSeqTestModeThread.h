#pragma once

#include "system/clFiber.h"
#include "testmode/teStateMachine.h"

#include <array>
#include <cstdint>
#include <memory>

// The operator's main menu: eight rows, a red cursor row moved by the select switches and ENTER
// to open the row's page. While it runs, inserted coins are not credited, the credits are
// cleared, the link's TCP sessions are stopped (its status multicast keeps running for GAME
// OPTIONS' linked count) and the frame loop's next-sequence id stays at the test-mode id.
class clSeqTestModeThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 8;
    static constexpr int ROW_COIN_OPTIONS = 0;
    static constexpr int ROW_GAME_OPTIONS = 1;
    static constexpr int ROW_IO_TEST = 2;
    static constexpr int ROW_MONITOR_TEST = 3;
    static constexpr int ROW_SOUND_TEST = 4;
    static constexpr int ROW_BOOKKEEPING = 5;
    static constexpr int ROW_DATA_CLEAR = 6;
    static constexpr char const* TITLE = "MENU";
    // Where the camera picture is trimmed to while the test mode runs.
    static constexpr int CAMERA_W = 640;
    static constexpr int CAMERA_H = 480;

    clSeqTestModeThread();
    ~clSeqTestModeThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    // The per-frame housekeeping (the file cache loads again), then the fiber's turn ends.
    void Yield();
    // The link's TCP sessions stop; its status multicast runs on.
    static void StopNet();

    int Cursor() const;
    std::uint32_t RowColour(int row) const;

private:
    struct stPimpl;
    nsTestMode::teStateMachine<clSeqTestModeThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
};

// The test mode as the game flow runs it: the main menu, the page chosen there, the main menu
// again, until the test switch ends it (24, the test-mode wait) or the window is closed (1).
int SeqTestMode();

// The three BOOKKEEPING pages in their cycle (NEXT PAGE on the third leads to the first); 0 when
// a page left them with EXIT, else the first other result of a page.
int SeqBookKeepingRun();

namespace nsTestMode {

// The pages the main menu opens, by row; an empty entry is a page not built yet: its row comes
// back to the menu at once. I/O TEST (row 2) starts its submenu on EXIT; BOOKKEEPING (row 5)
// runs its pages in a cycle.
using PageLauncher = int (*)();
struct stMainMenuPages {
    std::array<PageLauncher, 8> rows{};
    std::array<PageLauncher, 3> bookkeeping{};
};
stMainMenuPages& MainMenuPages();

// The bookkeeping pages in a cycle: NEXT PAGE (`m_bk_next_page`) goes on to the next one, after
// the third to the first; EXIT (`m_bk_exit`) leaves. A missing page leaves at once.
int BookKeepingCycle(std::array<PageLauncher, 3> const& pages);

}  // namespace nsTestMode
