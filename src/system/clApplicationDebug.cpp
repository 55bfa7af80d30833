/*
 * Reads the developer keys once a frame and turns them into credits, a restart, a quit, a
 * screenshot, a console page or a record export. A restart or quit kills the fibers and leaves its
 * reason in m_next_seq_id, the id Exec hands back to the game flow. The steering log has three
 * stages under one shared condition: BeginSteeringLog names the sequence, UpdateDebug feeds it
 * levels, and EndSteeringLog closes it with the current time. The singletons looked up here may be
 * absent, and the step that needs one is then skipped or takes a default.
 */
#include "system/clApplication.h"

#include "audio/SNDInterface.h"
#include "common/clConfig.h"
#include "common/clDateTime.h"
#include "system/clPerformanceMonitor.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "system/PerformanceFigures.h"
#include "common/ScreenSize.h"
#include "system/clCoin.h"
#include "system/clCoinErrorProc.h"
#include "system/clConsole.h"
#include "system/clInputDevice.h"
#include "system/clScreenshot.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/clTestMode.h"

#include <boost/filesystem.hpp>

#include <initializer_list>
#include <string>
#include <typeinfo>

// Developer keys, the steering-device log and the performance figures, run at the end of every
// frame that was not ended early.
namespace {

// Input bits of the developer keys.
constexpr int KEY_SERVICE_HOLD = 0x10;
// Serves both as a modifier, for screenshot and export, and as a trigger, for the restart while
// KEY_SERVICE_HOLD is down.
constexpr int KEY_DEVELOPER_HOLD = 0x20;
constexpr int KEY_COIN = 0x40;
constexpr int KEY_SCREENSHOT = 0x80;
constexpr int KEY_QUIT_A = 0x100;
constexpr int KEY_CONSOLE_PAGE = 0x200;
constexpr int KEY_RECORD_EXPORT = 0x800;
constexpr int KEY_SERVICE_CREDIT = 0x20000;
constexpr int SCENE_NO_BOOKKEEPING = 30;
constexpr int STEERING_NODE = 1;
constexpr int STEERING_REPORTING = 2;

// Stops at the first bit that is not held; an empty list counts as held.
bool AllHeld(clInputDevice const& input, std::initializer_list<int> bits) {
    for (int bit : bits) {
        if (!input.getButton(bit, clInputDevice::DEVICE_ALL)) {
            return false;
        }
    }
    return true;
}

bool CoinErrorActive() {
    clCoinErrorProc const* const coinError = clCoinErrorProc::getInstance();
    return coinError != nullptr && coinError->m_active;
}

// Coin and service credits are given only while the coin counter counts plays.
bool CoinCounterCounting(clCoin const& coin) {
    return !coin.getTestMode() && !coin.getBootMode();
}

// Without a game object the scene counts as one with bookkeeping, so credits are still recorded.
bool BookkeepingScene() {
    clGame const* const game = clGame::getInstance();
    return game == nullptr || game->m_scene != SCENE_NO_BOOKKEEPING;
}

bool SteeringLogOn() {
    clConfig const* const config = clConfig::getInstance();
    return clSystemQ7::sm_jamma_flag && config != nullptr && config->USE_STR_DEVICE_LOG;
}

// The credit is added before the scene is tested: in scene 30 it still counts for play, but the
// total, the save and the sound are left out.
void AddCoinCredit() {
    clCoin* const coin = clCoin::getInstance();
    if (coin == nullptr || !CoinCounterCounting(*coin)) {
        return;
    }
    coin->addCoin(0, 1);
    if (!BookkeepingScene()) {
        return;
    }
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->AddCount(TM_TOTAL_COIN, 1);
        testMode->SaveCoin();
    }
    nsAudio::SNDOneshotPlay(nsAudio::SNDIsPlayCoinZeroVolume() ? nsAudio::ONESHOT_CREDIT_QUIET
                                                                : nsAudio::ONESHOT_CREDIT);
}

// Follows the same order as AddCoinCredit, but plays no sound.
void AddServiceCredit() {
    clCoin* const coin = clCoin::getInstance();
    if (coin == nullptr || !CoinCounterCounting(*coin)) {
        return;
    }
    coin->addService(0, 1);
    if (!BookkeepingScene()) {
        return;
    }
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->AddCount(TM_TOTAL_SERVICE, 1);
        testMode->SaveCoin();
    }
}

}  // namespace

void clApplication::BeginSteeringLog(clFiber* fiber) {
    if (!SteeringLogOn()) {
        return;
    }
    // The pointer is tested before typeid dereferences it. The name comes in the compiler's own
    // spelling, so it may be mangled.
    char const* const name = fiber != nullptr ? typeid(*fiber).name() : nullptr;
    m_str_device_log.setSequenceName(name != nullptr && name[0] != '\0' ? name : "unknown sequence");
}

void clApplication::EndSteeringLog() {
    if (SteeringLogOn()) {
        m_str_device_log.endSequence(clDateTime());
    }
}

// Returns false when there is no ghost manager or the dump fails; files are synced only after a
// successful dump.
bool clApplication::ExportRecords() {
    clGhostManager const* const ghosts = clGhostManager::getInstance();
    if (ghosts == nullptr) {
        return false;
    }
    // With an error code passed in, is_directory reports a missing stick as false instead of
    // throwing, and the export falls back to the save tree.
    boost::system::error_code error;
    std::string const directory = boost::filesystem::is_directory(sm_usb_export_directory, error)
                                      ? sm_usb_export_directory
                                      : std::string(LOCAL_EXPORT_DIRECTORY);
    // No separator is inserted, so both directory strings must end in a slash.
    std::string const path = directory + "ghost_" + clDateTime().toString() + ".xml";
    if (!ghosts->dump(path.c_str())) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        SyncFiles();
    }
    return true;
}

void clApplication::UpdateDebug(clFiber* /*fiber*/) {
    clInputDevice const* const input = clInputDevice::getInstance();
    if (input != nullptr) {
        // Tested first and left by return, because these keys include the restart pair: if
        // KEY_DEVELOPER_HOLD went down last, the code below would replace SEQ_ID_QUIT with
        // SEQ_ID_RESTART.
        if (AllHeld(*input, {KEY_DEVELOPER_HOLD, KEY_SERVICE_HOLD, KEY_CONSOLE_PAGE, KEY_QUIT_A})) {
            nsAudio::SNDStreamStop();
            m_fibers.KillAll();
            m_next_seq_id = SEQ_ID_QUIT;
            m_link_lost = {false, false};
            m_link_error_frames = 0;
            return;
        }
        if (input->getButton(KEY_SERVICE_HOLD, clInputDevice::DEVICE_ALL) && !CoinErrorActive()) {
            if (input->getTrigger(KEY_COIN, clInputDevice::DEVICE_ALL)) {
                AddCoinCredit();
            }
            // There is no return here, so an exit request in the same frame overwrites the restart
            // with SEQ_ID_QUIT.
            if (input->getTrigger(KEY_DEVELOPER_HOLD, clInputDevice::DEVICE_ALL)) {
                FadeOut();
                nsAudio::SNDStreamStop();
                m_fibers.KillAll();
                m_next_seq_id = SEQ_ID_RESTART;
            }
        }
        if (input->getTrigger(KEY_SERVICE_CREDIT, clInputDevice::DEVICE_JOYPAD) && !CoinErrorActive()) {
            AddServiceCredit();
        }
        if (input->isExit()) {
            nsAudio::SNDStreamStop();
            m_fibers.KillAll();
            m_next_seq_id = SEQ_ID_QUIT;
        }
        if (input->getTrigger(KEY_SCREENSHOT, clInputDevice::DEVICE_ALL) &&
            input->getButton(KEY_DEVELOPER_HOLD, clInputDevice::DEVICE_ALL)) {
            clScreenshot::Take(SCREEN_REAL_W, SCREEN_REAL_H);
        }
        if (input->getTrigger(KEY_CONSOLE_PAGE, clInputDevice::DEVICE_ALL)) {
            clConsole::SetTarget(clConsole::GetTarget() + 1);
        }
    }
    // Stands outside the input test, so levels are logged even without an input device.
    if (SteeringLogOn()) {
        Q7JVIO_PUB const& node = q7jvio[STEERING_NODE];
        if (node.flag != 0 && node.status == STEERING_REPORTING) {
            m_str_device_log.observeLevel(node.ct);
        }
    }
    if (input != nullptr && input->getButton(KEY_DEVELOPER_HOLD, clInputDevice::DEVICE_ALL) &&
        input->getTrigger(KEY_RECORD_EXPORT, clInputDevice::DEVICE_ALL)) {
        ExportRecords();
    }
    // Reached after a restart or an exit request too; only the four-key quit skips it.
    if (clPerformanceMonitor* const monitor = clPerformanceMonitor::getInstance()) {
        RollOverPerformanceFigures(*monitor);
    }
}
