/*
 * Creates the wheel driver and polls its self check frame by frame before a free run. Neither a
 * pass nor a failure stops the run; only the exit input does, by asking for the quit sequence.
 */
#include "seq/clSeqFreeRunWheelCheck.h"

#include "system/clApplication.h"
#include "system/clInputDevice.h"
#include "system/clKickback.h"
#include "system/clSignalService.h"
#include "system/clSystemQ7.h"

#include <cstdio>

void clSeqFreeRunWheelCheck::Run(void*) {
    if (clSignalService* const board = clSignalService::getInstance()) {
        board->lock();
        clKickback::create();
        board->unlock();
    } else {
        clKickback::create();
    }
    clKickback* const wheel = clKickback::getInstance();
    std::printf("[SEQ] free run: waiting for the wheel's self check\n");
    std::fflush(stdout);
    wheel->setTRQPowerType(POWER_TYPE);
    wheel->requestSelfCheck();
    int result = wheel->waitSelfCheck();
    // Result 0 means the check is still going. The limit of 600 yields is about ten seconds at 60
    // frames a second.
    for (int frame = 0; result == 0 && !clSystemQ7::isError() && frame < WAIT_FRAMES; ++frame) {
        clInputDevice const* const input = clInputDevice::getInstance();
        if (input != nullptr && input->isExit()) {
            clApplication::getInstance()->SetNextSeqId(SEQ_ID_QUIT);
            return;
        }
        Yield();
        result = wheel->waitSelfCheck();
    }
    // A 0 left here is a timeout and 2 a failure; other results count as passed unless the board
    // reports an error.
    if (result == 0 || result == 2 || clSystemQ7::isError()) {
        std::printf("[SEQ] free run: the wheel's self check failed or came too late (%s); the race runs without "
                    "force feedback\n",
                    wheel->getErrorString());
    } else {
        std::printf("[SEQ] free run: the wheel passed its self check\n");
    }
    std::fflush(stdout);
}

emSeqId SeqFreeRunWheelCheck() {
    if (!clSystemQ7::sm_jamma_flag) return SEQ_ID_NONE;
    return clApplication::getInstance()->RunSequence<clSeqFreeRunWheelCheck>();
}
