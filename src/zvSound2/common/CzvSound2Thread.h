#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Base of the middleware's worker threads (the stream readers): a POSIX thread with a chosen stack
// size, a name and a real-time priority asked of the priority daemon. The object outlives its
// threads: each ResumeThread starts a new one, which ends when Run returns; the owner joins or
// detaches it.
class CzvSound2Thread {
public:
    static constexpr uint32_t MIN_STACK_SIZE = 64 * 1024;  // smaller stacks fail under the sanitizers
    static constexpr int NAME_SIZE = 32;

    explicit CzvSound2Thread(uint32_t stackSize);
    virtual ~CzvSound2Thread();
    CzvSound2Thread(CzvSound2Thread const&) = delete;
    CzvSound2Thread& operator=(CzvSound2Thread const&) = delete;

    // The thread's body; the base waits until a stop is requested.
    virtual int32_t Run(void* argument);

    // Starts a thread running Run(this), then asks for the stored priority for it. 0, or -1 when
    // the thread could not be created.
    int32_t ResumeThread();
    void StopThread() { m_blStopReserved.store(true, std::memory_order_release); }
    bool IsStopReserved() const { return m_blStopReserved.load(std::memory_order_acquire); }
    int32_t JoinThread();
    int32_t DetachThread();
    // Stores the priority and asks the daemon to run the thread under real-time round robin at it;
    // the daemon's result.
    int32_t SetThreadPriority(int32_t priority);
    int32_t GetThreadPriority() const { return m_nPriority; }
    // Stores the priority that the next ResumeThread asks for once the new thread's id is known.
    void SetStartPriority(int32_t priority) { m_nPriority = priority; }
    void SetThreadName(char const* name);
    char const* GetThreadName() const { return m_szName; }
    void SetProcessId(int32_t id) { m_hProcess.store(id, std::memory_order_release); }
    int32_t GetProcessId() const { return m_hProcess.load(std::memory_order_acquire); }
    void InvalidateThreadId() {}
    // 1 while the last started thread still runs its body, 0 once it has ended.
    int32_t IsThreadTerminated() const { return m_blRunning.load(std::memory_order_acquire) ? 1 : 0; }
    pthread_t GetThreadHandle() const { return m_hThread; }

private:
    static void* DummyThread(void* object);

    pthread_t m_hThread{};
    std::atomic<int32_t> m_hProcess{0};  // kernel id of the running thread, recorded by that thread
    int32_t m_nPriority = 0;
    uint32_t m_nStackSize;
    char m_szName[NAME_SIZE];
    std::atomic<bool> m_blStopReserved{false};
    std::atomic<bool> m_blRunning{false};
    // The starting thread waits until the new thread has recorded its id, so that the priority
    // request names the right thread.
    std::mutex m_startMutex;
    std::condition_variable m_startCond;
    bool m_blIdKnown = false;
};
