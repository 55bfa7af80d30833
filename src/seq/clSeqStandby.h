#pragma once

#include "system/clFiber.h"
#include "common/emSeqId.h"

#include <memory>

class clCreditConsole;

// The one page the game waits on until the attract loop exists: it shows the credit console,
// frame by frame, until the start switch is pressed with a play's credit (it takes the cost and
// ends with the start id) or the player asks to leave (the quit id).
class clSeqStandby : public clFiber {
public:
    clSeqStandby();
    ~clSeqStandby() override;
    void Run(void* argument);
    void Draw() override;

    clCreditConsole* getCreditConsole() const { return m_console.get(); }

private:
    std::unique_ptr<clCreditConsole> m_console;  // made by Run on the fiber, with the GL context
};

// Launcher: runs the standby sequence now and returns its next-sequence id.
emSeqId SeqStandby();
