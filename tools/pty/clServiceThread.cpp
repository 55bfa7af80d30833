#include "clServiceThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <utility>

namespace {

// A board answers within milliseconds whatever the PC beside it does. On a busy machine the thread
// that stands in for it competes with the game's software renderer, and one kept waiting for a
// second reads to the game as a dead board (the wheel's answer bound is 60 board ticks). So it
// runs at this raised priority where the process may raise it (as root), else at the normal one.
constexpr int BOARD_NICE = -10;

void RaisePriority() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), BOARD_NICE);
}

}  // namespace

void clServiceThread::start(std::function<void()> step) {
    if (m_thread.joinable()) {
        return;
    }
    m_stop = false;
    m_thread = std::thread([this, step = std::move(step)] {
        RaisePriority();
        while (!m_stop) {
            step();
        }
    });
}

void clServiceThread::stop() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
