#pragma once

#include "common/clFileSaveSystemThreadJobs.h"
#include "common/clFileSaveSystemWriteQueue.h"
#include "common/teSingleton.h"

#include <future>
#include <ios>
#include <memory>
#include <sstream>
#include <string>

// The save worker: one background thread that runs queued reads, writes and removals of save files
// from its 20 job slots, one job per wake-up, and the ordered writes of its write queue, so that the
// frame loop never waits for the disk. The entry point creates the one instance at start-up and
// destroys it at shutdown; when it is destroyed, jobs and writes still pending are finished on the
// destroying thread, and fronts that queued them can still collect them.
class clFileSaveSystemThread : public teSingleton<clFileSaveSystemThread> {
public:
    clFileSaveSystemThread();
    ~clFileSaveSystemThread();
    clFileSaveSystemThread(clFileSaveSystemThread const&) = delete;
    clFileSaveSystemThread& operator=(clFileSaveSystemThread const&) = delete;

    // A job id (0..19), or ENTRY_BAD_MODE, ENTRY_FULL, ENTRY_OPEN_FAILED or ENTRY_PATH_TOO_LONG.
    int EntryRead(std::string const& path, std::ios_base::openmode mode);
    int EntryWrite(std::string const& path, std::ios_base::openmode mode, std::stringstream const& buffer);
    int EntryRemove(std::string const& path);

    bool IsFinish(int id) const;
    bool IsError(int id) const;
    int GetBuffer(std::stringstream* buffer, int* backupNo, int id);
    bool Erase(int id);

    // The job table, for fronts that must reach their job even after the worker is gone.
    std::shared_ptr<clFileSaveSystemThreadJobs> GetJobs() const;

    // Queues an ordered write (clFileSaveSystemWriteQueue) and wakes the worker for it.
    std::future<bool> QueueWrite(clFileSaveSystemWriteQueue::tWrite write);
    // Blocks until every write queued before the call has run.
    void WaitForWrites();

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
