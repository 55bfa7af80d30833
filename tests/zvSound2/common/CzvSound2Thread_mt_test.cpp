/*
 * Exercises the thread, mutex and condition wrappers with real threads. A CzvSound2Thread is
 * started by ResumeThread, asked to end by StopThread and collected by JoinThread, after which the
 * same object can be started again. A body has to poll IsStopReserved itself, since StopThread
 * only sets a request.
 */
#include "support/TempDir.h"
#include "zvSound2/common/CzvSound2Cond.h"
#include "zvSound2/common/CzvSound2Mutex.h"
#include "zvSound2/common/CzvSound2Thread.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A thread body that records its kernel id and ends when asked to.
class RecordingThread : public CzvSound2Thread {
public:
    RecordingThread() : CzvSound2Thread(16 * 1024) {}
    int32_t Run(void* argument) override {
        m_argument = argument;
        m_tid = static_cast<int32_t>(syscall(SYS_gettid));
        ++m_runs;
        while (!IsStopReserved()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    }
    // Atomic because the worker writes these while the test thread may read them.
    std::atomic<void*> m_argument{nullptr};
    std::atomic<int32_t> m_tid{0};
    std::atomic<int> m_runs{0};
};

class CzvSound2ThreadTest : public ::testing::Test {
protected:
    // Points the daemon's pipe at a file in the temporary directory that no test creates, so
    // priority requests find no daemon, even on a machine that runs one.
    void SetUp() override { setenv("ALTHMAN_PIPE", m_dir.file("no-daemon").c_str(), 1); }
    void TearDown() override { unsetenv("ALTHMAN_PIPE"); }
    TempDir m_dir;
};

TEST_F(CzvSound2ThreadTest, EachResumeStartsANewThreadThatKnowsItsId) {
    RecordingThread thread;
    for (int round = 1; round <= 2; ++round) {
        ASSERT_EQ(0, thread.ResumeThread()) << "a 16 KiB stack is raised to the minimum, not refused";
        EXPECT_NE(0, thread.GetProcessId()) << "known before ResumeThread asks for the priority";
        // Go by the value here, not the name: the call gives 1 while the body runs and 0 after the
        // join.
        EXPECT_EQ(1, thread.IsThreadTerminated());
        thread.StopThread();
        ASSERT_EQ(0, thread.JoinThread());
        EXPECT_FALSE(thread.IsStopReserved()) << "the join clears the stop request";
        EXPECT_EQ(0, thread.IsThreadTerminated());
        EXPECT_EQ(round, thread.m_runs.load());
        EXPECT_EQ(thread.m_tid.load(), thread.GetProcessId());
        EXPECT_EQ(static_cast<void*>(&thread), thread.m_argument.load());
    }
}

TEST_F(CzvSound2ThreadTest, TheBaseBodyWaitsForTheStopRequest) {
    CzvSound2Thread thread(64 * 1024);
    ASSERT_EQ(0, thread.ResumeThread());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(1, thread.IsThreadTerminated());
    thread.StopThread();
    EXPECT_EQ(0, thread.JoinThread());
}

TEST_F(CzvSound2ThreadTest, NamesKeepThirtyOneCharacters) {
    CzvSound2Thread thread(64 * 1024);
    EXPECT_EQ(0, std::strncmp("CzvSound2Thread:0x", thread.GetThreadName(), 18));
    thread.SetThreadName("0123456789012345678901234567890123456789");
    EXPECT_EQ(std::string("0123456789012345678901234567890"), thread.GetThreadName());
    thread.SetThreadName("abc");
    EXPECT_STREQ("abc", thread.GetThreadName());
    EXPECT_EQ(-1, thread.SetThreadPriority(40)) << "no daemon";
    // The requested priority is remembered although the request itself returned -1.
    EXPECT_EQ(40, thread.GetThreadPriority());
}

TEST(CzvSound2Mutex, TryLockFailsAtOnceWhileAnotherThreadHoldsIt) {
    CzvSound2Mutex mutex;
    ASSERT_EQ(0, mutex.Lock());
    int result = -1;
    // The join comes before result is read, so the plain int needs no lock. TryLock reports
    // success as 1 and failure as 0, whereas Lock returns 0 on success.
    std::thread([&] { result = mutex.TryLock(); }).join();
    EXPECT_EQ(0, result);
    ASSERT_EQ(0, mutex.Unlock());
    EXPECT_EQ(1, mutex.TryLock());
    mutex.Unlock();
}

TEST(CzvSound2Cond, WakesAWaiterThatRetestsItsPredicate) {
    CzvSound2Mutex mutex;
    CzvSound2Cond cond(mutex);
    bool ready = false;
    std::thread waiter([&] {
        mutex.Lock();
        // The loop covers wake-ups without a signal, and also a signal sent before the waiter got
        // here: ready is then already true and Wait is skipped. That is why ready changes only
        // under the mutex, and why the sleep below affects timing but not the result.
        while (!ready) {
            cond.Wait();
        }
        mutex.Unlock();
    });
    zvSound2SleepMicroseconds(2000);
    mutex.Lock();
    ready = true;
    cond.Signal();
    mutex.Unlock();
    waiter.join();
    EXPECT_TRUE(ready);
}

}  // namespace
