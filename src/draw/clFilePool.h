#pragma once

#include "common/clByteView.h"
#include "draw/clModelFileCheck.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One loaded file of a pool, shared by path.
struct stFilePoolEntry {
    std::string path;
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t size = 0;
    uint32_t root = 0;  // offset of the root record; 0 when the head was wrong or named no root
    int32_t users = 0;
};

// The shared store behind clModel and clMotion: each file once, by exact path, with a count of
// users. A file enters only after its check accepted it; a refused file leaves the pool as it was
// and one line in the log, naming the file and the reason, however often it is asked for.
class clFilePool {
public:
    using Checker = stModelFileCheck (*)(clByteView);

    // kind names the files in the log ("model", "motion").
    clFilePool(Checker checker, char const* kind) : m_checker(checker), m_kind(kind) {}

    int find(char const* path) const;
    // The entry holding path with one more user: an entry already there, else the file taken from
    // the file cache or the disk. -1 when it cannot be read or its check refuses it.
    int acquire(char const* path);
    // Drops one user of the entry owning buffer; the last user removes the entry.
    void releaseBuffer(uint8_t const* buffer);
    // Enters a buffer the caller filled; takes it (buffer becomes null) only when entered.
    bool load(char const* path, std::unique_ptr<uint8_t[]>& buffer, uint32_t size);
    bool load(char const* path);
    void free(char const* path);
    void reserve(int count);
    bool dumpFile(char const* fileName) const;

    stFilePoolEntry const& entry(int index) const { return m_entries[static_cast<size_t>(index)]; }
    int count() const { return static_cast<int>(m_entries.size()); }
    size_t capacity() const { return m_entries.capacity(); }
    // The verdict on the last file this pool read or was handed, for diagnostics and tests.
    stModelFileCheck const& lastCheck() const { return m_lastCheck; }

private:
    int enter(char const* path, std::unique_ptr<uint8_t[]>& buffer, uint32_t size);
    bool readFile(char const* path, std::unique_ptr<uint8_t[]>& buffer, uint32_t& size);
    void dropUser(int index);
    void report(char const* path) const;

    Checker m_checker;
    char const* m_kind;
    std::vector<stFilePoolEntry> m_entries;
    stModelFileCheck m_lastCheck;
};
