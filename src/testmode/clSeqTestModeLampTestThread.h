#pragma once

#include "system/clFiber.h"
#include "testmode/teStateMachine.h"

#include <cstdint>
#include <memory>

// LAMP TEST: each row switches one of the cabinet's seven lamps on (blinking) or off with ENTER;
// every frame the seven states go to the wheel and lamp driver. Leaving puts every lamp back to
// its start state. Without a driver the rows still switch, and nothing lights.
class clSeqTestModeLampTestThread : public clFiber {
public:
    static constexpr int LAMP_COUNT = 7;
    static constexpr int ROW_COUNT = 8;
    static constexpr int ROW_EXIT = 7;
    static constexpr float STATE_DX = 400.0f;
    static constexpr char const* TITLE = "LAMP TEST";

    clSeqTestModeLampTestThread();
    ~clSeqTestModeLampTestThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    // The seven states into the driver (nothing without one).
    void Lamp();
    void Yield() { clFiber::Yield(); }

    int Cursor() const;
    bool LampOn(int row) const;

private:
    struct stPimpl;
    nsTestMode::teStateMachine<clSeqTestModeLampTestThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
};

int SeqTestModeLampTestThread();
