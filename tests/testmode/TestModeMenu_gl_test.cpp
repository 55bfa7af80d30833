// The operator's main menu and MONITOR TEST run through the test mode's launcher under the real
// frame loop, with the operator's switches scripted frame by frame: what the menu shows, how its
// cursor moves and blinks, what happens to credits, coins and the link while it runs, and the
// monitor test's pictures.
#include "seq/ScreenHarness.h"

#include "seq/SeqFlowFunctions.h"
#include "common/ScreenSize.h"
#include "system/clCoin.h"
#include "system/clDrawError.h"
#include "system/clSystemQ7.h"
#include "support/BoardCoins.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModePage.h"
#include "testmode/clSeqTestModeMonitorThread.h"
#include "testmode/clSeqTestModeThread.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP port nobody listens on at this moment, so that parallel test processes do not share one.
unsigned short FreePort() {
    int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    unsigned short port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) ::close(fd);
    return port;
}

bool Drawn(std::string const& text, float x, float y) {
    for (nsTestMode::stDrawnLine const& line : nsTestMode::DrawnLines()) {
        if (line.text == text && line.pos.x == x && line.pos.y == y) return true;
    }
    return false;
}

bool DrawnText(std::string const& text) {
    for (nsTestMode::stDrawnLine const& line : nsTestMode::DrawnLines()) {
        if (line.text == text) return true;
    }
    return false;
}

class TestModeMenu : public ScreenHarness {
public:
    void SetUp() override {
        linkPort = FreePort();
        ScreenHarness::SetUp();
        SetBoardCoins(0, 0);
        clSystemQ7::sm_jamma_flag = true;
        clDrawError::create();
        new clCoin();
        m_inputs.clear();
        script = [this](int frame) {
            auto const found = m_inputs.find(frame);
            return found != m_inputs.end() ? found->second : stScreenInput{};
        };
        nsTestMode::DrawnLines().clear();
    }
    void TearDown() override {
        ScreenHarness::TearDown();
        clCoin::destroyInstance();
        clDrawError::destroyInstance();
        clSystemQ7::sm_jamma_flag = false;
        SetBoardCoins(0, 0);
    }

    static clTestMode* store() { return clTestMode::getInstance(); }
    static clCoin* coin() { return clCoin::getInstance(); }

    // The game flow's test mode: its preparation, the test mode, and what the flow does after it.
    static int FlowTestMode() {
        preTestMode();
        int const id = SeqTestMode();
        postTestMode();
        return id;
    }

    void Press(int frame, stScreenInput in) { m_inputs[frame] = in; }
    void Enter(int frame) { m_inputs[frame].enter = true; }
    void Select(int frame, int direction) { m_inputs[frame].select = direction; }

    // Menu cursor row in each frame's drawing (-1 while no menu lives).
    std::map<int, int> m_menu_row;
    std::map<int, int> m_monitor_row;
    std::map<int, std::uint32_t> m_row_colour;

    void RecordRows() {
        watch = [this](int frame) {
            // What the screens drew in the previous frame.
            clSeqTestModeThread const* const menu = LiveScreen<clSeqTestModeThread>();
            clSeqTestModeMonitorThread const* const monitor = LiveScreen<clSeqTestModeMonitorThread>();
            m_menu_row[frame - 1] = menu != nullptr ? menu->Cursor() : -1;
            m_monitor_row[frame - 1] = monitor != nullptr ? monitor->Cursor() : -1;
            m_row_colour[frame - 1] = menu != nullptr ? menu->RowColour(menu->Cursor()) : 0;
        };
    }

    // Pixels of the row's label area that are red, and that are white.
    std::pair<int, int> RedAndWhite(int frame, int x, int y) {
        int red = 0;
        int white = 0;
        for (int py = y - 10; py <= y + 10; ++py) {
            for (int px = x; px < x + 200; ++px) {
                stRGBA const p = At(frame, px, py);
                red += p.r > 150 && p.g < 90 && p.b < 90 ? 1 : 0;
                white += p.r > 150 && p.g > 150 && p.b > 150 ? 1 : 0;
            }
        }
        return {red, white};
    }

    std::map<int, stScreenInput> m_inputs;
};

TEST_F(TestModeMenu, TheMenuShowsItsRowsWithABlinkingRedCursorDropsTheCreditsAndStopsTheLinksSessions) {
    // Two coins and a service press wait as credits when the test switch is used.
    coin()->update();
    SetBoardCoins(2, 1);
    coin()->update();
    ASSERT_EQ(3, coin()->getCoin(0));
    ASSERT_EQ(2, coin()->getTotalCoin(0));
    store()->m_main_cursor = 0;

    RecordRows();
    bool sessionsStopped = false;
    bool statusRuns = false;
    int creditsWhileIn = -1;
    int totalWhileIn = -1;
    int inTestWhileIn = -1;
    watch = [this, old = watch, &sessionsStopped, &statusRuns, &creditsWhileIn, &totalWhileIn, &inTestWhileIn](int frame) {
        old(frame);
        if (frame == 20) SetBoardCoins(3, 1);  // a coin inserted while the menu runs
        if (frame == 60) {
            sessionsStopped = !clNet::getInstance()->isRunServer();
            statusRuns = clNet::getInstance()->isRunUdp();
            creditsWhileIn = coin()->getCoin(0);
            inTestWhileIn = store()->m_in_test;
            totalWhileIn = coin()->getTotalCoin(0);
        }
    };
    CaptureFrame(10);
    CaptureFrame(45);
    stRun const run = RunScreen(&TestModeMenu::FlowTestMode, 130);
    EXPECT_TRUE(run.overran) << "the menu stays until the test switch is used";
    SavePicture(10, "test_mode_menu");

    float const half = static_cast<float>(LAYER_W / 2);
    EXPECT_TRUE(Drawn("MENU", half, 40.0f));
    EXPECT_TRUE(Drawn("SELECT SW: CHOOSE", half - 150.0f, 750.0f));
    EXPECT_TRUE(Drawn("ENTER SW: ENTER", half + 150.0f, 750.0f));
    char const* const rows[] = {"COIN OPTIONS", "GAME OPTIONS", "I/O TEST", "MONITOR TEST",
                                "SOUND TEST",   "BOOKKEEPING",  "DATA CLEAR", "OTHERS"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(Drawn(rows[i], 70.0f, 100.0f + 30.0f * static_cast<float>(i))) << rows[i];
    }
    EXPECT_TRUE(Drawn("DELETED COIN(S) 2: SERVICE(S) 1", half, 600.0f));
    EXPECT_GT(LitSamples(10, 400, 590, 960, 612), 10) << "the deleted credits line";
    EXPECT_GT(LitSamples(10, 600, 30, 760, 52), 5) << "the title";

    // Red for 30 of every 61 frames; the picture agrees with the colour the row had.
    int red = 0;
    for (int f = 40; f < 40 + 61; ++f) red += m_row_colour[f] == nsTestMode::RED ? 1 : 0;
    EXPECT_EQ(30, red);
    ASSERT_EQ(nsTestMode::RED, m_row_colour[10]);
    ASSERT_EQ(nsTestMode::WHITE, m_row_colour[45]);
    auto const [red10, white10] = RedAndWhite(10, 70, 100);
    auto const [red45, white45] = RedAndWhite(45, 70, 100);
    EXPECT_GT(red10, 30);
    EXPECT_EQ(0, white10);
    EXPECT_EQ(0, red45);
    EXPECT_GT(white45, 30);
    EXPECT_EQ(0, RedAndWhite(10, 70, 130).first) << "the other rows stay white";

    EXPECT_EQ(3, creditsWhileIn) << "the coin inserted meanwhile is not credited";
    EXPECT_EQ(2, totalWhileIn) << "TOTAL COIN as it was";
    EXPECT_EQ(1, inTestWhileIn);
    EXPECT_EQ(0, store()->m_in_test) << "cleared when the test mode ends";
    EXPECT_TRUE(sessionsStopped);
    EXPECT_TRUE(statusRuns) << "the status multicast keeps running for the linked count";

    // The credits were dropped; after the test mode a coin is credited again.
    coin()->update();
    EXPECT_EQ(0, coin()->getCoin(0));
    SetBoardCoins(4, 1);
    coin()->update();
    EXPECT_EQ(1, coin()->getCoin(0));
}

TEST_F(TestModeMenu, SelectMovesAndWrapsTheCursorAndTheMenuComesBackOnThePageLeftAlsoInTheNextTestMode) {
    store()->m_main_cursor = 7;
    store()->m_io_cursor = 0;
    Select(5, +1);   // 7 wraps to 0
    Select(10, -1);  // 0 wraps to 7
    for (int f = 20; f < 60; ++f) m_inputs[f].select = +1;  // 40 frames held: 0, then 1
    Select(70, +1);                                          // I/O TEST
    Enter(80);                                               // the submenu, on EXIT
    int ioCursorAfterFirst = -1;
    Enter(95);  // EXIT, with the stored submenu cursor moved meanwhile
    Select(105, +1);                                         // MONITOR TEST
    Enter(110);                                              // opens on EXIT
    Enter(120);                                              // leaves it
    RecordRows();
    watch = [this, old = watch, &ioCursorAfterFirst](int frame) {
        old(frame);
        if (frame == 90) {
            ioCursorAfterFirst = store()->m_io_cursor;
            store()->m_io_cursor = 1;
        }
    };
    RunScreen(&SeqTestMode, 135);
    EXPECT_EQ(7, m_menu_row[1]);
    EXPECT_EQ(0, m_menu_row[6]);
    EXPECT_EQ(7, m_menu_row[11]);
    EXPECT_EQ(0, m_menu_row[58]) << "39 frames held: one step";
    EXPECT_EQ(1, m_menu_row[59]) << "the 40th frame: the first repeat";
    EXPECT_EQ(2, m_menu_row[75]);
    EXPECT_EQ(5, ioCursorAfterFirst);
    EXPECT_EQ(5, store()->m_io_cursor);
    EXPECT_EQ(2, m_menu_row[100]) << "back from I/O TEST on its row";
    EXPECT_EQ(3, m_monitor_row[112]) << "MONITOR TEST opens on EXIT";
    EXPECT_EQ(-1, m_menu_row[112]);
    EXPECT_EQ(3, m_menu_row[130]) << "back from MONITOR TEST on its row";

    // The next test mode starts where this one was left.
    m_inputs.clear();
    RecordRows();
    RunScreen(&SeqTestMode, 5);
    EXPECT_EQ(3, m_menu_row[1]);
}

TEST_F(TestModeMenu, MonitorTestShowsEachPictureOnEnterHidesItOnTheNextAndEndsOnExit) {
    store()->m_main_cursor = 3;
    Enter(2);        // MONITOR TEST, on EXIT
    Select(10, +1);  // GRADATION PATTERN
    Enter(20);       // the colour bars
    Select(32, +1);  // nothing moves while a picture shows
    Select(36, -1);
    Enter(40);  // hidden: CROSSHATCH PATTERN
    Enter(50);  // the crosshatch
    Enter(60);  // hidden: FULL WHITE
    Enter(70);  // full white
    Enter(80);  // hidden: EXIT
    Enter(90);  // back to the menu
    RecordRows();
    std::map<int, int> monitorFlag;
    bool warningWhileShown = true;
    bool rowsWhileShown = true;
    bool warningWhileHidden = false;
    watch = [this, old = watch, &monitorFlag, &warningWhileShown, &rowsWhileShown, &warningWhileHidden](int frame) {
        old(frame);
        monitorFlag[frame - 1] = store()->m_monitor_test;
        if (frame == 30 || frame == 45) nsTestMode::DrawnLines().clear();
        if (frame == 31) {
            warningWhileShown = DrawnText("DELETED COIN(S) 2: SERVICE(S) 0");
            rowsWhileShown = DrawnText("GRADATION PATTERN");
        }
        if (frame == 46) warningWhileHidden = DrawnText("DELETED COIN(S) 2: SERVICE(S) 0");
    };
    auto const flow = [this] {
        preTestMode();
        store()->m_deleted_coins = 2;
        int const id = SeqTestMode();
        postTestMode();
        return id;
    };
    for (int const f : {25, 45, 55, 75}) CaptureFrame(f);
    RunScreen(flow, 100);
    SavePicture(25, "monitor_test_gradation");
    SavePicture(55, "monitor_test_crosshatch");

    EXPECT_EQ(3, m_monitor_row[5]);
    EXPECT_EQ(0, m_monitor_row[15]);
    EXPECT_EQ(0, m_monitor_row[38]) << "UP and DOWN do nothing while a picture shows";
    EXPECT_EQ(1, m_monitor_row[42]);
    EXPECT_EQ(2, m_monitor_row[62]);
    EXPECT_EQ(3, m_monitor_row[82]);
    EXPECT_EQ(-1, m_monitor_row[95]);
    EXPECT_EQ(3, m_menu_row[95]);
    EXPECT_EQ(1, monitorFlag[25]);
    EXPECT_EQ(0, monitorFlag[45]);
    EXPECT_EQ(1, monitorFlag[55]);
    EXPECT_EQ(1, monitorFlag[75]);
    EXPECT_EQ(0, monitorFlag[95]) << "cleared on leaving";
    EXPECT_FALSE(warningWhileShown) << "no warning line over a picture";
    EXPECT_FALSE(rowsWhileShown);
    EXPECT_TRUE(warningWhileHidden);

    // Colour bars: white, green and blue of the seven, and the grey band's ends below them.
    EXPECT_TRUE(PixelNear(At(25, 96, 200), {255, 255, 255, 255}, 24));
    EXPECT_TRUE(PixelNear(At(25, 680, 300), {0, 255, 0, 255}, 24));
    EXPECT_TRUE(PixelNear(At(25, 1260, 400), {0, 0, 255, 255}, 24));
    EXPECT_LT(At(25, 20, 650).r, 30);
    EXPECT_GT(At(25, 1340, 650).r, 225);
    EXPECT_GT(At(25, 700, 650).r, At(25, 400, 650).r);
    // Hidden again: the rows on black.
    EXPECT_LT(LitSamples(45, 0, 150, LAYER_W, 700), 2000);
    // Crosshatch: white lines 80 pixels apart on black.
    EXPECT_TRUE(PixelNear(At(55, 80, 300), {255, 255, 255, 255}, 24));
    EXPECT_TRUE(PixelNear(At(55, 300, 424), {255, 255, 255, 255}, 24));
    EXPECT_TRUE(PixelNear(At(55, 40, 64), {0, 0, 0, 255}, 24));
    EXPECT_TRUE(PixelNear(At(55, 700, 500), {0, 0, 0, 255}, 24));
    // Full white over the whole picture.
    int notWhite = 0;
    for (int y = 0; y < LAYER_H; y += 3) {
        for (int x = 0; x < LAYER_W; x += 3) {
            stRGBA const p = At(75, x, y);
            notWhite += p.r > 240 && p.g > 240 && p.b > 240 ? 0 : 1;
        }
    }
    EXPECT_EQ(0, notWhite);
}

TEST_F(TestModeMenu, HeadingsFollowTheConfiguredWidthWhileTheRowsKeepTheirStartUpPlaces) {
    for (int const width : {1360, 640}) {
        SCOPED_TRACE(width);
        SCREEN_W = width;
        nsTestMode::DrawnLines().clear();
        RunScreen(&SeqTestMode, 3);
        float const half = static_cast<float>(width / 2);
        EXPECT_TRUE(Drawn("MENU", half, 40.0f));
        EXPECT_TRUE(Drawn("SELECT SW: CHOOSE", half - 150.0f, 750.0f));
        EXPECT_TRUE(Drawn("ENTER SW: ENTER", half + 150.0f, 750.0f));
        EXPECT_TRUE(Drawn("COIN OPTIONS", 70.0f, 100.0f));
        EXPECT_TRUE(Drawn("OTHERS", 70.0f, 310.0f));
    }
    SCREEN_W = LAYER_W;
}

}  // namespace
