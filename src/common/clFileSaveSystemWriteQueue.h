#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>

// Writes handed over by the frame's thread and run by the save worker one at a time, in the order
// they were handed over: a later body of a file never lands before an earlier one, and a file
// written after another is on disk after it. Each write owns the bytes it stores (taken by the
// caller when it hands the write over) and tells whether it stored them.
//
// The job slots of the worker run in slot order, not in the order of entry; writes whose order
// matters come here instead.
class clFileSaveSystemWriteQueue {
public:
    using tWrite = std::function<bool()>;

    clFileSaveSystemWriteQueue() = default;
    clFileSaveSystemWriteQueue(clFileSaveSystemWriteQueue const&) = delete;
    clFileSaveSystemWriteQueue& operator=(clFileSaveSystemWriteQueue const&) = delete;

    // Queues the write behind every write handed over before it; the future gives its result once
    // it has run (false when it threw). The caller may drop the future.
    std::future<bool> Push(tWrite write);
    // Blocks until every write handed over before the call has run.
    void WaitAll();
    bool IsEmpty() const;

    // Runner side (the worker, or the thread that destroys it): runs the oldest queued write;
    // false when none was queued. One runner at a time.
    bool RunNext();
    void RunAll();

private:
    mutable std::mutex m_lock;
    std::condition_variable m_ran;
    std::deque<std::packaged_task<bool()>> m_writes;
    std::uint64_t m_pushed = 0;  // writes handed over so far
    std::uint64_t m_done = 0;    // writes run so far
};
