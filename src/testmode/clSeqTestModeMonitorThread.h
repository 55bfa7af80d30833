#pragma once

#include "system/clFiber.h"
#include "testmode/teStateMachine.h"

#include <cstdint>
#include <memory>

// MONITOR TEST: ENTER on a row shows its test picture over the whole screen (colour bars over a
// grey gradation, a crosshatch, full white); ENTER again hides it and moves on to the next row.
// While a picture shows the cursor stays and the test mode's warning line is not drawn.
class clSeqTestModeMonitorThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 4;
    static constexpr int ROW_EXIT = 3;
    static constexpr int IMAGE_GRADATION = 50;
    static constexpr int IMAGE_CROSSHATCH = 2;
    static constexpr int IMAGE_FULL_WHITE = 54;
    static constexpr char const* TITLE = "MONITOR TEST";

    clSeqTestModeMonitorThread();
    ~clSeqTestModeMonitorThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    void Yield() { clFiber::Yield(); }

    int Cursor() const;
    bool Showing() const;
    int PatternImage() const;

private:
    struct stPimpl;
    nsTestMode::teStateMachine<clSeqTestModeMonitorThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
};

int SeqTestModeMonitorThread();
