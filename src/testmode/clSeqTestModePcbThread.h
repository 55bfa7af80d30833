#pragma once

#include "system/clFiber.h"

#include <memory>

// I/O PCB CHECK: whether the JVS I/O board is linked. While it is, "Connect OK" and the board's
// identification text; while it is not, "Connect NG!", the test mode's "I/O ERROR" warning and a
// request to the board thread, once a second, to set the board up again. EXIT is the only row.
class clSeqTestModePcbThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 2;
    static constexpr int ROW_LINK = 0;
    static constexpr int ROW_EXIT = 1;
    static constexpr float STATE_DX = 200.0f;
    static constexpr float ID_Y = 200.0f;
    static constexpr char const* TITLE = "I/O PCB CHECK";

    clSeqTestModePcbThread();
    ~clSeqTestModePcbThread() override;

    void Run(void* argument);
    void Draw() override;
    void Yield() { clFiber::Yield(); }

    bool LinkDown() const;
    // Reconnection requests this page has handed to the board thread.
    int Requests() const;

private:
    struct stPimpl;
    void CheckLink();
    void RequestReconnection();

    std::unique_ptr<stPimpl> m_pimpl;
};

int SeqTestModePcbThread();
