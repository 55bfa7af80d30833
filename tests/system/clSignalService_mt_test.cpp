#include "system/clSignalService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

void Count(void* argument) {
    ++*static_cast<std::atomic<int>*>(argument);
}

bool WaitFor(std::atomic<int> const& count, int atLeast) {
    for (int i = 0; i < 200 && count.load() < atLeast; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return count.load() >= atLeast;
}

TEST(SignalService, ACallbackRunsOnEveryTickUntilItIsRemoved) {
    clSignalService* const board = clSignalService::create();
    std::atomic<int> count{0};
    int key = -1;
    board->add(&Count, &count, &key);
    EXPECT_GE(key, 0);
    EXPECT_TRUE(WaitFor(count, 3));
    board->del(key);
    int const after = count.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(count.load(), after);
    clSignalService::destroyInstance();
}

TEST(SignalService, TheKeyLockKeepsTheCallbackOut) {
    clSignalService* const board = clSignalService::create();
    std::atomic<int> count{0};
    int key = -1;
    board->add(&Count, &count, &key);
    ASSERT_TRUE(WaitFor(count, 1));
    board->lockFromKey(key);
    int const held = count.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(count.load(), held);
    board->unlockFromKey(key);
    EXPECT_TRUE(WaitFor(count, held + 1));
    board->del(key);
    clSignalService::destroyInstance();
}

}  // namespace
