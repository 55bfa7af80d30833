#pragma once

#include "common/teSingleton.h"

#include <cstdint>

class clFiber;

// Watches the coin mechanism while the cabinet waits for players. A coin jam (type 16) or a stuck
// service switch (type 17) seen in the attract states, or on the three other screens where coin
// errors are handled, takes the cabinet out of linked play, silences the attract sound and puts
// up the coin variant of the error screen until the fault is gone; the flow then restarts (on
// those three screens it simply goes on). The frame loop calls update and draw every frame; main
// thread only.
class clCoinErrorProc : public teSingleton<clCoinErrorProc> {
public:
    static constexpr std::uint32_t TYPE_COIN_JAM = 16;
    static constexpr std::uint32_t TYPE_SERVICE_STUCK = 17;

    static clCoinErrorProc* create();
    ~clCoinErrorProc();
    clCoinErrorProc(clCoinErrorProc const&) = delete;
    clCoinErrorProc& operator=(clCoinErrorProc const&) = delete;

    // One frame of the watcher; fiber is the sequence the frame loop runs (killed when the flow
    // restarts; may be null).
    void update(clFiber* fiber);
    // Draws the error screen while a coin error is shown here.
    void draw();
    // Raises a coin error without the join-state bookkeeping and the sound.
    void SetError(int type);

    std::uint32_t getErrorType() const { return m_error_type; }

    bool m_shown_here = false;  // the current join state is one where coin errors are handled
    bool m_active = false;      // a coin error is being shown; read by the frame loop and the boot
    bool m_enable = true;       // the watcher runs; switched by the flow around its screens

private:
    clCoinErrorProc();
    void Raise(std::uint32_t type, bool withJoinState);

    std::uint32_t m_error_type = 0;
};
