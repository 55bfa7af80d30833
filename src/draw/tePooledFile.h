#pragma once

#include "common/clByteView.h"
#include "draw/clFilePool.h"

#include <cstdint>
#include <memory>

// A handle on one file of a process-wide pool of relocatable files (models, motions). Files are
// kept once per path and read in place through bounds-checked records; the handle borrows the
// pool's buffer. Traits name the root record type and the check a file must pass to enter.
template <typename Traits>
class tePooledFile {
public:
    using Root = typename Traits::Root;

    // Null path: an empty handle. Otherwise the pool's entry for path, loading it when needed;
    // an unreadable or refused file leaves the handle empty and the pool unchanged.
    explicit tePooledFile(char const* path) {
        int const index = sm_pool.acquire(path);
        if (index < 0) {
            return;
        }
        stFilePoolEntry const& entry = sm_pool.entry(index);
        m_buffer = entry.buffer.get();
        m_size = entry.size;
        m_root = entry.root;
    }

    ~tePooledFile() { sm_pool.releaseBuffer(m_buffer); }

    tePooledFile(tePooledFile const&) = delete;
    tePooledFile& operator=(tePooledFile const&) = delete;

    // The root record; null when the handle is empty or the file's head was wrong.
    Root getRoot() const { return Root(clByteView(m_buffer, m_size), m_root); }
    bool isLoaded() const { return m_buffer != nullptr; }

    // Enters a buffer the caller filled under path. Returns 1 and takes the buffer; returns 0 and
    // leaves it with the caller when path is already in the pool or the file is refused.
    static int load(char const* path, std::unique_ptr<uint8_t[]>& buffer, uint32_t size) {
        return sm_pool.load(path, buffer, size) ? 1 : 0;
    }
    // Enters a file read from disk; 0 when already in the pool, unreadable or refused.
    static int load(char const* path) { return sm_pool.load(path) ? 1 : 0; }
    static void free(char const* path) { sm_pool.free(path); }
    static void initPool(int count) { sm_pool.reserve(count); }
    static void dumpFile(char const* fileName) { sm_pool.dumpFile(fileName); }

    static clFilePool const& pool() { return sm_pool; }

private:
    static inline clFilePool sm_pool{Traits::Check, Traits::Label};

    uint8_t const* m_buffer = nullptr;
    uint32_t m_size = 0;
    uint32_t m_root = 0;
};
