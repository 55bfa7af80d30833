#include "seq/boot/clSeqBootSteerDeviceThread.h"

#include "common/clConfig.h"
#include "system/clKickback.h"
#include "system/clSignalService.h"
#include "system/clSystemQ7.h"
#include "testmode/clTestMode.h"

namespace {

constexpr int POWER_TYPE_ON = 2;
constexpr int POWER_TYPE_OFF = 0;
constexpr int RESULT_RUNNING = 0;
constexpr int RESULT_FAILED = 2;

// The board thread drives the wheel driver, so it is made only while that thread stands.
void CreateWheelDriver() {
    clSignalService* const board = clSignalService::getInstance();
    if (board != nullptr) {
        board->lock();
    }
    clKickback::create();
    if (board != nullptr) {
        board->unlock();
    }
}

}  // namespace

void clSeqBootSteerDeviceThread::Run(void*) {
    if (!clConfig::getInstanceOrDefaults().USE_JAMMA_DEVICE) {
        return;
    }
    CreateWheelDriver();
    clKickback* const wheel = clKickback::getInstance();
    if (wheel == nullptr) {
        m_failed = true;
        return;
    }
    clTestMode const* const testMode = clTestMode::getInstance();
    bool const powerOn = testMode == nullptr || testMode->m_steering_power_flag;
    wheel->setTRQPowerType(powerOn ? POWER_TYPE_ON : POWER_TYPE_OFF);
    wheel->requestSelfCheck();
    // The driver gives up by itself after its own number of polls, so the boot sets no limit.
    int result = wheel->waitSelfCheck();
    while (result == RESULT_RUNNING && !clSystemQ7::isError()) {
        Yield();
        result = wheel->waitSelfCheck();
    }
    m_failed = result == RESULT_FAILED || clSystemQ7::isError();
}
