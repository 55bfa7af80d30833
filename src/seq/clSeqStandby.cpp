#include "seq/clSeqStandby.h"

#include "seq/util/menu/common/clCreditConsole.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
#include "system/clInputDevice.h"
#include "system/clMenuInput.h"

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

// Start pressed with a play's cost in credit (or on free play): the cost is taken and a play begins.
bool PaidStart() {
    clMenuInput const* const menu = clMenuInput::getInstance();
    clCoin* const coin = clCoin::getInstance();
    if (menu == nullptr || coin == nullptr || !menu->chkSW(clMenuInput::SW_START)) return false;
    if (!coin->checkCoin(0, clCoin::COST_PLAY)) return false;
    return coin->isFreePlay() || coin->enoughCoin(0, clCoin::COST_PLAY);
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
        if (PaidStart()) {
            clApplication::getInstance()->SetNextSeqId(SEQ_ID_START);
            return;
        }
        Yield();
    }
}

emSeqId SeqStandby() {
    return clApplication::getInstance()->RunSequence<clSeqStandby>();
}
