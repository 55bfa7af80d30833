/*
 * Moves the disk work of a save file onto the save worker by overriding the base class's open and
 * final steps. openInput and finalOutput queue a job and keep its id together with a share of the
 * job table; Sync later copies the outcome into the base members and frees the slot. With no
 * worker, or when the job is refused, the same methods run the base version on the spot and set
 * done, so nothing is left to collect. An object holds at most one job, because queuing another
 * drops the first.
 */
#include "common/clFileSaveSystemASync.h"

#include "common/clFileSaveSystemThread.h"

// The job table is held for as long as a job is queued on it, so that the front can still collect
// or free its job after the worker has been destroyed.
struct clFileSaveSystemASync::stPimplASync {
    int jobId = -1;
    bool done = false;
    std::shared_ptr<clFileSaveSystemThreadJobs> jobs;
};

namespace {

std::shared_ptr<clFileSaveSystemThreadJobs> CurrentWorkerJobs() {
    clFileSaveSystemThread* const worker = clFileSaveSystemThread::getInstance();
    return worker != nullptr ? worker->GetJobs() : nullptr;
}

}  // namespace

clFileSaveSystemASync::clFileSaveSystemASync() : m_async(std::make_unique<stPimplASync>()) {}

// Delegates first so that m_async exists before open can reach the overrides that use it.
clFileSaveSystemASync::clFileSaveSystemASync(std::string const& name, char const* modeLetters, bool finalFlag)
    : clFileSaveSystemASync() {
    open(name, modeLetters, finalFlag);
}

clFileSaveSystemASync::clFileSaveSystemASync(std::string const& name, std::ios_base::openmode mode, bool finalFlag)
    : clFileSaveSystemASync() {
    open(name, mode, finalFlag);
}

clFileSaveSystemASync::~clFileSaveSystemASync() {
    dropJob();
    if (m_open && isWriteMode()) {
        closeWrite(false);
    }
}

// Erase performs a write the worker has not reached, so a dropped write is still attempted and its
// failure returned, while a read still waiting is simply forgotten.
bool clFileSaveSystemASync::dropJob() {
    bool ok = true;
    if (m_async->jobId >= 0 && m_async->jobs) {
        ok = m_async->jobs->Erase(m_async->jobId);
    }
    m_async->jobId = -1;
    m_async->jobs.reset();
    return ok;
}

bool clFileSaveSystemASync::openOutput(std::string const& name, std::ios_base::openmode mode, bool check) {
    m_async->done = true;
    return clFileSaveSystem::openOutput(name, mode, check);
}

bool clFileSaveSystemASync::openInput(std::string const& name, std::ios_base::openmode mode) {
    dropJob();
    std::shared_ptr<clFileSaveSystemThreadJobs> jobs = CurrentWorkerJobs();
    if (jobs) {
        int const id = jobs->EntryRead(name, mode);
        // A refusal is kept as a negative id, for example -2 with all 20 slots taken, which Sync
        // and IsASyncFinish treat as nothing pending.
        m_async->jobId = id;
        if (id >= 0) {
            m_async->jobs = std::move(jobs);
            m_name = name;
            m_mode = mode;
            m_backupNo = -1;
            m_async->done = false;
            return true;
        }
    }
    bool const result = clFileSaveSystem::openInput(name, mode);
    m_async->done = true;
    return result;
}

bool clFileSaveSystemASync::finalOutput(std::stringstream& buffer, bool finalFlag) {
    dropJob();
    std::shared_ptr<clFileSaveSystemThreadJobs> jobs = CurrentWorkerJobs();
    if (jobs) {
        int const id = jobs->EntryWrite(m_name, m_mode, buffer);
        m_async->jobId = id;
        if (id >= 0) {
            m_async->jobs = std::move(jobs);
            m_async->done = false;
            return true;
        }
    }
    bool const result = clFileSaveSystem::finalOutput(buffer, finalFlag);
    m_async->done = true;
    return result;
}

bool clFileSaveSystemASync::finalInput(std::stringstream& buffer, bool finalFlag) {
    return clFileSaveSystem::finalInput(buffer, finalFlag);
}

bool clFileSaveSystemASync::Sync() {
    stPimplASync& async = *m_async;
    if (async.jobId < 0 || async.done || !async.jobs) {
        return true;
    }
    clFileSaveSystemThreadJobs& jobs = *async.jobs;
    if (isReadMode() && !isWriteMode()) {
        if (m_open) {
            async.done = true;
            return true;
        }
        if (!jobs.IsFinish(async.jobId)) {
            return false;
        }
        int const code = jobs.GetBuffer(&m_buffer, &m_backupNo, async.jobId);
        if (code == clFileSaveSystemThreadJobs::BUFFER_PENDING) {
            return false;
        }
        m_open = code == clFileSaveSystemThreadJobs::BUFFER_OK;
    } else if (isWriteMode()) {
        if (!jobs.IsFinish(async.jobId)) {
            return false;
        }
    } else {
        return false;
    }
    async.done = true;
    // Read before dropJob, because Erase clears the slot's error flag and closes its file.
    m_error = jobs.IsError(async.jobId);
    dropJob();
    return true;
}

// Stays false after the worker is through until Sync or Finish collects the job, so polling this
// alone does not end a wait.
bool clFileSaveSystemASync::IsASyncFinish() const {
    return m_async->jobId < 0 || m_async->done;
}

void clFileSaveSystemASync::Finish() {
    // Taken before dropJob sets the id to -1. It is false for a write that Sync has already
    // collected, so m_error then keeps the outcome Sync stored.
    bool const queuedWrite = m_async->jobId >= 0 && isWriteMode();
    bool const ok = dropJob();
    if (queuedWrite) {
        m_error = !ok;
    }
    if (isWriteMode() && m_open) {
        closeWrite(false);
    }
}
