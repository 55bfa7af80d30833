/*
 * Runs board support from the signal service's thread, one call per tick. The record's key lock
 * spans the whole body, so a thread holding that lock can change the record without meeting a
 * half-done tick.
 */
#include "system/clSignalSystemQ7.h"

#include "system/clSignalService.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"

clSignalSystemQ7::clSignalSystemQ7(bool useIoBoard) : m_use_io_board(useIoBoard) {
    sm_instance = this;
}

clSignalSystemQ7::~clSignalSystemQ7() = default;

void clSignalSystemQ7::signalFunction(void* record) {
    auto* const data = static_cast<stRecord*>(record);
    clSignalSystemQ7* const holder = sm_instance;
    clSignalService* const service = clSignalService::getInstance();
    // Without a record, holder or service the tick is skipped and not counted.
    if (data == nullptr || holder == nullptr || service == nullptr) {
        return;
    }
    service->lockFromKey(data->key);
    // Re-initialisation takes the place of the normal steps for this tick; clearing the request
    // under the lock makes it happen once.
    if (data->flag) {
        clSystemQ7::final();
        clSystemQ7::init(holder->m_use_io_board, true);
        clSystemQ7::execFirstStep();
        data->flag = false;
    } else {
        clSystemQ7::execSystemQ7Step1();
        clSystemQ7::execSystemQ7Step2(true);
        q7JvioClearTestSwitch();
    }
    ++holder->m_exchanges;
    service->unlockFromKey(data->key);
}
