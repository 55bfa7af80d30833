#pragma once

#include <csignal>

// SIGINT and SIGTERM ask the game to quit instead of ending the process: while an object of this
// class lives, either signal only sets a flag, and the input devices turn the flag into the
// player's quit request at their next read. The game then leaves its frame loop and shuts down in
// its normal order (saves written, worker threads joined) and exits with 0. The handlers that
// were installed before are put back when the object goes.
class clStopSignals {
public:
    clStopSignals();
    ~clStopSignals();
    clStopSignals(clStopSignals const&) = delete;
    clStopSignals& operator=(clStopSignals const&) = delete;

    // A stop signal arrived since the handlers were installed. Any thread.
    static bool IsRequested();

private:
    struct sigaction m_previousInterrupt {};
    struct sigaction m_previousTerminate {};
};
