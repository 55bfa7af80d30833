/*
 * Checks that clMutexLock takes the mutex on construction, gives it back on destruction only if it
 * still holds it, and reports misuse by throwing.
 */
#include "common/clMutex.h"
#include "common/clMutexLock.h"

#include <boost/thread/exceptions.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The counter is a plain long, so without exclusion increments could get lost; 4 threads times
// 20000 rounds must give exactly 80000.
TEST(clMutexLock, SerialisesThreadsThatShareACounter) {
    clMutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                clMutexLock const lock(mutex);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(80000, counter);
}

// After each throw the lock must still work, so the test goes on using it.
TEST(clMutexLock, MisuseThrowsAndLeavesTheStateAlone) {
    clMutex mutex;
    clMutexLock lock(mutex);
    EXPECT_THROW(lock.lock(), boost::lock_error);
    EXPECT_TRUE(lock.isLocked());
    lock.unlock();
    EXPECT_FALSE(lock.isLocked());
    EXPECT_THROW(lock.unlock(), boost::lock_error);
    lock.lock();
    EXPECT_TRUE(lock.isLocked());
}

TEST(clMutexLock, UnlockedLockDoesNotReleaseAnotherThreadsHoldWhenDestroyed) {
    clMutex mutex;
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::atomic<bool> thirdGotIt{false};

    auto* early = new clMutexLock(mutex);
    early->unlock();

    std::thread holder([&] {
        clMutexLock const lock(mutex);
        held = true;
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The holder must own the mutex before early is destroyed, or the destructor would have
    // nothing to release wrongly.
    while (!held) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    delete early;  // must not unlock the holder's mutex

    std::thread third([&] {
        clMutexLock const lock(mutex);
        thirdGotIt = true;
    });
    // Gives the third thread time to get in if the mutex had been released.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(thirdGotIt);
    release = true;
    holder.join();
    third.join();
    EXPECT_TRUE(thirdGotIt);
}

}  // namespace
