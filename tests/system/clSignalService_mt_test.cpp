/*
 * Tests the service whose worker thread runs registered callbacks on every tick. A test creates
 * the service, adds a callback with add, which hands back a key, and lets the callback leave
 * counts, an order or time stamps for the test thread to examine. Those results are shared between
 * the two threads, so they are atomics or sit behind a mutex. Callbacks are removed with del
 * before the service is destroyed.
 */
#include "system/clSignalService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

void Count(void* argument) {
    ++*static_cast<std::atomic<int>*>(argument);
}

// Polls every 10 ms, for about ten seconds at the most, so a busy machine makes a test slower
// rather than making it fail.
bool WaitFor(std::atomic<int> const& count, int atLeast) {
    for (int i = 0; i < 1000 && count.load() < atLeast; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return count.load() >= atLeast;
}

// A callback that keeps itself out while its key is locked, as board support's does.
struct stKeyed {
    std::atomic<int> count{0};
    int key = -1;
};

void CountUnderKey(void* argument) {
    auto* const keyed = static_cast<stKeyed*>(argument);
    // Blocks here while the test holds the same key, so the count cannot move until the test
    // unlocks it.
    clSignalService::getInstance()->lockFromKey(keyed->key);
    ++keyed->count;
    clSignalService::getInstance()->unlockFromKey(keyed->key);
}

struct stOrder {
    std::mutex mutex;
    std::vector<int> seen;
};
stOrder g_order;

// Each N makes a separate function, so a callback that gets no argument can still be told apart in
// the record. Recording ends at 40 entries to keep the list short however long the test runs.
template <int N>
void Record(void*) {
    std::lock_guard<std::mutex> const hold(g_order.mutex);
    if (g_order.seen.size() < 40) {
        g_order.seen.push_back(N);
    }
}

std::size_t Recorded() {
    std::lock_guard<std::mutex> const hold(g_order.mutex);
    return g_order.seen.size();
}

TEST(SignalService, KeysAreNeverReusedAndCallbacksRunInKeyOrder) {
    {
        std::lock_guard<std::mutex> const hold(g_order.mutex);
        g_order.seen.clear();
    }
    ASSERT_TRUE(clSignalService::create());
    clSignalService* const board = clSignalService::getInstance();
    EXPECT_TRUE(clSignalService::create());
    EXPECT_EQ(clSignalService::getInstance(), board) << "one worker";
    int first = -1;
    int second = -1;
    // Registered in the opposite order of their keys' callbacks' names: key 0 records 1.
    board->add(&Record<1>, nullptr, &first);
    board->add(&Record<0>, nullptr, &second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    for (int i = 0; i < 1000 && Recorded() < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Key 1 goes first. A tick between the two calls then records only another 1, which the check
    // below accepts; removed the other way round, a tick could record 0 after 0 and fail it.
    board->del(second);
    board->del(first);
    int third = -1;
    std::atomic<int> count{0};
    board->add(&Count, &count, &third);
    // Keys 0 and 1 are free again by now, yet the new callback gets 2: a key keeps counting up, so
    // an old one cannot come to mean another callback.
    EXPECT_EQ(third, 2);
    board->del(third);
    board->del(7);  // not registered: nothing happens
    clSignalService::destroyInstance();
    std::lock_guard<std::mutex> const hold(g_order.mutex);
    ASSERT_GE(g_order.seen.size(), 4u);
    for (std::size_t i = 1; i < g_order.seen.size(); ++i) {
        // Only the entries of key 1 are checked. Runs of 1 are allowed, because key 0 can tick
        // alone before key 1 is added and after it is removed.
        if (g_order.seen[i] == 0) {
            EXPECT_EQ(g_order.seen[i - 1], 1) << "key 1 runs right after key 0 in every tick";
        }
    }
}

TEST(SignalService, ACallbackRunsOnEveryTickUntilItIsRemoved) {
    clSignalService::create();
    clSignalService* const board = clSignalService::getInstance();
    std::atomic<int> count{0};
    int key = -1;
    board->add(&Count, &count, &key);
    EXPECT_TRUE(WaitFor(count, 3));
    board->del(key);
    // Read after del has returned: from here on not even a callback already under way may add to
    // the count.
    int const after = count.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(count.load(), after);
    clSignalService::destroyInstance();
}

TEST(SignalService, TheKeyLockKeepsOutTheCallbackThatTakesIt) {
    clSignalService::create();
    clSignalService* const board = clSignalService::getInstance();
    stKeyed keyed;
    // The key is written into the same object the callback receives, which is where CountUnderKey
    // finds the key to lock.
    board->add(&CountUnderKey, &keyed, &keyed.key);
    ASSERT_TRUE(WaitFor(keyed.count, 1));
    board->lockFromKey(keyed.key);
    // The count is raised only under the key, so once the test holds the key this value is final
    // until it lets go.
    int const held = keyed.count.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(keyed.count.load(), held);
    board->unlockFromKey(keyed.key);
    EXPECT_TRUE(WaitFor(keyed.count, held + 1));
    board->del(keyed.key);
    clSignalService::destroyInstance();
}

TEST(SignalService, TheWorkerLockKeepsOutEveryCallback) {
    clSignalService::create();
    clSignalService* const board = clSignalService::getInstance();
    std::atomic<int> count{0};
    int key = -1;
    board->add(&Count, &count, &key);
    ASSERT_TRUE(WaitFor(count, 1));
    // Unlike CountUnderKey, Count takes no lock of its own, so here the worker itself must hold
    // back the callback.
    board->lock();
    int const held = count.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(count.load(), held);
    board->unlock();
    EXPECT_TRUE(WaitFor(count, held + 1));
    // The callback points at a local of this test, so it has to be removed before the test
    // returns.
    board->del(key);
    clSignalService::destroyInstance();
}

// What each tick saw: when it ran and when it was due, both on the monotonic clock.
struct stStamps {
    std::mutex mutex;
    std::vector<std::int64_t> ran;
    std::vector<std::int64_t> due;
};
stStamps g_stamps;

void Stamp(void*) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Both values go in under one hold of the mutex, so that entry i of each list belongs to the
    // same tick.
    std::lock_guard<std::mutex> const hold(g_stamps.mutex);
    g_stamps.ran.push_back(static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec);
    g_stamps.due.push_back(clSignalService::getInstance()->tickSlotNs());
}

// How fast the ticks come on a busy machine is the benchmark's; here: every tick runs at or after
// its slot, and the slots are whole periods apart, so a late tick never shifts the timeline.
TEST(SignalService, TicksRunOnTheirTimelineNeverBeforeTheirSlot) {
    {
        std::lock_guard<std::mutex> const hold(g_stamps.mutex);
        g_stamps.ran.clear();
        g_stamps.due.clear();
    }
    clSignalService::create();
    clSignalService* const board = clSignalService::getInstance();
    int key = -1;
    board->add(&Stamp, nullptr, &key);
    for (int i = 0; i < 2000 && board->tickCount() < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    board->del(key);
    clSignalService::destroyInstance();
    std::lock_guard<std::mutex> const hold(g_stamps.mutex);
    // Fewer than the 40 ticks waited for, which leaves room for ticks that pass without a stamp,
    // such as any before the callback was added.
    ASSERT_GE(g_stamps.ran.size(), 30u);
    for (std::size_t i = 0; i < g_stamps.ran.size(); ++i) {
        EXPECT_GE(g_stamps.ran[i], g_stamps.due[i]) << "tick " << i;
        if (i > 0) {
            std::int64_t const step = g_stamps.due[i] - g_stamps.due[i - 1];
            EXPECT_GT(step, 0) << "tick " << i;
            // A late worker may skip slots but not move them: a step of two periods passes, one
            // and a half fails.
            EXPECT_EQ(step % clSignalService::TICK_NS, 0) << "tick " << i;
        }
    }
}

TEST(SignalService, SleepMakesUpForTheTimeTheTickTook) {
    struct stCase {
        double spent;
        long sleep;
    };
    // The sleep is a 60th of a second less the time spent: 16666666 - 3000000 = 13666666 for 3 ms.
    // It does not fall below half a period, so 12 ms gives 8333333 instead of 4666666, and 8.4 ms
    // just reaches that floor. Whole seconds are dropped, so 1.005 s counts as 5 ms, and a
    // negative time counts as none.
    stCase const cases[] = {{0.003, 13666666}, {0.012, 8333333}, {1.005, 11666666}, {-0.001, 16666666},
                            {0.0, 16666666}, {0.0084, 8333333}};
    for (stCase const& c : cases) {
        // The tolerance of 1000 ns takes up the rounding of seconds held as a double.
        EXPECT_NEAR(clSignalService::NextSleepNs(c.spent), c.sleep, 1000) << c.spent;
    }
}

}  // namespace
