#pragma once

#include "draw/MDLRoot.h"
#include "draw/clFilePool.h"

#include <cstdint>
#include <memory>

// A handle on one model file of the process-wide model pool. Files are kept once per path and
// read in place through bounds-checked records; the handle borrows the pool's buffer.
class clModel {
public:
    // Null path: an empty handle. Otherwise the pool's entry for path, loading it when needed;
    // an unreadable or refused file leaves the handle empty and the pool unchanged.
    explicit clModel(char const* path);
    ~clModel();
    clModel(clModel const&) = delete;
    clModel& operator=(clModel const&) = delete;

    // The root record; null when the handle is empty or the file's head was wrong.
    MDLRoot getRoot() const { return MDLRoot(clByteView(m_buffer, m_size), m_root); }
    bool isLoaded() const { return m_buffer != nullptr; }

    // Enters a buffer the caller filled under path. Returns 1 and takes the buffer; returns 0 and
    // leaves it with the caller when path is already in the pool or the file is refused.
    static int load(char const* path, std::unique_ptr<uint8_t[]>& buffer, uint32_t size);
    // Enters a file read from disk; 0 when already in the pool, unreadable or refused.
    static int load(char const* path);
    static void free(char const* path);
    static void initPool(int count);
    static void dumpFile(char const* fileName);

    static clFilePool const& pool() { return sm_pool; }

private:
    static clFilePool sm_pool;

    uint8_t const* m_buffer = nullptr;
    uint32_t m_size = 0;
    uint32_t m_root = 0;
};
