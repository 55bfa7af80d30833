#include "seq/clSeqStandby.h"

#include "system/clApplication.h"
#include "system/clInputDevice.h"

#include <cstdio>

void clSeqStandby::Run(void*) {
    std::printf("[SEQ] standby: close the window or press q to quit\n");
    for (;;) {
        clInputDevice const* const input = clInputDevice::getInstance();
        if (input != nullptr && input->isExit()) {
            clApplication::getInstance()->SetNextSeqId(SEQ_ID_QUIT);
            return;
        }
        Yield();
    }
}

emSeqId SeqStandby() {
    return clApplication::getInstance()->RunSequence<clSeqStandby>();
}
