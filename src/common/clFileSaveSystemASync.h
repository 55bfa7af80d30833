#pragma once

#include "common/clFileSaveSystem.h"

#include <memory>

// A save file whose read runs on the save worker after `open` and whose write runs there after
// `close`. The caller polls Sync() once per frame until it returns true, then reads the outcome as
// with clFileSaveSystem. Without a worker, or when the worker refuses the job, the work is done at
// once on the calling thread, so the caller's code is the same in every case.
class clFileSaveSystemASync : public clFileSaveSystem {
public:
    clFileSaveSystemASync();
    clFileSaveSystemASync(std::string const& name, char const* modeLetters, bool finalFlag = true);
    clFileSaveSystemASync(std::string const& name, std::ios_base::openmode mode, bool finalFlag = true);
    ~clFileSaveSystemASync() override;

    // Collects a finished job; true when nothing is pending any more.
    bool Sync();
    bool IsASyncFinish() const;
    // Stops waiting: a queued write is performed now, a queued read is abandoned, and a file still
    // open for writing is written synchronously.
    void Finish();

protected:
    bool openOutput(std::string const& name, std::ios_base::openmode mode, bool check) override;
    bool openInput(std::string const& name, std::ios_base::openmode mode) override;
    bool finalOutput(std::stringstream& buffer, bool finalFlag) override;
    bool finalInput(std::stringstream& buffer, bool finalFlag) override;

private:
    struct stPimplASync;
    // Frees the slot of a job that is still queued; false when that job failed.
    bool dropJob();

    std::unique_ptr<stPimplASync> m_async;
};
