#include "seq/SeqFlowMain.h"

#include "seq/clSeqStandby.h"
#include "system/clApplication.h"
#include "system/clMenuInput.h"

#include <memory>

// Until the boot, attract and play sequences exist, the flow runs the standby sequence again
// after any other end (a test-switch press, a coin) and stops on quit.
void SeqFlowMain() {
    if (clApplication::getInstance() == nullptr) {
        new clApplication();
    }
    if (clMenuInput::getInstance() == nullptr) {
        new clMenuInput();
    }
    struct stOwned {
        ~stOwned() {
            clMenuInput::destroyInstance();
            clApplication::destroyInstance();
        }
    } const owned;
    while (SeqStandby() != SEQ_ID_QUIT) {
    }
}
