#pragma once

#include "system/clFiber.h"
#include "system/emSeqId.h"

#include <memory>

class clCreditConsole;

// The one sequence the game runs until the attract loop and the play sequences exist: it shows
// the credit console, frame by frame, until the player asks to leave (the quit id) or presses
// start with a play's cost in credit, which it takes (the start id).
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
