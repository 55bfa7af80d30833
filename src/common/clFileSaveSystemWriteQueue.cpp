/*
 * Holds writes in the order they were pushed and gives each caller a future for the result.
 * Waiting and the empty check compare two running totals, m_pushed and m_done.
 */
#include "common/clFileSaveSystemWriteQueue.h"

#include <exception>
#include <utility>

std::future<bool> clFileSaveSystemWriteQueue::Push(tWrite write) {
    // Nothing may end the runner: a write that throws is a failed write.
    std::packaged_task<bool()> task([write = std::move(write)] {
        try {
            return write();
        } catch (std::exception const&) {
            return false;
        }
    });
    std::future<bool> result = task.get_future();
    std::lock_guard<std::mutex> const lock(m_lock);
    m_writes.push_back(std::move(task));
    ++m_pushed;
    return result;
}

void clFileSaveSystemWriteQueue::WaitAll() {
    std::unique_lock<std::mutex> lock(m_lock);
    // Later pushes do not prolong the wait: with 5 pushed and 3 done it ends once m_done reaches
    // 5, even if a sixth has come in.
    std::uint64_t const wanted = m_pushed;
    m_ran.wait(lock, [this, wanted] { return m_done >= wanted; });
}

bool clFileSaveSystemWriteQueue::IsEmpty() const {
    std::lock_guard<std::mutex> const lock(m_lock);
    // A write being run has left m_writes but not yet raised m_done, so an empty deque would not
    // prove that all is done.
    return m_done == m_pushed;
}

bool clFileSaveSystemWriteQueue::RunNext() {
    std::packaged_task<bool()> task;
    {
        std::lock_guard<std::mutex> const lock(m_lock);
        if (m_writes.empty()) {
            return false;
        }
        task = std::move(m_writes.front());
        m_writes.pop_front();
    }
    // Outside the lock: callers keep handing writes over while the disk works.
    task();
    {
        std::lock_guard<std::mutex> const lock(m_lock);
        ++m_done;
    }
    m_ran.notify_all();
    return true;
}

void clFileSaveSystemWriteQueue::RunAll() {
    while (RunNext()) {
    }
}
