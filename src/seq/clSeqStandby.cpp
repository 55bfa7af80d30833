#include "seq/clSeqStandby.h"

#include "system/clApplication.h"
#include "system/clInputDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Only the ways to quit that work where the game is shown: on the run script's virtual display
// (GAME_VIRTUAL_DISPLAY=1) there is no window to close and no key to press.
char const* QuitLine() {
    char const* const virtualDisplay = std::getenv("GAME_VIRTUAL_DISPLAY");
    if (virtualDisplay != nullptr && std::strcmp(virtualDisplay, "1") == 0) {
        return "[SEQ] standby on a virtual display: Ctrl-C or SIGTERM quits";
    }
    return "[SEQ] standby: close the window, press Escape or q, or Ctrl-C to quit";
}

}  // namespace

void clSeqStandby::Run(void*) {
    std::printf("%s\n", QuitLine());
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
