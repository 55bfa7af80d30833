#include "clServiceThread.h"

#include <utility>

void clServiceThread::start(std::function<void()> step) {
    if (m_thread.joinable()) {
        return;
    }
    m_stop = false;
    m_thread = std::thread([this, step = std::move(step)] {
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
