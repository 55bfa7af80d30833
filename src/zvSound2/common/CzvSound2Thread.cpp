/*
 * Starts, names and ends worker threads for classes that override Run. ResumeThread clears the old
 * stop request, creates the thread and sleeps until DummyThread has recorded the new thread's id,
 * because the priority request needs that id. A stop is only a flag that Run has to poll, so an
 * owner calls StopThread before JoinThread unless Run ends by itself.
 */
#include "zvSound2/common/CzvSound2Thread.h"

#include "althman/althman.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

CzvSound2Thread::CzvSound2Thread(uint32_t stackSize) : m_nStackSize(stackSize) {
    std::memset(m_szName, 0, sizeof m_szName);
    // The prefix takes 16 of the 32 bytes; snprintf cuts a longer pointer text and still
    // terminates it.
    std::snprintf(m_szName, sizeof m_szName, "CzvSound2Thread:%p", static_cast<void*>(this));
}

CzvSound2Thread::~CzvSound2Thread() = default;

int32_t CzvSound2Thread::Run(void*) {
    while (!IsStopReserved()) {
        usleep(1000);
    }
    return 0;
}

void* CzvSound2Thread::DummyThread(void* object) {
    CzvSound2Thread* const thread = static_cast<CzvSound2Thread*>(object);
    thread->SetProcessId(althman_get_my_pid());
    {
        std::lock_guard<std::mutex> const lock(thread->m_startMutex);
        thread->m_blIdKnown = true;
    }
    thread->m_startCond.notify_all();
    int32_t const result = thread->Run(thread);
    thread->m_blRunning.store(false, std::memory_order_release);
    return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}

int32_t CzvSound2Thread::ResumeThread() {
    m_blStopReserved.store(false, std::memory_order_release);
    {
        std::lock_guard<std::mutex> const lock(m_startMutex);
        m_blIdKnown = false;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // A request for 16 KB, for example, is raised to 64 KB. A failure is only logged, and the
    // thread then gets the default size.
    if (int const error = pthread_attr_setstacksize(&attr, std::max(m_nStackSize, MIN_STACK_SIZE))) {
        std::printf("zvSound2: pthread_attr_setstacksize failed (%d)\n", error);
    }
    // Set before the create call: a Run that returns at once would otherwise store false first and
    // be overwritten with true.
    m_blRunning.store(true, std::memory_order_release);
    int const error = pthread_create(&m_hThread, &attr, DummyThread, this);
    pthread_attr_destroy(&attr);
    if (error != 0) {
        m_blRunning.store(false, std::memory_order_release);
        std::printf("zvSound2: stream thread create failed (%d)\n", error);
        return -1;
    }
    {
        std::unique_lock<std::mutex> lock(m_startMutex);
        // The predicate covers a thread that signals before this wait begins.
        m_startCond.wait(lock, [this] { return m_blIdKnown; });
    }
    SetThreadPriority(m_nPriority);
    return 0;
}

int32_t CzvSound2Thread::JoinThread() {
    // Blocks until Run has returned.
    int const error = pthread_join(m_hThread, nullptr);
    m_blStopReserved.store(false, std::memory_order_release);
    return error == 0 ? 0 : -1;
}

int32_t CzvSound2Thread::DetachThread() { return pthread_detach(m_hThread) == 0 ? 0 : -1; }

int32_t CzvSound2Thread::SetThreadPriority(int32_t priority) {
    m_nPriority = priority;
    return althman_set_process_priority(GetProcessId(), SCHED_RR, priority, m_szName);
}

void CzvSound2Thread::SetThreadName(char const* name) {
    std::memset(m_szName, 0, sizeof m_szName);
    if (name) {
        std::strncpy(m_szName, name, NAME_SIZE - 1);
    }
}
