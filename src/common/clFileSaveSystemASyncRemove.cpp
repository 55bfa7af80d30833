/*
 * Queues the removal of a save file on the save worker and tracks that one job until it is
 * collected. SetFile enters the job, Sync frees the slot once the worker is through, and Finish,
 * which the destructor also calls, ends the wait by removing on the calling thread. When no job
 * can be queued, SetFile removes at once and leaves done set.
 */
#include "common/clFileSaveSystemASyncRemove.h"

#include "common/clFileSaveSystem.h"
#include "common/clFileSaveSystemThread.h"

struct clFileSaveSystemASyncRemove::stPimpl {
    std::string path;
    int jobId = -1;
    bool done = false;
    std::shared_ptr<clFileSaveSystemThreadJobs> jobs;  // held while a removal is queued on it

    bool pending() const { return jobId >= 0 && !done; }

    // Frees the queued job and removes synchronously, whether or not the worker got to it: removing
    // a copy that is already gone succeeds.
    void completeNow() {
        if (jobs) {
            // Waits if the worker is in the middle of this removal, because RunNextJob keeps the
            // slot lock while it runs. A removal not yet started is only cancelled, hence the
            // direct remove below.
            jobs->Erase(jobId);
        }
        jobs.reset();
        jobId = -1;
        done = true;
        clFileSaveSystem::remove(path);
    }
};

clFileSaveSystemASyncRemove::clFileSaveSystemASyncRemove() : m_pimpl(std::make_unique<stPimpl>()) {}

clFileSaveSystemASyncRemove::~clFileSaveSystemASyncRemove() {
    Finish();
}

void clFileSaveSystemASyncRemove::SetFile(std::string const& name) {
    stPimpl& p = *m_pimpl;
    if (p.pending()) {
        p.completeNow();
    }
    p.path = name;
    clFileSaveSystemThread* const worker = clFileSaveSystemThread::getInstance();
    if (worker != nullptr) {
        std::shared_ptr<clFileSaveSystemThreadJobs> jobs = worker->GetJobs();
        p.jobId = jobs->EntryRemove(name);
        if (p.jobId >= 0) {
            p.jobs = std::move(jobs);
            p.done = false;
            return;
        }
    }
    clFileSaveSystem::remove(name);
    p.done = true;
}

bool clFileSaveSystemASyncRemove::Sync() {
    stPimpl& p = *m_pimpl;
    if (!p.pending()) {
        return true;
    }
    if (!p.jobs || p.jobs->IsFinish(p.jobId)) {
        if (p.jobs) {
            p.jobs->Erase(p.jobId);
        }
        p.jobs.reset();
        p.jobId = -1;
        p.done = true;
    }
    return false;
}

bool clFileSaveSystemASyncRemove::IsASyncFinish() const {
    return m_pimpl->jobId < 0 || m_pimpl->done;
}

void clFileSaveSystemASyncRemove::Finish() {
    if (m_pimpl->pending()) {
        m_pimpl->completeNow();
    }
}
