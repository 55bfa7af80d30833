#pragma once

#include "common/teSingleton.h"

#include <cstdint>

// Holder of board support's record on the board thread: the callback's key and the request to
// re-initialise board support on the next tick (set under the key's lock). The callback runs one
// board tick, or the re-initialisation, inside its own key lock.
class clSignalSystemQ7 : public teSingleton<clSignalSystemQ7> {
public:
    struct stRecord {
        int32_t key = -1;
        bool flag = false;
    };

    explicit clSignalSystemQ7(bool useIoBoard);
    ~clSignalSystemQ7();

    // The board thread's callback; `record` is the holder's stRecord.
    static void signalFunction(void* record);

    stRecord m_record;
    bool m_use_io_board;  // the configuration's USE_JAMMA_DEVICE, used again at re-initialisation
    int m_exchanges = 0;  // board thread: ticks run
};
