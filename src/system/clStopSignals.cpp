#include "system/clStopSignals.h"

#include <atomic>

namespace {

// Written by the handler on whichever thread takes the signal, read by the main thread.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is written from a signal handler");

extern "C" void OnStopSignal(int) {
    g_requested.store(true);
}

}  // namespace

clStopSignals::clStopSignals() {
    g_requested.store(false);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &m_previousInterrupt);
    sigaction(SIGTERM, &action, &m_previousTerminate);
}

clStopSignals::~clStopSignals() {
    sigaction(SIGINT, &m_previousInterrupt, nullptr);
    sigaction(SIGTERM, &m_previousTerminate, nullptr);
}

bool clStopSignals::IsRequested() {
    return g_requested.load();
}
