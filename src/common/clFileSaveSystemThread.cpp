/*
 * Runs one background thread that serves the job table and the ordered write queue, taking at most
 * one item from each per pass. The entry methods and polls only forward to the table, whose new
 * jobs are noticed at the next wake-up, while QueueWrite wakes the thread straight away. The
 * destructor stops and joins the thread first and then runs what is left itself, so the two do not
 * run items at the same time.
 */
#include "common/clFileSaveSystemThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Half a 60 Hz frame while idle; right after a job, a short pause drains a queue quickly.
constexpr std::chrono::nanoseconds kIdlePeriod(8333333);
constexpr std::chrono::nanoseconds kBusyPeriod(1000000);

}  // namespace

struct clFileSaveSystemThread::stPimpl {
    std::shared_ptr<clFileSaveSystemThreadJobs> jobs = std::make_shared<clFileSaveSystemThreadJobs>();
    clFileSaveSystemWriteQueue writes;
    std::mutex exitLock;
    std::condition_variable wake;
    bool sm_is_exit = false;
    bool kicked = false;  // a write was queued since the last wake-up
    std::thread thread;

    void threadFunc() {
        bool didJob = false;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(exitLock);
                // After a pass that did something, the wait is 1 ms instead of about 8.3 ms. Two
                // writes queued before one wake-up set kicked only once; the second is then picked
                // up after the short pause.
                wake.wait_for(lock, didJob ? kBusyPeriod : kIdlePeriod, [this] { return sm_is_exit || kicked; });
                if (sm_is_exit) {
                    return;
                }
                kicked = false;
            }
            bool const ranJob = jobs->RunNextJob();
            bool const ranWrite = writes.RunNext();
            didJob = ranJob || ranWrite;
        }
    }
};

clFileSaveSystemThread::clFileSaveSystemThread() {
    sm_instance = this;
    m_pimpl = std::make_unique<stPimpl>();
    // The raw pointer stays valid for the thread's whole life, because the destructor joins before
    // m_pimpl is released.
    m_pimpl->thread = std::thread([pimpl = m_pimpl.get()] { pimpl->threadFunc(); });
}

clFileSaveSystemThread::~clFileSaveSystemThread() {
    {
        std::lock_guard<std::mutex> const lock(m_pimpl->exitLock);
        m_pimpl->sm_is_exit = true;
    }
    m_pimpl->wake.notify_all();
    m_pimpl->thread.join();
    // Jobs that were still queued are not dropped: fronts may still collect them. Neither are the
    // ordered writes: the game's last counts reach the disk before it ends.
    m_pimpl->jobs->RunAllPending();
    m_pimpl->writes.RunAll();
}

int clFileSaveSystemThread::EntryRead(std::string const& path, std::ios_base::openmode mode) {
    return m_pimpl->jobs->EntryRead(path, mode);
}

int clFileSaveSystemThread::EntryWrite(std::string const& path, std::ios_base::openmode mode,
                                       std::stringstream const& buffer) {
    return m_pimpl->jobs->EntryWrite(path, mode, buffer);
}

int clFileSaveSystemThread::EntryRemove(std::string const& path) {
    return m_pimpl->jobs->EntryRemove(path);
}

bool clFileSaveSystemThread::IsFinish(int id) const {
    return m_pimpl->jobs->IsFinish(id);
}

bool clFileSaveSystemThread::IsError(int id) const {
    return m_pimpl->jobs->IsError(id);
}

int clFileSaveSystemThread::GetBuffer(std::stringstream* buffer, int* backupNo, int id) {
    return m_pimpl->jobs->GetBuffer(buffer, backupNo, id);
}

bool clFileSaveSystemThread::Erase(int id) {
    return m_pimpl->jobs->Erase(id);
}

std::shared_ptr<clFileSaveSystemThreadJobs> clFileSaveSystemThread::GetJobs() const {
    return m_pimpl->jobs;
}

std::future<bool> clFileSaveSystemThread::QueueWrite(clFileSaveSystemWriteQueue::tWrite write) {
    std::future<bool> result = m_pimpl->writes.Push(std::move(write));
    {
        // The write is already in the queue when kicked is set, so the woken thread finds it.
        // Setting the flag under exitLock keeps the wake-up from falling between the thread's
        // check and its sleep.
        std::lock_guard<std::mutex> const lock(m_pimpl->exitLock);
        m_pimpl->kicked = true;
    }
    m_pimpl->wake.notify_all();
    return result;
}

void clFileSaveSystemThread::WaitForWrites() {
    m_pimpl->writes.WaitAll();
}
