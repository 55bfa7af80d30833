// The thread that answers an emulated board's line.
#include "clServiceThread.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// Whether a thread of this process may raise its own priority (root, or the capability to).
bool MayRaisePriority() {
    bool raised = false;
    std::thread probe([&raised] { raised = setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -1) == 0; });
    probe.join();
    return raised;
}

// A board answers within milliseconds whatever else the machine runs: the thread standing in for it
// runs above the normal priority where the process may raise it, and at the normal one elsewhere.
TEST(ServiceThread, RunsItsStepsAboveTheNormalPriorityWhereTheProcessMayRaiseIt) {
    std::atomic<bool> seen{false};
    std::atomic<int> priority{0};
    clServiceThread service;
    service.start([&] {
        errno = 0;
        int const own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        if (errno == 0) priority = own;
        seen = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    service.stop();
    if (MayRaisePriority()) {
        EXPECT_LT(priority.load(), 0);
    } else {
        EXPECT_EQ(priority.load(), getpriority(PRIO_PROCESS, 0));
    }
}

}  // namespace
