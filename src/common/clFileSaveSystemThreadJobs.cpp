/*
 * Keeps a fixed table of save-file jobs that a caller fills and polls and a worker runs. An entry
 * method picks a free slot, fills it under the slot's own lock and marks it pending last;
 * RunNextJob runs it and sets done and error; GetBuffer hands out a read's content and Erase frees
 * the slot. The slot lock is held for the whole disk operation, whereas the flags sit under the
 * briefly held table lock, so IsFinish and IsError do not wait for the disk.
 */
#include "common/clFileSaveSystemThreadJobs.h"

#include <exception>
#include <vector>

// The slot is not reserved here and counts as free until MarkPending, which relies on only one
// caller at a time entering jobs.
int clFileSaveSystemThreadJobs::FindFreeSlot() const {
    std::lock_guard<std::mutex> const table(m_tableLock);
    for (int id = 0; id < SLOT_COUNT; ++id) {
        if (!m_slots[static_cast<std::size_t>(id)].inUse) {
            return id;
        }
    }
    return ENTRY_FULL;
}

int clFileSaveSystemThreadJobs::FindFreeSlotFor(std::string const& path) const {
    // Refused rather than cut: a shortened path would name another file.
    if (path.size() > MAX_PATH_LENGTH) {
        return ENTRY_PATH_TOO_LONG;
    }
    return FindFreeSlot();
}

void clFileSaveSystemThreadJobs::AssignJob(stFileSaveData& slot, std::string const& path,
                                           std::ios_base::openmode mode, emJobKind kind) {
    slot.path = path;
    slot.mode = mode;
    slot.kind = kind;
}

// The last step of each entry method. inUse with done false is what makes the worker pick up the
// slot, so path, kind and file must be complete by then.
void clFileSaveSystemThreadJobs::MarkPending(int id) {
    std::lock_guard<std::mutex> const table(m_tableLock);
    stFileSaveData& slot = m_slots[static_cast<std::size_t>(id)];
    slot.done = false;
    slot.error = false;
    slot.inUse = true;
}

int clFileSaveSystemThreadJobs::EntryRead(std::string const& path, std::ios_base::openmode mode) {
    if ((mode & std::ios_base::in) == 0) {
        return ENTRY_BAD_MODE;
    }
    int const id = FindFreeSlotFor(path);
    if (id < 0) {
        return id;
    }
    {
        stFileSaveData& slot = m_slots[static_cast<std::size_t>(id)];
        std::lock_guard<std::mutex> const lock(slot.lock);
        slot.file.close();
        AssignJob(slot, path, mode, JOB_READ);
    }
    MarkPending(id);
    return id;
}

int clFileSaveSystemThreadJobs::EntryWrite(std::string const& path, std::ios_base::openmode mode,
                                           std::stringstream const& buffer) {
    if ((mode & std::ios_base::out) == 0) {
        return ENTRY_BAD_MODE;
    }
    int const id = FindFreeSlotFor(path);
    if (id < 0) {
        return id;
    }
    {
        stFileSaveData& slot = m_slots[static_cast<std::size_t>(id)];
        std::lock_guard<std::mutex> const lock(slot.lock);
        slot.file.close();
        // A failed open returns before MarkPending, so the slot stays free for the next entry.
        if (!slot.file.openWriteNoCheck(path, mode, false)) {
            return ENTRY_OPEN_FAILED;
        }
        AssignJob(slot, path, mode, JOB_WRITE);
        std::string const body = buffer.str();
        // Only fills the open file; the write to disk comes with its close, in RunJob or Erase.
        slot.file.write(body.data(), 1, body.size());
    }
    MarkPending(id);
    return id;
}

int clFileSaveSystemThreadJobs::EntryRemove(std::string const& path) {
    int const id = FindFreeSlotFor(path);
    if (id < 0) {
        return id;
    }
    {
        stFileSaveData& slot = m_slots[static_cast<std::size_t>(id)];
        std::lock_guard<std::mutex> const lock(slot.lock);
        slot.file.close();
        AssignJob(slot, path, std::ios_base::openmode(), JOB_REMOVE);
    }
    MarkPending(id);
    return id;
}

bool clFileSaveSystemThreadJobs::IsFinish(int id) const {
    if (!IsValidId(id)) {
        return true;  // no job (negative) or no such job: nothing to wait for
    }
    std::lock_guard<std::mutex> const table(m_tableLock);
    stFileSaveData const& slot = m_slots[static_cast<std::size_t>(id)];
    return !slot.inUse || slot.done;
}

bool clFileSaveSystemThreadJobs::IsError(int id) const {
    if (id < 0) {
        return false;
    }
    if (id >= SLOT_COUNT) {
        return true;  // an id no entry returned
    }
    std::lock_guard<std::mutex> const table(m_tableLock);
    stFileSaveData const& slot = m_slots[static_cast<std::size_t>(id)];
    return slot.inUse && slot.error;
}

int clFileSaveSystemThreadJobs::GetBuffer(std::stringstream* buffer, int* backupNo, int id) {
    if ((buffer == nullptr && backupNo == nullptr) || !IsValidId(id)) {
        return BUFFER_NOTHING;
    }
    stFileSaveData& slot = m_slots[static_cast<std::size_t>(id)];
    {
        std::lock_guard<std::mutex> const table(m_tableLock);
        if (!slot.inUse) {
            return BUFFER_NOTHING;
        }
        // Answered from the flags alone, so a job that is still running is reported without
        // waiting for its slot lock.
        if (!slot.done) {
            return BUFFER_PENDING;
        }
    }
    std::lock_guard<std::mutex> const lock(slot.lock);
    if (slot.kind != JOB_READ) {
        return BUFFER_NOTHING;
    }
    if (!slot.file.isOpen()) {
        return BUFFER_NO_VALID_COPY;
    }
    if (buffer != nullptr) {
        // The position at the end gives the size; a read that delivers less is trimmed to what
        // arrived.
        slot.file.seek(0, 2);
        long const size = slot.file.tell();
        slot.file.seek(0, 0);
        std::string body(static_cast<std::size_t>(size), '\0');
        std::size_t const got = size > 0 ? slot.file.read(&body[0], 1, body.size()) : 0;
        body.resize(got);
        // clear only resets the stream's state flags, such as end-of-file from an earlier read;
        // str then replaces the content.
        buffer->clear();
        buffer->str(body);
    }
    if (backupNo != nullptr) {
        *backupNo = slot.file.getBackupNo();
    }
    return BUFFER_OK;
}

// Blocks on the slot lock while the worker is running this job. A read or removal still pending is
// dropped without being run.
bool clFileSaveSystemThreadJobs::Erase(int id) {
    if (!IsValidId(id)) {
        return true;
    }
    stFileSaveData& slot = m_slots[static_cast<std::size_t>(id)];
    std::lock_guard<std::mutex> const lock(slot.lock);
    // A write job whose file is still open has not been run, since RunJob closes it; the close
    // below then performs the write here. This has to be tested before kind is cleared.
    bool const pendingWrite = slot.file.isOpen() && slot.kind == JOB_WRITE;
    slot.path.clear();
    slot.mode = std::ios_base::openmode();
    slot.kind = JOB_NONE;
    slot.file.close();
    bool const erasedWriteFailed = pendingWrite && slot.file.isError();
    std::lock_guard<std::mutex> const table(m_tableLock);
    bool const failed = erasedWriteFailed || (slot.inUse && slot.done && slot.error);
    if (slot.inUse) {
        slot.inUse = false;
        slot.done = false;
        slot.error = false;
    }
    return !failed;
}

bool clFileSaveSystemThreadJobs::RunJob(stFileSaveData& slot) {
    // Nothing may end the worker thread: a job that throws is a failed job.
    try {
        switch (slot.kind) {
            case JOB_READ:
                // The file stays open after the read, because GetBuffer takes the content from it
                // later.
                slot.file.open(slot.path, slot.mode, true);
                return slot.file.isError();
            case JOB_WRITE:
                slot.file.close();
                return slot.file.isError();
            case JOB_REMOVE:
                return !clFileSaveSystem::remove(slot.path);
            default:
                return false;
        }
    } catch (std::exception const&) {
        return true;
    }
}

// Takes slots by index, not by age. If slots 0 to 5 are taken, slot 2 is freed and a new job
// enters there, that job runs before one still waiting in slot 5.
bool clFileSaveSystemThreadJobs::RunNextJob() {
    for (stFileSaveData& slot : m_slots) {
        std::lock_guard<std::mutex> const lock(slot.lock);
        {
            std::lock_guard<std::mutex> const table(m_tableLock);
            if (!slot.inUse || slot.done) {
                continue;
            }
        }
        bool const error = RunJob(slot);
        std::lock_guard<std::mutex> const table(m_tableLock);
        slot.done = true;
        slot.error = error;
        return true;
    }
    return false;
}

void clFileSaveSystemThreadJobs::RunAllPending() {
    while (RunNextJob()) {
    }
}
