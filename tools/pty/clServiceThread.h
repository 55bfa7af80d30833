#pragma once

#include <atomic>
#include <functional>
#include <thread>

// A thread that takes one service step after another until stopped: an emulated board answering
// its line. Stopped and joined at the latest when it goes, so it belongs after what the step uses.
class clServiceThread {
public:
    clServiceThread() = default;
    clServiceThread(clServiceThread const&) = delete;
    clServiceThread& operator=(clServiceThread const&) = delete;
    ~clServiceThread() { stop(); }

    // Nothing when a thread already runs.
    void start(std::function<void()> step);
    void stop();

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
