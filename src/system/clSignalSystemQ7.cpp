#include "system/clSignalSystemQ7.h"

#include "system/clSystemQ7.h"

clSignalSystemQ7::clSignalSystemQ7(bool useIoBoard) : m_use_io_board(useIoBoard) {
    sm_instance = this;
}

clSignalSystemQ7::~clSignalSystemQ7() = default;

void clSignalSystemQ7::signalFunction(void* record) {
    auto* const data = static_cast<stRecord*>(record);
    clSignalSystemQ7* const holder = sm_instance;
    if (data == nullptr || holder == nullptr) {
        return;
    }
    if (data->flag) {
        clSystemQ7::final();
        clSystemQ7::init(holder->m_use_io_board, true);
        clSystemQ7::execFirstStep();
        data->flag = false;
        return;
    }
    // One I/O-board exchange per tick; without a board driver there is nothing to exchange.
    ++holder->m_exchanges;
}
