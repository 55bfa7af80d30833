#pragma once

#include "common/clFileSaveSystem.h"

#include <array>
#include <cstddef>
#include <ios>
#include <mutex>
#include <sstream>
#include <string>

// The 20 job slots of the save worker. The caller side (the main thread or a sequence fiber, one at
// a time) enters jobs, polls them, collects their results and frees their slots; the worker thread
// runs the pending jobs one at a time. The table is shared between the worker and the fronts that
// queued jobs on it, so that a front can still collect its job after the worker has stopped.
//
// Job ids are slot indexes 0..19; negative ids stand for "no job" and are accepted by the polls.
class clFileSaveSystemThreadJobs {
public:
    static constexpr int SLOT_COUNT = 20;
    static constexpr std::size_t MAX_PATH_LENGTH = 255;

    // Entry results other than a job id.
    static constexpr int ENTRY_OPEN_FAILED = -1;
    static constexpr int ENTRY_FULL = -2;
    static constexpr int ENTRY_BAD_MODE = -3;
    static constexpr int ENTRY_PATH_TOO_LONG = -4;

    // GetBuffer results.
    static constexpr int BUFFER_OK = 0;
    static constexpr int BUFFER_NO_VALID_COPY = -1;
    static constexpr int BUFFER_NOTHING = -3;
    static constexpr int BUFFER_PENDING = -4;

    enum emJobKind { JOB_NONE = 0, JOB_READ = 1, JOB_WRITE = 2, JOB_REMOVE = 3 };

    clFileSaveSystemThreadJobs() = default;
    clFileSaveSystemThreadJobs(clFileSaveSystemThreadJobs const&) = delete;
    clFileSaveSystemThreadJobs& operator=(clFileSaveSystemThreadJobs const&) = delete;

    int EntryRead(std::string const& path, std::ios_base::openmode mode);
    // The buffer's whole content is copied into the job.
    int EntryWrite(std::string const& path, std::ios_base::openmode mode, std::stringstream const& buffer);
    int EntryRemove(std::string const& path);

    bool IsFinish(int id) const;
    bool IsError(int id) const;
    int GetBuffer(std::stringstream* buffer, int* backupNo, int id);
    // Frees the slot. A write the worker has not run yet is performed now, on the calling thread.
    // Returns false when the slot's job failed (or the erased write failed).
    bool Erase(int id);

    // Worker side: runs the lowest-numbered pending job; false when none was pending.
    bool RunNextJob();
    // Runs every pending job on the calling thread.
    void RunAllPending();

private:
    struct stFileSaveData {
        std::string path;
        std::ios_base::openmode mode{};
        clFileSaveSystem file;
        int kind = JOB_NONE;
        bool done = true;
        bool inUse = false;
        bool error = false;
        std::mutex lock;  // path, mode, kind and file
    };

    static bool IsValidId(int id) { return id >= 0 && id < SLOT_COUNT; }
    int FindFreeSlot() const;
    int FindFreeSlotFor(std::string const& path) const;
    static void AssignJob(stFileSaveData& slot, std::string const& path, std::ios_base::openmode mode,
                          emJobKind kind);
    void MarkPending(int id);
    static bool RunJob(stFileSaveData& slot);

    // Lock order where both are held: a slot lock first, then the table lock.
    mutable std::mutex m_tableLock;  // done, inUse and error of every slot
    std::array<stFileSaveData, SLOT_COUNT> m_slots;
};
