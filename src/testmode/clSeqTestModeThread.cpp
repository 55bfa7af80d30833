/*
 * Runs the test mode as an alternation of menu and page. SeqTestMode launches the menu sequence,
 * whose Run loops until ENTER and leaves the chosen row in sm_seq_id; RunChosenPage then starts
 * the page for that row, and the menu comes back afterwards. The loop ends when the menu returns
 * an id other than SEQ_ID_NONE or when a page has cleared the application's m_test_mode. File
 * cache loading is stopped before each menu run and started again by the menu's first Yield or,
 * failing that, its destructor.
 */
#include "testmode/clSeqTestModeThread.h"

#include "common/clFileCacheManager.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "common/lan/clLanClient.h"
#include "common/lan/clLanServer.h"
#include "common/lan/clLanSession.h"
#include "game/clAtractGame.h"
#include "system/SeqLaunch.h"
#include "system/clApplication.h"
#include "system/clCameraDeviceManager.h"
#include "system/clCoin.h"
#include "system/clDrawError.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clKickback.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clSeqTestModeBookKeeping1Thread.h"
#include "testmode/clSeqTestModeBookKeeping2Thread.h"
#include "testmode/clSeqTestModeBookKeeping3Thread.h"
#include "testmode/clSeqTestModeCoinOptionThread.h"
#include "testmode/clSeqTestModeDataClearThread.h"
#include "testmode/clSeqTestModeGameOptionsThread.h"
#include "testmode/clSeqTestModeIOTestThread.h"
#include "testmode/clSeqTestModeMonitorThread.h"
#include "testmode/clSeqTestModeSoundTestThread.h"
#include "testmode/clSeqTestOtherThread.h"
#include "testmode/clTestMode.h"

#include <algorithm>
#include <cstdio>

namespace {

// Used both as the game's scene and as the join state on the link, so the two agree.
constexpr int JOIN_TEST_MODE = 30;
constexpr int LINK_CLIENTS = 4;

// The row chosen last; the store keeps it across test modes too.
int sm_seq_id = 0;

// What the cabinet shows its link and what the test mode took over, for the log.
void PrintEntry() {
    // A join state of -1 in the log means there is no network object.
    clNet const* const net = clNet::getInstance();
    clTestMode const* const testMode = clTestMode::getInstance();
    // What this cabinet publishes, not what came back over the link.
    int const joinState = net != nullptr ? net->getOwnGameData().getJoinState() : -1;
    std::printf("[TEST] join state %d, coins %d, services %d\n", joinState,
                testMode != nullptr ? testMode->m_deleted_coins : 0, testMode != nullptr ? testMode->m_deleted_services : 0);
    std::fflush(stdout);
}

// Other cabinets keep seeing this one in the test mode.
void PublishTestMode() {
    // Called on each pass of the menu loop, so a scene or join state changed elsewhere is put back
    // on the next pass.
    if (clGame* const game = clGame::getInstance()) {
        game->m_scene = JOIN_TEST_MODE;
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(JOIN_TEST_MODE);
    }
}

bool EnterPressed() {
    clInputDevice const* const input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(clInputDevice::BUTTON_ENTER, clInputDevice::DEVICE_ALL);
}

bool QuitPressed() {
    clInputDevice const* const input = clInputDevice::getInstance();
    return input != nullptr && input->isExit();
}

// A row without a launcher does nothing and returns 0.
int RunPage(nsTestMode::PageLauncher page) {
    return page != nullptr ? page() : 0;
}

}  // namespace

struct clSeqTestModeThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, 0};
    int coinsOnEntry = 0;
    nsTestMode::clTestModePowerClock power;
    // Set by the first Yield and checked by the destructor, so that one menu run does not start
    // the load twice.
    bool cacheLoadStarted = false;
};

clSeqTestModeThread::clSeqTestModeThread()
    : m_state(&clSeqTestModeThread::selectMain), m_pimpl(std::make_unique<stPimpl>()) {
    if (clCoin* const coin = clCoin::getInstance()) {
        // The counter goes into test mode first and is emptied after that; the value returned by
        // the switch is kept before the clear.
        m_pimpl->coinsOnEntry = coin->setTestMode(true, 0, true);
        coin->clear();
    }
    if (clAtractGame* const attract = clAtractGame::getInstance()) {
        attract->m_active = false;
    }
    if (clGraphics* const graphics = clGraphics::getInstance()) {
        // An error page may have frozen the 2-D layer.
        graphics->stoppedBuffer(false);
        graphics->setFullFlip(true);
    }
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->m_show = false;
    }
    if (clApplication* const application = clApplication::getInstance()) {
        application->m_test_mode = true;
    }
    if (clKickback* const wheel = clKickback::getInstance()) {
        wheel->initLamp();
    }
    clTestMode const* const testMode = clTestMode::getInstance();
    // The stored row may lie outside the menu, so it is pulled to the nearest end: -1 becomes 0,
    // and anything past the last row becomes the last row. Without a test mode object the menu
    // opens on row 0.
    int const start = testMode != nullptr ? std::clamp(testMode->m_main_cursor, 0, ROW_COUNT - 1) : 0;
    m_pimpl->cursor.MoveTo(start);
    sm_seq_id = start;
}

clSeqTestModeThread::~clSeqTestModeThread() {
    if (clKickback* const wheel = clKickback::getInstance()) {
        wheel->initLamp();
    }
    // Run can end before its first Yield, for example when ENTER triggers at once. SeqTestMode has
    // stopped the cache by then, so the load is started here instead.
    if (!m_pimpl->cacheLoadStarted) {
        if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
            cache->startLoad(clFileCacheManager::SPLIT_NONE);
        }
    }
}

// Run calls this at every menu start, so the link is shut down again after each page. New
// connections are denied before the server and the existing sessions are stopped; empty client
// slots are skipped.
void clSeqTestModeThread::StopNet() {
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    // Starting keeps (or brings up) the status multicast; the TCP side is then stopped.
    net->start();
    net->setDenyAll();
    net->getServer().stop();
    clLanClient& client = net->getClient();
    for (int i = 0; i < LINK_CLIENTS; ++i) {
        if (clLanSession* const session = client[i]) {
            session->stop();
            static_cast<void>(session->isStop());
        }
    }
}

// Each pass publishes the state, lets m_state move the cursor, then yields. ENTER is tested at the
// top of the loop, before the cursor can move again, so the row taken is the one the last pass
// left selected.
void clSeqTestModeThread::Run(void*) {
    PrintEntry();
    StopNet();
    clTestMode* const testMode = clTestMode::getInstance();
    if (clCoin* const coin = clCoin::getInstance()) {
        coin->clear();
    }
    if (testMode != nullptr) {
        testMode->SaveCoin();
        testMode->m_in_test = 1;
    }
    if (clCameraDeviceManager* const camera = clCameraDeviceManager::getInstance()) {
        // Centers the capture window in the camera picture: a window 480 wide in a picture 640
        // wide would start at (640 - 480) / 2 = 80.
        camera->Start((CAMERA_W - FOTAVI_CAP_SIZE[0]) / 2, (CAMERA_H - FOTAVI_CAP_SIZE[1]) / 2, FOTAVI_CAP_SIZE[0],
                      FOTAVI_CAP_SIZE[1]);
    }
    clApplication* const application = clApplication::getInstance();
    while (!EnterPressed()) {
        if (QuitPressed()) {
            // Quitting leaves the stored row as it was, and SeqTestMode hands this id on to its
            // caller instead of opening a page.
            application->SetNextSeqId(SEQ_ID_QUIT);
            return;
        }
        PublishTestMode();
        m_state(*this);
        m_pimpl->cursor.Blink();
        m_pimpl->power.Tick();
        Yield();
        // Names the menu as the next sequence after every yield; the two exits of this method
        // overwrite it with their own id.
        application->SetNextSeqId(SEQ_ID_TEST_MODE);
    }
    int const row = m_pimpl->cursor.Row();
    if (testMode != nullptr) {
        // The row is kept in two places because the cursor is destroyed with this object:
        // m_main_cursor reopens the menu on the same row, and sm_seq_id tells SeqTestMode which
        // page to run.
        testMode->m_main_cursor = row;
    }
    sm_seq_id = row;
    application->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqTestModeThread::selectMain() {
    m_pimpl->cursor.Select(0, ROW_COUNT - 1);
}

// Hides the fiber's own Yield so that the first call also starts the cache load. The flag is set
// even without a cache manager, so later calls go straight to the fiber.
void clSeqTestModeThread::Yield() {
    if (!m_pimpl->cacheLoadStarted) {
        if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
            cache->startLoad(clFileCacheManager::SPLIT_NONE);
        }
        m_pimpl->cacheLoadStarted = true;
    }
    clFiber::Yield();
}

void clSeqTestModeThread::Draw() {
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawSelectHints();
    nsTestMode::DrawRows(MainMenu.data(), MainMenu.size(), m_pimpl->cursor.Colours());
}

int clSeqTestModeThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

std::uint32_t clSeqTestModeThread::RowColour(int row) const {
    return m_pimpl->cursor.Colour(row);
}

namespace nsTestMode {

// The table is built once, on the first call, and returned by reference, so a changed entry
// applies to later launches. ROW_BOOKKEEPING gets no launcher here, since RunChosenPage handles
// that row before it looks into rows.
stMainMenuPages& MainMenuPages() {
    static stMainMenuPages pages = [] {
        stMainMenuPages made;
        made.rows[clSeqTestModeThread::ROW_COIN_OPTIONS] = &SeqTestModeCoinOptionThread;
        made.rows[clSeqTestModeThread::ROW_GAME_OPTIONS] = &SeqTestModeGameOptions;
        made.rows[clSeqTestModeThread::ROW_IO_TEST] = &SeqTestModeIOTest;
        made.rows[clSeqTestModeThread::ROW_MONITOR_TEST] = &SeqTestModeMonitorThread;
        made.rows[clSeqTestModeThread::ROW_SOUND_TEST] = &SeqTestModeSoundTest;
        made.rows[clSeqTestOtherThread::MAIN_MENU_ROW] = &SeqTestOtherThread;
        made.rows[clSeqTestModeThread::ROW_DATA_CLEAR] = &SeqTestModeDataClear;
        made.bookkeeping = {&SeqTestModeBookKeeping1, &SeqTestModeBookKeeping2, &SeqTestModeBookKeeping3};
        return made;
    }();
    return pages;
}

// Starts at page 1 and relaunches after each page that returns 0, guided by two flags in the test
// mode object that are cleared as they are read. The next flag on page 3 gives 4, which wraps to
// 1; with neither flag set the same page opens again. Any other id ends the cycle and goes to the
// caller.
int BookKeepingCycle(std::array<PageLauncher, 3> const& pages) {
    clTestMode* const testMode = clTestMode::getInstance();
    int page = 1;
    for (;;) {
        if (testMode != nullptr && testMode->m_bk_next_page) {
            testMode->m_bk_next_page = 0;
            page += 1;
        }
        // Tested after the next flag, so if both are set both are consumed and neither is left for
        // a later visit.
        if (testMode != nullptr && testMode->m_bk_exit) {
            testMode->m_bk_exit = 0;
            return 0;
        }
        if (page > 3) {
            page = 1;
        } else if (page < 1) {
            page = 3;
        }
        PageLauncher const launcher = pages[static_cast<std::size_t>(page - 1)];
        if (launcher == nullptr) {
            return 0;
        }
        int const id = launcher();
        if (id != 0) {
            return id;
        }
    }
}

}  // namespace nsTestMode

// Uses its own fixed list, so changes to the MainMenuPages table do not reach this entry.
int SeqBookKeepingRun() {
    return nsTestMode::BookKeepingCycle(
        {&SeqTestModeBookKeeping1, &SeqTestModeBookKeeping2, &SeqTestModeBookKeeping3});
}

namespace {

void RunChosenPage(int row) {
    nsTestMode::stMainMenuPages const& pages = nsTestMode::MainMenuPages();
    if (row == clSeqTestModeThread::ROW_IO_TEST) {
        if (clTestMode* const testMode = clTestMode::getInstance()) {
            // Written before the launch, so a cursor value left by an earlier visit does not carry
            // over.
            testMode->m_io_cursor = 5;
        }
    }
    if (row == clSeqTestModeThread::ROW_BOOKKEEPING) {
        // The ids returned by pages are dropped here and below; SeqTestMode decides by m_test_mode
        // alone whether to go on.
        nsTestMode::BookKeepingCycle(pages.bookkeeping);
        return;
    }
    if (row >= 0 && row < clSeqTestModeThread::ROW_COUNT) {
        RunPage(pages.rows[static_cast<std::size_t>(row)]);
    }
}

}  // namespace

int SeqTestMode() {
    clApplication const* const application = clApplication::getInstance();
    for (bool first = true;; first = false) {
        if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
            // Must come before the launch, because the menu starts the load again while it runs.
            cache->stop();
        }
        // "[SEQ] test mode" opens each test mode in the log; the menu's later runs log their own name.
        int const id = RunFlowSequence<clSeqTestModeThread>(first ? "test mode" : "test mode menu");
        if (id != SEQ_ID_NONE) {
            return id;
        }
        RunChosenPage(sm_seq_id);
        // The menu's constructor sets this flag, so finding it false means it was cleared since
        // then, and the test mode is left instead of reopening the menu.
        if (!application->m_test_mode) {
            return SEQ_ID_LEAVE_TEST;
        }
    }
}
