#include "seq/clSeqStandby.h"

#include "seq/util/menu/common/clCreditConsole.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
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

// The start switch (the accelerator) newly pressed while the credit covers a play.
bool StartPressedWithCredit(clInputDevice const* input) {
    clCoin const* const coin = clCoin::getInstance();
    return input != nullptr && coin != nullptr &&
           input->getTrigger(clInputDevice::BUTTON_ACCEL, clInputDevice::DEVICE_ALL) &&
           coin->checkCoin(0, clCoin::COST_PLAY);
}

}  // namespace

clSeqStandby::clSeqStandby() = default;

clSeqStandby::~clSeqStandby() = default;

void clSeqStandby::Draw() {
    if (m_console) {
        m_console->Draw();
    }
}

void clSeqStandby::Run(void*) {
    std::printf("%s\n", QuitLine());
    m_console = std::make_unique<clCreditConsole>(0);
    for (;;) {
        m_console->Update();
        clInputDevice const* const input = clInputDevice::getInstance();
        if (input != nullptr && input->isExit()) {
            clApplication::getInstance()->SetNextSeqId(SEQ_ID_QUIT);
            return;
        }
        if (StartPressedWithCredit(input)) {
            clCoin const* const coin = clCoin::getInstance();
            clApplication::getInstance()->SetCoin(SEQ_ID_START, coin->isFreePlay() ? 0 : 1);
            return;
        }
        Yield();
    }
}

emSeqId SeqStandby() {
    return clApplication::getInstance()->RunSequence<clSeqStandby>();
}
